// The game's one link to the school service: the sign-in session in class-wide state, every
// request a form POST run as a routine on the one persistent instance, and the four calls of
// sign-in and progress ("game/login", "game/userInfo", "game/prog/save", "game/over"). Saves
// go through a durable outbox, so a save that cannot reach the service is sent again later,
// after a restart too, until the service has answered it.
#pragma once

#include "engine/core/Routine.h"
#include "engine/net/WebRequest.h"
#include "game/server/NetworkSettings.h"
#include "game/server/ServerOutbox.h"
#include "game/server/SingletonDonDestoryComponent.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Kvo::Tamarisk {

// A wall-clock date and time in the local zone, to the minute; ordered.
struct LocalDateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    auto operator<=>(const LocalDateTime&) const = default;
    static LocalDateTime Now();
    static LocalDateTime MinValue() { return {}; }
    // "yyyy-MM-dd HH:mm" exactly; std::invalid_argument naming the text otherwise.
    static LocalDateTime ParseExact(const std::string& text);
};

class NetworkManager : public SingletonDonDestoryComponent<NetworkManager> {
public:
    using Action = std::function<void(const std::string&)>;
    using DownloadAction = std::function<void(const Engine::WebResponse&)>;

    static constexpr std::int32_t gameId = 17;
    // A request is tried this many times in all (the first attempt and 60 counted ones).
    static constexpr int MaxAttempts = 61;

    // --- the session (class-wide) ---------------------------------------------------
    static inline std::optional<std::string> userNo;
    static inline std::string uuid;
    static inline bool isLogin = false;
    static inline bool isLoginning = false;
    static inline bool isGuestLogin = false;
    // What the sign-in reply says of the pupil ("name", "schoolName", "className"); empty
    // where it says nothing.
    static inline std::string userName;
    static inline std::string schoolName;
    static inline std::string className;
    static inline LocalDateTime shutDownStartDateTime;
    static inline LocalDateTime shutDownEndDateTime;

    // The settings, read from the deployment settings on first use unless set here first.
    static void Configure(NetworkSettings settings);
    static const NetworkSettings& Settings();
    static std::string GetServerURL() { return Settings().serverUrl; }
    static std::string gameUrl() { return Settings().serverUrl + "/api/"; }
    static std::string getUUid() { return {}; }

    // --- requests ---------------------------------------------------------------------
    // POSTs the form to gameUrl + path and calls action with the reply text; a failure is
    // tried again after a growing pause, MaxAttempts in all, and then errorAction gets the
    // failed reply's "status" (or nothing happens without one). Run it on the instance.
    static Engine::Routine GameConnect(std::string path, Engine::WebForm data, Action action, Action errorAction = {});
    // The same against the test base address first.
    static Engine::Routine TempGameConnect(std::string path, Engine::WebForm data, Action action,
                                           Action errorAction = {});
    // One attempt; action gets the finished request on success.
    static Engine::Routine DownLoadConnect(std::string path, Engine::WebForm data, DownloadAction action,
                                           Action errorAction = {});

    // --- the calls --------------------------------------------------------------------
    static void AndroidLogin(bool isGuest);
    static void Login();
    static void StageClear(int grade, int stage, int level);
    // Starts the once-a-minute session report ("game/over").
    static void LogTime();
    static void QuitGame(bool isQuit);
    // Puts a star record in the outbox (merged with what waits there) and sends it.
    static void SaveStarRecord(const nlohmann::json& record);

    // --- seams for the game and for tests ------------------------------------------------
    // The lobby's level choice for a last stage reported at sign-in (the lobby sets it).
    static inline std::function<void(int lastStage)> OnLastStage;
    // The local time the shutdown window is checked against.
    static inline std::function<LocalDateTime()> Clock = &LocalDateTime::Now;
    // Quits the application (the engine's quit by default).
    static void QuitApplication();
    // The outbox of the running instance (read from disk when first needed).
    static ServerOutbox& Outbox();
    // Forgets the session and the settings, for tests and restarts.
    static void ResetSession();

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    static Engine::Routine Attempts(std::string url, Engine::WebForm data, Action action, Action errorAction);
    static Engine::Routine LoginRoutine(bool isGuest);
    static Engine::Routine UserInfoRoutine();
    static Engine::Routine LogTimeCo();
    static Engine::Routine SendOutboxEntry(std::uint64_t id);
    static Engine::WebRequestOptions RequestOptions();
    static Engine::WebRequest Post(const std::string& url, const Engine::WebForm& form);
    static double RetryPause(int failures);
    static void HandleUserInfo(const std::string& reply);
    void PumpOutbox();
    void CheckShutdownWindow();

    static inline std::unique_ptr<NetworkSettings> s_settings;
    static inline std::unique_ptr<ServerOutbox> s_outbox;
};

}  // namespace Kvo::Tamarisk
