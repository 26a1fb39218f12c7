// The school service's HTTP and HTTPS listener: event-driven connections on a few network
// threads (Boost.Beast on Asio), handlers run on a pool of their own so that a slow handler
// (a password check) never stalls a network thread.
//
// Every phase of a connection has a deadline: the TLS handshake, the whole request head, the
// whole body, the reply, and the wait for the next request of a kept-alive connection. Limits
// are applied while reading: the head's size and line count, the body's size (chunked or
// not), open connections per client address and in all. A connection over the per-address or
// overall cap makes room by closing the oldest connection that is still waiting for a request
// (from the same address first), so a flood of idle connections ends its own, not the others'.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace School {

struct HttpRequest {
    std::string method;   // "GET", "POST", ...
    std::string path;     // the target up to "?", not decoded
    std::string query;    // after "?", empty when none
    std::string contentType;
    std::string cookies;  // the Cookie header as sent
    std::string body;
    std::string address;  // the client's address
    bool secure = false;  // came over TLS
};

struct HttpReply {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct HttpLimits {
    int handshakeSeconds = 5;   // TCP accept to finished TLS handshake
    int headSeconds = 10;       // the first byte to the end of the request head
    int bodySeconds = 10;       // the whole body
    int writeSeconds = 10;      // the whole reply
    int idleSeconds = 5;        // between requests on a kept-alive connection
    std::size_t maxBodyBytes = 16 * 1024;
    std::size_t maxHeaderBytes = 8 * 1024;  // request line and header lines together
    std::size_t maxHeaderCount = 64;
    std::size_t maxConnections = 10000;
    std::size_t maxConnectionsPerAddress = 1024;
    std::size_t maxRequestsPerConnection = 1000;
    std::size_t networkThreads = 2;
    std::size_t handlerThreads = 8;
};

// What a transport error is answered with (413, 431, 400 ...): the handler gives its body.
using HttpErrorBody = std::function<HttpReply(int status)>;
using HttpHandler = std::function<HttpReply(const HttpRequest&)>;
// True for a request the handler answers at once without waiting on anything (no database,
// no password check): it is answered on the network thread, sparing two thread switches.
using HttpQuick = std::function<bool(const HttpRequest&)>;

class HttpListener {
public:
    HttpListener(HttpLimits limits, HttpHandler handler, HttpErrorBody errorBody, HttpQuick quick = {});
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Binds before Start; port 0 takes a free port. Returns the bound port; throws
    // std::runtime_error when the port cannot be bound or the certificate not loaded.
    int ListenPlain(const std::string& host, int port);
    int ListenTls(const std::string& host, int port, const std::string& certificateFile, const std::string& keyFile);

    void Start();
    // Closes the ports and every connection and joins the threads; idempotent.
    void Stop();

    // Open connections now (both ports), for tests and the log.
    std::size_t OpenConnections() const;

    // "a=1&b=%ED%95%9C+x" as name/value pairs, '+' and %XX decoded. Malformed escapes are
    // kept as written.
    static std::vector<std::pair<std::string, std::string>> ParseForm(std::string_view text);

    struct State;  // the loop, the ports, the pools (in the source only)

private:
    std::unique_ptr<State> _state;
};

}  // namespace School
