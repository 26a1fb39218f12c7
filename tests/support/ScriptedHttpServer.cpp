/*
 * Runs an HTTP server on loopback with one accepting thread and one worker thread per connection.
 * A worker reads the request, adds it to the shared record and only then calls the handler, so a
 * handler already finds its own request in Requests(). Handlers can run at the same time on
 * different workers, so state they share in a test needs its own locking. One mutex guards the
 * record and the worker list, and the stop flag is set under it so that stalled handlers wake at
 * shutdown.
 */
#include "tests/support/ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <stdexcept>

namespace TestSupport {

namespace {

// Port 0 lets the kernel pick a free port, which getsockname then reads back into `port`. The
// socket is already listening on return, so a client may connect before the first accept. The
// caller owns the descriptor.
int ListenOnLoopback(int& port) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) throw std::runtime_error("socket() failed");
    int yes = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 64) != 0) {
        ::close(s);
        throw std::runtime_error("could not listen on loopback");
    }
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return s;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Reads one request (headers, then a Content-Length body); false when the peer goes first.
bool ReadRequest(int s, RecordedRequest& request) {
    std::string data;
    char buffer[4096];
    std::size_t headerEnd = std::string::npos;
    // The blank line can be split between two recv calls, so the whole of `data` is searched again
    // after each one.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string head = data.substr(0, headerEnd);
    std::size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const auto space1 = first.find(' ');
    const auto space2 = first.find(' ', space1 + 1);
    request.method = first.substr(0, space1);
    request.target = first.substr(space1 + 1, space2 - space1 - 1);
    // lineEnd sits on the CRLF before the next header. For "GET / HTTP/1.1", CRLF, "Host: a" it is
    // 14, so the line starts at 16; no further CRLF is found, the line takes the rest, and npos
    // ends the loop.
    while (lineEnd != std::string::npos && lineEnd < head.size()) {
        const std::size_t next = head.find("\r\n", lineEnd + 2);
        const std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            // A repeated header keeps its last value.
            request.headers[Lower(line.substr(0, colon))] = value;
        }
        lineEnd = next;
    }
    std::size_t length = 0;
    if (auto it = request.headers.find("content-length"); it != request.headers.end()) length = std::stoul(it->second);
    // Part of the body may have come with the headers. With a Content-Length of 10 and 4 bytes
    // here, the loop below reads until the other 6 arrive.
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < length) {
        const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        request.body.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

bool ScriptedHttpServer::Connection::Send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished peer
        // into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool ScriptedHttpServer::Connection::Reply(int status, const std::string& body, const std::string& contentType) {
    return Send("HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\nContent-Type: " + contentType +
                "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

void ScriptedHttpServer::Connection::Stall() {
    std::unique_lock lock(_server._mutex);
    // The wait releases the mutex, so other workers can still record requests. The predicate
    // covers a stop that was set before the wait began.
    _server._stopped.wait_for(lock, std::chrono::seconds(10), [&] { return _server._stopping.load(); });
}

void ScriptedHttpServer::Connection::Reset() { _reset = true; }

ScriptedHttpServer::ScriptedHttpServer(Handler handler) : _handler(std::move(handler)) {
    _listener = ListenOnLoopback(_port);
    _acceptor = std::thread([this] {
        while (!_stopping) {
            pollfd p{_listener, POLLIN, 0};
            // The 50 ms limit brings the loop back to _stopping; a plain blocking accept would
            // keep the destructor's join waiting.
            if (::poll(&p, 1, 50) <= 0) continue;
            const int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::lock_guard lock(_mutex);
            _workers.emplace_back([this, client] { Serve(client); });
        }
    });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    {
        // Setting the flag under the mutex keeps it from falling between Stall's check and its
        // sleep, where the notification would be missed.
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _stopped.notify_all();
    // Once the acceptor has ended nothing adds to _workers, so the list is walked without the
    // lock. Holding it here would deadlock with workers that still need it.
    _acceptor.join();
    for (auto& worker : _workers) worker.join();
    ::close(_listener);
}

void ScriptedHttpServer::Serve(int client) {
    // A client that connects and then sends nothing (a request whose engine stopped stepping
    // frames) must not hold the server's shutdown forever.
    timeval wait{5, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    RecordedRequest request;
    if (ReadRequest(client, request)) {
        {
            // The lock ends before the handler runs, because Stall and Requests take the same
            // non-recursive mutex.
            std::lock_guard lock(_mutex);
            _requests.push_back(request);
        }
        Connection connection(client, *this);
        _handler(request, connection);
        if (connection._reset) {
            linger hard{1, 0};  // close with RST
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }
    }
    ::close(client);
}

std::string ScriptedHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<RecordedRequest> ScriptedHttpServer::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

int ScriptedHttpServer::ClosedPort() {
    int port = 0;
    const int s = ListenOnLoopback(port);
    ::close(s);
    return port;
}

}  // namespace TestSupport
