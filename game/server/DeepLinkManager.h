// Takes the session id a launch link hands the game and keeps it as the server link's
// session id. On the desktop the link arrives as a command-line argument
// ("tamarisk://launch?uuid=...", or --uuid=...) or in the environment (TAMARISK_LAUNCH_LINK).
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFriend.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kvo::Tamarisk {

class DeepLinkManager : public Engine::Behaviour {
public:
    std::string fileName;
    std::string uuid;

    // Sets NetworkManager::uuid when a session id is given; nothing otherwise.
    static void DeepLinkHandle(const std::optional<std::string>& uuid);
    // The session id in a launch link or the command line, if any: "--uuid=ID", a link with
    // a "uuid" query parameter, or the TAMARISK_LAUNCH_LINK environment variable's link.
    static std::optional<std::string> FromLaunch(const std::vector<std::string>& arguments);
    // The value of a query parameter of an address ("a%20b" and "+" decoded), or nothing.
    static std::optional<std::string> GetQueryParameter(std::string_view url, std::string_view key);
};

}  // namespace Kvo::Tamarisk
