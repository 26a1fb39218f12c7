/*
 * Runs an httplib server on a background thread and answers each routed request with a status and
 * its name. StartHttpListener drops any earlier server, applies Setting, registers the routes,
 * binds, and returns once the accept loop runs; Stop undoes this in reverse. Per request, the
 * request is copied into a Context, one of the two virtual handlers picks the status, and
 * StatusName supplies the body. Setting is read while starting, so a later change waits for the
 * next start.
 */
#include "framework/network/KWebListener.h"

#include "framework/base/KLogger.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace Kvo::Network {

// Kept out of the header so that its users need not include httplib. The thread runs inside
// `server`, so it must be joined before this object is destroyed.
struct KWebListener::Impl {
    httplib::Server server;
    std::thread thread;
};

// Defined here, where Impl is complete, because the unique_ptr member needs its full type.
KWebListener::KWebListener() = default;

KWebListener::~KWebListener() { Stop(); }

std::string KWebListener::StatusName(int status) {
    static const std::map<int, const char*> names = {
        {100, "Continue"}, {101, "Switching Protocols"}, {200, "OK"}, {201, "Created"}, {202, "Accepted"},
        {203, "Non-Authoritative Information"}, {204, "No Content"}, {205, "Reset Content"}, {206, "Partial Content"},
        {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"},
        {304, "Not Modified"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"}, {400, "Bad Request"},
        {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"}, {404, "Not Found"},
        {405, "Method Not Allowed"}, {406, "Not Acceptable"}, {408, "Request Timeout"}, {409, "Conflict"},
        {410, "Gone"}, {411, "Length Required"}, {412, "Precondition Failed"}, {413, "Payload Too Large"},
        {414, "URI Too Long"}, {415, "Unsupported Media Type"}, {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"}, {422, "Unprocessable Content"}, {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"}, {500, "Internal Server Error"}, {501, "Not Implemented"},
        {502, "Bad Gateway"}, {503, "Service Unavailable"}, {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"},
    };
    // Statuses outside the table, such as 418, read "Unknown".
    const auto it = names.find(status);
    return it == names.end() ? "Unknown" : it->second;
}

// Runs on the pool's threads, possibly several at once, so an override must guard the state it
// shares.
int KWebListener::ReadDataGet(const Context&) { return 200; }

// The context stays alive until the task is done, because the caller blocks in Await; an override
// may still read it after a suspension.
Engine::Task<int> KWebListener::ReadDataPost(const Context&) { co_return 200; }

namespace {
// Repeated names are kept: "?a=1&a=2" leaves two entries under "a".
KWebListener::Context ContextOf(const httplib::Request& req) {
    KWebListener::Context ctx;
    ctx.Method = req.method;
    ctx.Path = req.path;
    for (const auto& [k, v] : req.params) ctx.Query.emplace(k, v);
    for (const auto& [k, v] : req.headers) ctx.Headers.emplace(k, v);
    ctx.Body = req.body;
    ctx.RemoteAddress = req.remote_addr;
    return ctx;
}

// Waits on the listener thread for a handler's task (which may finish on another thread).
int Await(const Engine::Task<int>& task) {
    if (!task.IsDone()) {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        task.OnCompleted([&] {
            std::lock_guard lock(m);
            done = true;
            // Notifies while holding the lock, so the waiter cannot return and destroy `cv` while
            // this call still uses it.
            cv.notify_one();
        });
        std::unique_lock lock(m);
        // The predicate covers spurious wake-ups and a task that finished before the wait began.
        cv.wait(lock, [&] { return done; });
    }
    return task.Result();
}
}  // namespace

// The pointer is null before the first start, after Stop and after a failed bind.
bool KWebListener::IsRunning() const { return _http_listener && _http_listener->server.is_running(); }

bool KWebListener::StartHttpListener(int port) {
    // Comes first, so a restart may reuse the same port. The earlier server is gone even if the
    // new bind fails.
    Stop();
    _http_listener = std::make_unique<Impl>();
    auto& server = _http_listener->server;
    // Zero or a negative setting becomes one thread, as an empty pool would serve nobody.
    const int threads = Setting.Threads > 0 ? Setting.Threads : 1;
    // The server takes ownership of the returned pool and deletes it.
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    server.set_payload_max_length(Setting.MaxBodyBytes);
    server.set_read_timeout(Setting.ReadTimeoutSeconds, 0);
    server.set_write_timeout(Setting.ReadTimeoutSeconds, 0);
    server.set_keep_alive_max_count(static_cast<std::size_t>(Setting.KeepAliveMaxRequests));
    server.set_keep_alive_timeout(Setting.KeepAliveSeconds);
    server.set_tcp_nodelay(true);
    // Address reuse only: a shared port (SO_REUSEPORT) would let a second listener take half the traffic.
    server.set_socket_options([](int sock) {
        // Lets a restart bind the port while old connections still linger in TIME_WAIT.
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    auto answer = [this](const httplib::Request& req, httplib::Response& res) {
        const Context ctx = ContextOf(req);
        // Stays in force when the handler throws, so the client gets a 500 with its name.
        int status = 500;
        // A failing handler fails its own request only.
        try {
            status = req.method == "POST" ? Await(ReadDataPost(ctx)) : ReadDataGet(ctx);
        } catch (const std::exception& e) {
            KLogger::WriteError("[KWebListener] {0} {1}: {2}", req.method, req.path, e.what());
        }
        // Values that are no HTTP status, such as 42 or 700, go out as 500.
        if (status < 100 || status > 599) status = 500;
        res.status = status;
        res.set_content(StatusName(status), "text/plain; charset=utf-8");
    };
    // Matches every path that begins with a slash, "/" itself included.
    const std::string any = R"(/.*)";
    server.Get(any, answer);
    server.Post(any, answer);
    server.Put(any, answer);
    server.Delete(any, answer);
    server.Patch(any, answer);
    server.Options(any, answer);
    // Refusals the library makes itself (too large, malformed) keep its status with the status's name.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // The library also calls this for statuses of 400 and up set by `answer`; the text comes
        // out the same.
        res.set_content(StatusName(res.status), "text/plain; charset=utf-8");
    });

    // The two calls report differently: the first returns the chosen port or -1, the second a
    // bool, mapped here to the port or -1.
    const int bound = port == 0 ? server.bind_to_any_port(Setting.Address) : (server.bind_to_port(Setting.Address, port) ? port : -1);
    if (bound <= 0) {
        KLogger::Write("Server Start Fail.");
        KLogger::Write("Please check administrator rights or port numbers.");
        KLogger::Write("{0}", "Could not listen on " + Setting.Address + ":" + std::to_string(port) + ": " +
                                  std::strerror(errno));
        _http_listener.reset();
        return false;
    }
    _port = bound;
    // Captures the Impl and not the listener; Stop joins this thread before it frees the Impl.
    _http_listener->thread = std::thread([impl = _http_listener.get()] { impl->server.listen_after_bind(); });
    // Until the loop runs, a stop would not reach it (and its thread would never end).
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The order matters: stop ends the accept loop, join waits for it, and only then is the server
// freed. Repeated calls do nothing. A handler must not call this, as it would wait for its own
// request to end.
void KWebListener::Stop() {
    if (!_http_listener) return;
    _http_listener->server.stop();
    if (_http_listener->thread.joinable()) _http_listener->thread.join();
    _http_listener.reset();
    _port = 0;
}

}  // namespace Kvo::Network
