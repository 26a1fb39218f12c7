// A headless Chromium started for one test and driven through its debugging protocol:
// tabs in separate cookie jars, script evaluation, navigation and screenshots. Found on PATH
// or through TAMARISK_CHROMIUM; tests skip when it is not installed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "engine/render/Image.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WebSocketClient.h"

namespace TestSupport {

inline constexpr std::chrono::seconds kBrowserDeadline{30};

class HeadlessChromium {
public:
    // The browser's program: TAMARISK_CHROMIUM when set, else chromium on PATH; empty when none.
    static std::string Program();

    // `trustedCertificate`: a PEM certificate whose key the browser accepts for HTTPS, in
    // addition to the system's store (a loopback server's own self-signed one).
    explicit HeadlessChromium(const std::string& trustedCertificate = {});
    ~HeadlessChromium();
    HeadlessChromium(const HeadlessChromium&) = delete;
    HeadlessChromium& operator=(const HeadlessChromium&) = delete;

    // False, with Error() saying why, when the browser did not start or answer.
    bool Started() const { return _started; }
    const std::string& Error() const { return _error; }

    // A new tab in a cookie jar of its own, sized width x height CSS pixels at scale 1;
    // its session id, empty on failure.
    std::string OpenTab(int width, int height);

    // Sends one command (to a tab when `session` is set) and waits for its result;
    // nothing on an error reply or the deadline (Error() says which).
    std::optional<nlohmann::json> Call(const std::string& method, const nlohmann::json& params = nlohmann::json::object(),
                                       const std::string& session = {});

    // The value of a script expression in the tab's page (promises awaited).
    std::optional<nlohmann::json> Evaluate(const std::string& session, const std::string& expression);

    // Evaluates `expression` until it is true, each round after the browser's own reply.
    bool WaitUntil(const std::string& session, const std::string& expression,
                   std::chrono::steady_clock::duration deadline = kBrowserDeadline);

    // Opens `url` in the tab and waits until the new document has loaded.
    bool Navigate(const std::string& session, const std::string& url);

    // The tab's viewport as a picture.
    std::optional<Engine::Image> Screenshot(const std::string& session);

private:
    void Launch(const std::string& program, const std::string& trustedCertificate);
    void DrainErrors(int fd);
    void Stop();

    TempFolder _profile{"tamarisk-chromium"};
    pid_t _pid = -1;
    bool _started = false;
    std::string _error;
    int _nextId = 1;
    WebSocketClient _socket;

    // The browser's standard error, read to its end on a thread so that it never blocks on a
    // full pipe; the debugging address is taken from it.
    std::thread _errorReader;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::string _errors;
    bool _errorsClosed = false;
};

}  // namespace TestSupport
