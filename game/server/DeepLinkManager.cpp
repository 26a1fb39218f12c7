#include "game/server/DeepLinkManager.h"

#include "engine/reflect/Reflect.h"
#include "game/server/NetworkManager.h"

#include <cctype>
#include <cstdlib>

namespace Kvo::Tamarisk {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// A session id is what the school service hands out: letters, digits, '-' and '_', not
// too long. Anything else from a link is ignored rather than sent on.
bool LooksLikeSessionId(const std::string& id) {
    if (id.empty() || id.size() > 256) return false;
    for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
    return true;
}

}  // namespace

void DeepLinkManager::DeepLinkHandle(const std::optional<std::string>& id) {
    if (id) NetworkManager::uuid = *id;
}

std::optional<std::string> DeepLinkManager::GetQueryParameter(std::string_view url, std::string_view key) {
    const auto query = url.find('?');
    if (query == std::string_view::npos) return std::nullopt;
    std::string_view rest = url.substr(query + 1);
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const auto eq = pair.find('=');
        if (Unescape(pair.substr(0, eq)) == key) return eq == std::string_view::npos ? "" : Unescape(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return std::nullopt;
}

std::optional<std::string> DeepLinkManager::FromLaunch(const std::vector<std::string>& arguments) {
    std::optional<std::string> found;
    auto usable = [](std::optional<std::string> id) { return id && LooksLikeSessionId(*id) ? id : std::nullopt; };
    for (const auto& arg : arguments) {
        std::optional<std::string> found;
        if (arg.rfind("--uuid=", 0) == 0) found = usable(arg.substr(7));
        else if (arg.find("://") != std::string::npos) found = usable(GetQueryParameter(arg, "uuid"));
        if (found) return found;
    }
    if (const char* link = std::getenv("TAMARISK_LAUNCH_LINK"); link && *link) return usable(GetQueryParameter(link, "uuid"));
    return std::nullopt;
}

TAMARISK_REFLECT_CLASS(DeepLinkManager, "Kvo.Tamarisk.DeepLinkManager") {
    using T = DeepLinkManager;
    type.Base<Engine::Behaviour>().Field("fileName", &T::fileName).Field("uuid", &T::uuid);
}

}  // namespace Kvo::Tamarisk
