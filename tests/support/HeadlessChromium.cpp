// Starting the tests' browser in a process group of its own, reading its debugging address
// from standard error, and the few protocol commands the tests use.
#include "tests/support/HeadlessChromium.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

namespace TestSupport {

namespace {

// Being a regular file is checked as well as the execute bit, because a folder named chromium on
// PATH would pass X_OK too. stat follows links, so a link to the program counts.
bool Executable(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The base64 SHA-256 of the certificate's public key, the form the browser's key list takes.
std::string PublicKeyDigest(const std::string& certificateFile, std::string& error) {
    FILE* file = std::fopen(certificateFile.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot read " + certificateFile;
        return {};
    }
    X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    if (certificate == nullptr) {
        error = certificateFile + " holds no PEM certificate";
        return {};
    }
    unsigned char* der = nullptr;
    // i2d allocates `der` because it starts out null, and OPENSSL_free below releases it on both
    // branches. The hash covers the encoded public key, not the whole certificate, so a
    // certificate renewed with the same key gives the same digest.
    const int size = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(certificate), &der);
    std::string digest;
    if (size > 0) {
        unsigned char hash[SHA256_DIGEST_LENGTH];
        SHA256(der, static_cast<std::size_t>(size), hash);
        // A 32-byte hash becomes 4 * ((32 + 2) / 3) = 44 characters; the extra one holds the
        // terminating zero that EVP_EncodeBlock writes. Its return value, 44, then trims that zero
        // off.
        digest.assign(4 * ((sizeof hash + 2) / 3) + 1, '\0');
        digest.resize(static_cast<std::size_t>(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(digest.data()), hash, static_cast<int>(sizeof hash))));
    } else {
        error = "cannot encode the public key of " + certificateFile;
    }
    OPENSSL_free(der);
    X509_free(certificate);
    return digest;
}

// EVP_DecodeBlock turns four characters into three bytes and counts padding as data, so the
// trailing '=' are subtracted afterwards. "TWE=" gets a 3-byte buffer, decodes to 3 and is cut by
// one to the 2 bytes of "Ma". Text the decoder rejects gives nullopt.
std::optional<std::vector<std::uint8_t>> FromBase64(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
    const int size = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (size < 0) return std::nullopt;
    std::size_t padding = 0;
    for (auto c = text.rbegin(); c != text.rend() && *c == '='; ++c) ++padding;
    bytes.resize(static_cast<std::size_t>(size) - padding);
    return bytes;
}

}  // namespace

std::string HeadlessChromium::Program() {
    // A set variable is final: when it names nothing executable the result is empty, and PATH is
    // not tried instead.
    if (const char* chosen = std::getenv("TAMARISK_CHROMIUM"); chosen && *chosen) return Executable(chosen) ? chosen : std::string();
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty PATH entry means the current folder: "/a::/b" is tried as /a/chromium,
        // ./chromium, /b/chromium.
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/chromium";
        if (Executable(candidate)) return candidate;
    }
    return {};
}

// Failures here do not throw; they leave _started false and a reason in _error, so callers check
// Started() first.
HeadlessChromium::HeadlessChromium(const std::string& trustedCertificate) {
    const std::string program = Program();
    if (program.empty()) {
        _error = "chromium is neither on PATH nor named by TAMARISK_CHROMIUM";
        return;
    }
    Launch(program, trustedCertificate);
}

HeadlessChromium::~HeadlessChromium() { Stop(); }

