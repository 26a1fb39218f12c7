// Where the game finds the school service and how patiently it talks to it: deployment
// settings (settings.json or TAMARISK_<KEY>), never constants in code. The guest password
// is a secret: it is never written to the log.
#pragma once

#include <string>

namespace Engine {
class Settings;
}

namespace Kvo::Tamarisk {

struct NetworkSettings {
    // The school service's HTTPS origin without a trailing slash ("ServerUrl").
    std::string serverUrl;
    // The test API base address, plain HTTP, ending in "/api/" ("TestServerUrl").
    std::string testServerUrl;
    // The guest account ("GuestLoginId", "GuestPassword").
    std::string guestLoginId;
    std::string guestPassword;
    // A PEM file trusted besides the system's certificates, e.g. a local service's own
    // ("ServerCaFile"); relative paths are taken from the working folder.
    std::string caFile;
    // Every request gives up after this long ("ServerRequestTimeoutSeconds").
    double requestTimeoutSeconds = 30.0;
    // The pause after the first failed attempt, doubled after each further one up to the
    // cap, with up to half of it taken off at random ("ServerRetryPauseSeconds",
    // "ServerRetryPauseCapSeconds").
    double retryPauseSeconds = 0.5;
    double retryPauseCapSeconds = 30.0;
    // Where saves wait until the service has answered them ("ServerOutboxFolder"); empty
    // means the user's data folder ($XDG_DATA_HOME/tamarisk, else ~/.local/share/tamarisk).
    std::string outboxFolder;

    static NetworkSettings FromSettings(const Engine::Settings& settings);
    // The folder the outbox is kept in, with the default applied.
    std::string OutboxFolder() const;
};

}  // namespace Kvo::Tamarisk
