#include "game/server/NetworkSettings.h"

#include "engine/base/Settings.h"

#include <cstdlib>
#include <filesystem>

namespace Kvo::Tamarisk {

NetworkSettings NetworkSettings::FromSettings(const Engine::Settings& settings) {
    NetworkSettings s;
    s.serverUrl = settings.GetString("ServerUrl");
    while (!s.serverUrl.empty() && s.serverUrl.back() == '/') s.serverUrl.pop_back();
    s.testServerUrl = settings.GetString("TestServerUrl");
    s.guestLoginId = settings.GetString("GuestLoginId");
    s.guestPassword = settings.GetString("GuestPassword");
    s.caFile = settings.GetString("ServerCaFile");
    s.requestTimeoutSeconds = settings.GetDouble("ServerRequestTimeoutSeconds", s.requestTimeoutSeconds);
    s.retryPauseSeconds = settings.GetDouble("ServerRetryPauseSeconds", s.retryPauseSeconds);
    s.retryPauseCapSeconds = settings.GetDouble("ServerRetryPauseCapSeconds", s.retryPauseCapSeconds);
    s.outboxFolder = settings.GetString("ServerOutboxFolder");
    return s;
}

std::string NetworkSettings::OutboxFolder() const {
    if (!outboxFolder.empty()) return outboxFolder;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return (std::filesystem::path(data) / "tamarisk").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (std::filesystem::path(home) / ".local" / "share" / "tamarisk").string();
    return "tamarisk-data";
}

}  // namespace Kvo::Tamarisk
