// A small embedded HTTP server that answers every request with a status code and that
// status's name as its body: ReadDataGet decides for every method but POST, ReadDataPost
// for POST; subclasses override them. Requests are served on a pool of listener threads,
// off the main thread: an override that touches scene state hands the work to the main
// thread itself. It listens on loopback unless told otherwise (SetListenAddress).
#pragma once

#include "engine/core/Task.h"

#include <map>
#include <memory>
#include <string>

namespace Kvo::Network {

class KWebListener {
public:
    // What a handler may read of one request.
    struct Context {
        std::string Method;
        std::string Path;
        std::multimap<std::string, std::string> Query;
        std::multimap<std::string, std::string> Headers;
        std::string Body;
        std::string RemoteAddress;
    };

    // Marks a handler with a descriptive name; nothing reads it.
    struct Document {
        std::string Name;
    };

    struct NSetting {
        // "127.0.0.1" (the default) serves this machine only; "0.0.0.0" every interface.
        std::string Address = "127.0.0.1";
        int Threads = 32;
        // Bodies above this are refused with 413; header lines above 8 KiB with 400.
        std::size_t MaxBodyBytes = std::size_t{1} << 20;
        // A client that sends nothing for this long loses its connection.
        int ReadTimeoutSeconds = 5;
        // Requests on one connection before it is closed; a reconnection waits in the accept queue.
        int KeepAliveMaxRequests = 100000;
        // An idle kept-alive connection holds one of the threads: it is let go after this long.
        int KeepAliveSeconds = 1;
    };

    KWebListener();
    virtual ~KWebListener();
    KWebListener(const KWebListener&) = delete;
    KWebListener& operator=(const KWebListener&) = delete;

    NSetting Setting;

    // Starts listening on the port (0: a free one, read back with Port()). On failure
    // writes "Server Start Fail.", "Please check administrator rights or port numbers."
    // and the error, and returns false.
    bool StartHttpListener(int port);
    void Stop();
    int Port() const { return _port; }
    bool IsRunning() const;

    virtual int ReadDataGet(const Context& ctx);
    virtual Engine::Task<int> ReadDataPost(const Context& ctx);

    // The standard name of an HTTP status ("OK" for 200), "Unknown" for others.
    static std::string StatusName(int status);

private:
    struct Impl;
    std::unique_ptr<Impl> _http_listener;
    int _port = 0;
};

}  // namespace Kvo::Network