// An early return leaves _started false and whatever was already made (process, reader thread) in
// the members, for Stop() to clean up.
void HeadlessChromium::Launch(const std::string& program, const std::string& trustedCertificate) {
    // Debugging port 0 lets the browser pick a free port, which is why its address has to be read
    // back from standard error below.
    std::vector<std::string> arguments = {
        program, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--user-data-dir=" + _profile.Path().string(),
        "--remote-debugging-port=0", "--disable-dev-shm-usage", "--disable-extensions", "--no-default-browser-check",
        "--password-store=basic", "--mute-audio", "--hide-scrollbars", "--force-color-profile=srgb",
        "--font-render-hinting=none"};
    // The sandbox needs user namespaces that root in a container does not get; only then is it off.
    if (::geteuid() == 0) arguments.emplace_back("--no-sandbox");
    if (!trustedCertificate.empty()) {
        // Accepts that one key only (the browser honours this list only with its own profile
        // folder, given above); every other certificate is still checked against the system's store.
        const std::string digest = PublicKeyDigest(trustedCertificate, _error);
        if (digest.empty()) return;
        arguments.push_back("--ignore-certificate-errors-spki-list=" + digest);
    }
    arguments.emplace_back("about:blank");

    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0) {
        _error = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    // These pointers reach into the strings of `arguments`, which must not grow or change before
    // execv. The list is built ahead of the fork because the child of a threaded process should
    // not allocate; execv needs the null at its end.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    _pid = ::fork();
    if (_pid == 0) {
        ::setpgid(0, 0);
        // Standard error becomes the pipe's write end. If execv fails, the child's exit closes
        // that end, and the wait below sees the stream finish instead of running to its deadline.
        const int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(nothing, 0);
        ::dup2(nothing, 1);
        ::dup2(errors[1], 2);
        ::close_range(3, ~0u, 0);  // the test's own sockets (the service's listeners) stay with the test
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(errors[1]);
    if (_pid < 0) {
        ::close(errors[0]);
        _error = std::string("fork: ") + std::strerror(errno);
        return;
    }
    ::setpgid(_pid, _pid);  // also from here, so the group exists whichever runs first
    // The thread owns the read end from here on and closes it when it leaves its loop.
    _errorReader = std::thread([this, fd = errors[0]] { DrainErrors(fd); });

    const std::string marker = "DevTools listening on ";
    std::string address;
    {
        std::unique_lock lock(_mutex);
        // The address is taken once its line has ended, since a read can stop in the middle of it.
        // The end of the stream also stops the wait; `found` is then true with `address` empty, so
        // both are tested below.
        const bool found = _changed.wait_for(lock, kBrowserDeadline, [&] {
            const std::size_t at = _errors.find(marker);
            if (at != std::string::npos && _errors.find('\n', at) != std::string::npos) {
                address = _errors.substr(at + marker.size(), _errors.find('\n', at) - at - marker.size());
                return true;
            }
            return _errorsClosed;
        });
        if (!found || address.empty()) {
            _error = "the browser gave no debugging address within " + std::to_string(kBrowserDeadline.count()) +
                     " s; it said: " + _errors.substr(0, 2000);
            return;
        }
    }
    if (!address.empty() && address.back() == '\r') address.pop_back();
    if (!_socket.Connect(address, kBrowserDeadline, &_error)) return;
    _started = true;
}

// Runs on _errorReader until the stream ends, a read fails or Stop() sets _errorsClosed. _mutex
// guards that flag and _errors, which Launch() reads while waiting.
void HeadlessChromium::DrainErrors(int fd) {
    char chunk[4096];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        // The 100 ms limit bounds how long a stop request goes unnoticed while the browser is
        // silent.
        const int polled = ::poll(&ready, 1, 100);
        {
            std::lock_guard lock(_mutex);
            if (_errorsClosed) break;  // stopping
        }
        if (polled <= 0) continue;
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        std::lock_guard lock(_mutex);
        if (n <= 0) {
            _errorsClosed = true;
        } else if (_errors.size() < (1u << 20)) {
            // From 1 MiB on, text is still read but dropped: the pipe must be emptied, while
            // memory stays bounded.
            _errors.append(chunk, static_cast<std::size_t>(n));
        }
        _changed.notify_all();
        if (_errorsClosed) break;
    }
    ::close(fd);
}

