// A small HTTP/1.1 server on a free loopback port for client tests: each connection's
// request is read and recorded, then the test's handler answers it with whatever bytes it
// likes (a proper reply, half a reply, nothing), so each way a reply can fail is scriptable.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

struct RecordedRequest {
    std::string method;
    std::string target;  // path and query
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

class ScriptedHttpServer {
public:
    class Connection {
    public:
        // Writes bytes as they are; false once the peer is gone.
        bool Send(const std::string& bytes);
        // A whole reply with Content-Length and Connection: close.
        bool Reply(int status, const std::string& body, const std::string& contentType = "text/plain");
        // Holds the reply back until the server stops (or about 10 s pass): a reply that never comes.
        void Stall();
        // Ends the connection with a reset instead of an orderly close.
        void Reset();

    private:
        friend class ScriptedHttpServer;
        Connection(int socket, ScriptedHttpServer& server) : _socket(socket), _server(server) {}
        int _socket;
        ScriptedHttpServer& _server;
        bool _reset = false;
    };
    using Handler = std::function<void(const RecordedRequest&, Connection&)>;

    explicit ScriptedHttpServer(Handler handler);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    int Port() const { return _port; }
    std::string Url(const std::string& path = "/") const;
    // Requests seen so far, in arrival order.
    std::vector<RecordedRequest> Requests() const;

    // A loopback port with nothing listening on it (bound, read back, closed).
    static int ClosedPort();

private:
    void Serve(int client);

    Handler _handler;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::thread _acceptor;
    mutable std::mutex _mutex;
    std::condition_variable _stopped;
    std::vector<RecordedRequest> _requests;
    std::vector<std::thread> _workers;
};

}  // namespace TestSupport