// The process goes before the reader thread is joined, so the last output can still drain. With
// nothing launched, _pid is -1 and the thread is not joinable, so both parts are skipped.
void HeadlessChromium::Stop() {
    _socket.Close();
    // A negative argument to kill addresses the whole process group. The test matters: with _pid
    // at -1, -_pid would be 1, another process altogether.
    if (_pid > 0) {
        ::kill(-_pid, SIGTERM);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int status = 0;
        // waitpid gives 0 while the browser still runs; its pid or an error ends the loop. After
        // ten seconds SIGKILL replaces the polite request.
        while (::waitpid(_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(-_pid, SIGKILL);
                ::waitpid(_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // polling the exit, not timing anything
        }
        ::kill(-_pid, SIGKILL);  // helpers of the browser left in its group
        _pid = -1;
    }
    if (_errorReader.joinable()) {
        {
            // The lock is released before the join, because the reader needs the same mutex to see
            // the flag.
            std::lock_guard lock(_mutex);
            _errorsClosed = true;
        }
        _errorReader.join();
    }
}

// One command is in flight at a time: the loop reads messages until one carries this call's id. A
// late reply to an earlier command that timed out has a smaller id and is skipped.
std::optional<nlohmann::json> HeadlessChromium::Call(const std::string& method, const nlohmann::json& params,
                                                     const std::string& session) {
    if (!_started) return std::nullopt;
    const int id = _nextId++;
    nlohmann::json message = {{"id", id}, {"method", method}, {"params", params}};
    if (!session.empty()) message["sessionId"] = session;
    if (!_socket.SendText(message.dump())) {
        _error = method + ": cannot send to the browser";
        return std::nullopt;
    }
    // One point in time covers the whole loop, so a steady stream of events cannot keep extending
    // the wait.
    const auto until = std::chrono::steady_clock::now() + kBrowserDeadline;
    for (;;) {
        std::string why;
        const auto text = _socket.ReceiveText(until, &why);
        if (!text) {
            _error = method + ": " + why;
            return std::nullopt;
        }
        // Parsing without exceptions turns bad text into a non-object, which is skipped. Events
        // carry no id and read as 0, which cannot match because ids start at 1.
        const auto reply = nlohmann::json::parse(*text, nullptr, false);
        if (!reply.is_object() || reply.value("id", 0) != id) continue;  // events and other replies
        if (reply.contains("error")) {
            _error = method + ": " + reply["error"].dump();
            return std::nullopt;
        }
        return reply.value("result", nlohmann::json::object());
    }
}

// The steps depend on each other: the context's id places the tab in its own cookie jar, the tab's
// id is attached to, and the session id from that addresses the sizing command. With `flatten`,
// session messages share the one socket, marked by the sessionId that Call() adds.
std::string HeadlessChromium::OpenTab(int width, int height) {
    const auto context = Call("Target.createBrowserContext");
    if (!context) return {};
    const auto target = Call("Target.createTarget", {{"url", "about:blank"}, {"browserContextId", (*context)["browserContextId"]}});
    if (!target) return {};
    const auto attached = Call("Target.attachToTarget", {{"targetId", (*target)["targetId"]}, {"flatten", true}});
    if (!attached) return {};
    const std::string session = attached->value("sessionId", "");
    const auto sized = Call("Emulation.setDeviceMetricsOverride",
                            {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}}, session);
    return sized ? session : std::string();
}

std::optional<nlohmann::json> HeadlessChromium::Evaluate(const std::string& session, const std::string& expression) {
    const auto result =
        Call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}}, session);
    if (!result) return std::nullopt;
    // A script that throws still gets a successful protocol reply, so it is detected here and not
    // in Call().
    if (result->contains("exceptionDetails")) {
        _error = "script failed: " + (*result)["exceptionDetails"].dump();
        return std::nullopt;
    }
    // An expression giving undefined has no "value" and comes back as JSON null, distinct from the
    // nullopt of a failure.
    return (*result)["result"].value("value", nlohmann::json());
}

// Only a JSON true ends the wait; 1 or "yes" does not, so expressions should yield a boolean. The
// deadline is checked between rounds, and a round already begun runs under Call()'s own limit.
bool HeadlessChromium::WaitUntil(const std::string& session, const std::string& expression,
                                 std::chrono::steady_clock::duration deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < until) {
        // Fails while a navigation swaps the document; the next round asks the new one.
        const auto value = Evaluate(session, expression);
        if (value && value->is_boolean() && value->get<bool>()) return true;
        std::this_thread::yield();
    }
    _error = "still not true after the deadline: " + expression + " (last: " + _error + ")";
    return false;
}

// Without the mark, the old page's readyState, already 'complete', would end the wait at once.
// `url` has to load a new document: a jump to a fragment keeps the old one and its mark.
bool HeadlessChromium::Navigate(const std::string& session, const std::string& url) {
    // A mark on the old document tells it apart from the new one without listening to events.
    if (!Evaluate(session, "window.__previousDocument = true")) return false;
    const auto navigated = Call("Page.navigate", {{"url", url}}, session);
    if (!navigated) return false;
    // A failed load is reported inside a successful reply, so Call() does not catch it.
    if (navigated->contains("errorText")) {
        _error = url + ": " + (*navigated)["errorText"].get<std::string>();
        return false;
    }
    return WaitUntil(session, "!window.__previousDocument && document.readyState === 'complete'");
}

// The PNG arrives as base64 text inside the JSON reply, so it is decoded twice: to bytes, then to
// pixels.
std::optional<Engine::Image> HeadlessChromium::Screenshot(const std::string& session) {
    const auto shot = Call("Page.captureScreenshot", {{"format", "png"}}, session);
    if (!shot) return std::nullopt;
    const auto bytes = FromBase64(shot->value("data", ""));
    if (!bytes) {
        _error = "the screenshot is not base64";
        return std::nullopt;
    }
    return Engine::Image::DecodePng(bytes->data(), bytes->size(), &_error);
}

}  // namespace TestSupport
