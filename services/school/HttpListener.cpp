// Connections are callback chains on one strand each: accept, (TLS handshake,) read the head,
// read the body, hand the request to the handler pool, write the reply, then read again or
// close. Each step arms the stream's deadline first; a deadline that passes closes the socket.
//
// Sections: the connection registry (caps and eviction); a connection; the listener.
#include "services/school/HttpListener.h"

#include <openssl/ssl.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <unordered_map>

#include "engine/base/Log.h"

namespace School {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

// ---- The connection registry ---------------------------------------------------------------

namespace {

class ConnectionBase {
public:
    virtual ~ConnectionBase() = default;
    // Closes the socket from the connection's own strand (callable from any thread).
    virtual void Close() = 0;
    virtual std::shared_ptr<ConnectionBase> Self() = 0;

    std::string address;
    // True while the connection waits for (or reads) a request head: it may be evicted.
    std::atomic<bool> waiting{true};
    // Owned by the registry's mutex.
    bool registered = false;
    std::list<ConnectionBase*>::iterator slot;
};

class Registry {
public:
    Registry(std::size_t total, std::size_t perAddress) : _maxTotal(total), _maxPerAddress(perAddress) {}

    // Counts the connection in, closing the oldest waiting connections to make room; false
    // when there is no room (every connection of the address, or in all, is busy).
    bool Admit(ConnectionBase& connection) {
        std::vector<std::shared_ptr<ConnectionBase>> evicted;
        bool admitted = false;
        {
            std::lock_guard lock(_mutex);
            std::size_t& ofAddress = _perAddress[connection.address];
            bool room = true;
            if (ofAddress >= _maxPerAddress) room = EvictOldest(&connection.address, evicted);
            if (room && _connections.size() >= _maxTotal) room = EvictOldest(nullptr, evicted);
            if (room) {
                ++ofAddress;
                connection.slot = _connections.insert(_connections.end(), &connection);
                connection.registered = true;
                admitted = true;
            } else if (ofAddress == 0) {
                _perAddress.erase(connection.address);
            }
        }
        // Outside the lock: a victim's last reference may go here, and its destructor locks.
        for (auto& victim : evicted) victim->Close();
        return admitted;
    }

    void Release(ConnectionBase& connection) {
        std::lock_guard lock(_mutex);
        Forget(connection);
    }

    std::size_t Count() const {
        std::lock_guard lock(_mutex);
        return _connections.size();
    }

    // Every connection, kept alive by the caller's references (to close them all).
    std::vector<std::shared_ptr<ConnectionBase>> All() const {
        std::vector<std::shared_ptr<ConnectionBase>> all;
        std::lock_guard lock(_mutex);
        for (ConnectionBase* connection : _connections) {
            if (auto self = connection->Self()) all.push_back(std::move(self));
        }
        return all;
    }

private:
    void Forget(ConnectionBase& connection) {
        if (!connection.registered) return;
        connection.registered = false;
        _connections.erase(connection.slot);
        auto found = _perAddress.find(connection.address);
        if (found != _perAddress.end() && --found->second == 0) _perAddress.erase(found);
    }

    // The oldest waiting connection (of `address`, or of anyone) leaves the count at once and
    // is closed by the caller.
    bool EvictOldest(const std::string* address, std::vector<std::shared_ptr<ConnectionBase>>& evicted) {
        for (ConnectionBase* candidate : _connections) {
            if (address && candidate->address != *address) continue;
            if (!candidate->waiting.load()) continue;
            auto self = candidate->Self();
            if (!self) continue;  // already going
            Forget(*candidate);
            evicted.push_back(std::move(self));
            return true;
        }
        return false;
    }

    const std::size_t _maxTotal;
    const std::size_t _maxPerAddress;
    mutable std::mutex _mutex;
    std::list<ConnectionBase*> _connections;  // oldest first
    std::unordered_map<std::string, std::size_t> _perAddress;
};

}  // namespace

struct HttpListener::State {
    HttpLimits limits;
    HttpHandler handler;
    HttpErrorBody errorBody;
    HttpQuick quick;
    Registry registry;
    // One loop per network thread, each connection on one of them for its whole life: no
    // strand, no lock and no wake-up between threads on a connection's path.
    std::vector<std::unique_ptr<asio::io_context>> loops;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
    std::atomic<std::size_t> nextLoop{0};
    asio::io_context& io() { return *loops.front(); }
    std::optional<asio::ssl::context> tls;
    struct Port {
        tcp::acceptor acceptor;
        bool tls;
        asio::steady_timer retry;
    };
    std::vector<std::unique_ptr<Port>> ports;
    std::unique_ptr<asio::thread_pool> workers;
    std::vector<std::thread> threads;
    bool running = false;

    State(HttpLimits limits_, HttpHandler handler_, HttpErrorBody errorBody_, HttpQuick quick_)
        : limits(limits_),
          handler(std::move(handler_)),
          errorBody(std::move(errorBody_)),
          quick(std::move(quick_)),
          registry(std::max<std::size_t>(1, limits.maxConnections), std::max<std::size_t>(1, limits.maxConnectionsPerAddress)) {
        for (std::size_t i = 0; i < std::max<std::size_t>(1, limits.networkThreads); ++i) {
            loops.push_back(std::make_unique<asio::io_context>(1));
        }
    }

    HttpReply Answer(const HttpRequest& request) const {
        try {
            return handler(request);
        } catch (const std::exception& failure) {
            Engine::Log::Error(std::string("[HttpListener] a handler failed: ") + failure.what());
            return ErrorReply(500);
        }
    }

    HttpReply ErrorReply(int status) const {
        HttpReply reply = errorBody ? errorBody(status) : HttpReply{};
        reply.status = status;
        return reply;
    }
};

// ---- A connection --------------------------------------------------------------------------

namespace {

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

std::chrono::seconds Seconds(int seconds) { return std::chrono::seconds(std::max(1, seconds)); }

template <class Stream>
class Connection : public ConnectionBase, public std::enable_shared_from_this<Connection<Stream>> {
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

public:
    Connection(HttpListener::State& state, tcp::socket&& socket, std::string clientAddress)
        : _state(state), _stream(MakeStream(state, std::move(socket))), _buffer(BufferLimit(state.limits)) {
        address = std::move(clientAddress);
    }
    ~Connection() override { _state.registry.Release(*this); }

    std::shared_ptr<ConnectionBase> Self() override { return this->weak_from_this().lock(); }

    void Close() override {
        asio::post(_stream.get_executor(), [self = this->shared_from_this()] { self->CloseNow(); });
    }

    void Run() {
        if constexpr (kTls) {
            Lowest().expires_after(Seconds(_state.limits.handshakeSeconds));
            _stream.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](const ErrorCode& error) {
                                        if (error) return self->CloseNow();
                                        self->ReadHead();
                                    });
        } else {
            ReadHead();
        }
    }

private:
    static Stream MakeStream(HttpListener::State& state, tcp::socket&& socket) {
        if constexpr (kTls) {
            return Stream(std::move(socket), *state.tls);
        } else {
            return Stream(std::move(socket));
        }
    }

    // Room for one whole request and a little of the next: more is never buffered.
    static std::size_t BufferLimit(const HttpLimits& limits) { return limits.maxHeaderBytes + limits.maxBodyBytes + 16 * 1024; }

    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(_stream); }

    void ReadHead() {
        waiting = true;
        _parser.emplace();
        _parser->header_limit(static_cast<std::uint32_t>(_state.limits.maxHeaderBytes));
        _parser->body_limit(_state.limits.maxBodyBytes);
        // The first request may take the head's time from the accept; a kept-alive connection
        // gets the idle time for its next whole head.
        const int seconds = _served == 0 ? _state.limits.headSeconds : _state.limits.idleSeconds;
        Lowest().expires_after(Seconds(seconds));
        http::async_read_header(_stream, _buffer, *_parser,
                                [self = this->shared_from_this()](const ErrorCode& error, std::size_t) {
                                    self->OnHead(error);
                                });
    }

    // Which transport error a failed read is, or 0 when the connection just ends.
    static int StatusOf(const ErrorCode& error) {
        if (error == http::error::header_limit) return 431;
        if (error == http::error::body_limit) return 413;
        if (error == http::error::buffer_overflow) return 413;
        if (error == http::error::end_of_stream || error == beast::error::timeout || error == asio::error::eof ||
            error == asio::error::operation_aborted || error == asio::error::connection_reset ||
            error == asio::error::bad_descriptor || error == asio::ssl::error::stream_truncated) {
            return 0;
        }
        if (error.category() == http::make_error_code(http::error::end_of_stream).category()) return 400;  // a parse error
        return 0;
    }

    void OnHead(const ErrorCode& error) {
        if (error) return Fail(StatusOf(error));
        waiting = false;
        const auto& head = _parser->get();
        std::size_t count = 0;
        for (auto it = head.begin(); it != head.end(); ++it) ++count;
        if (count > _state.limits.maxHeaderCount) return Fail(431);
        Lowest().expires_after(Seconds(_state.limits.bodySeconds));
        http::async_read(_stream, _buffer, *_parser,
                         [self = this->shared_from_this()](const ErrorCode& error, std::size_t) { self->OnBody(error); });
    }

    void OnBody(const ErrorCode& error) {
        if (error) return Fail(StatusOf(error));
        auto message = _parser->release();
        HttpRequest request;
        request.method = std::string(message.method_string());
        const std::string_view target(message.target().data(), message.target().size());
        const auto question = target.find('?');
        request.path = std::string(target.substr(0, question));
        if (question != std::string_view::npos) request.query = std::string(target.substr(question + 1));
        request.contentType = std::string(message[http::field::content_type]);
        request.cookies = std::string(message[http::field::cookie]);
        request.body = std::move(message.body());
        request.address = address;
        request.secure = kTls;
        _keepAlive = message.keep_alive() && message.version() >= 11 && _served + 1 < _state.limits.maxRequestsPerConnection;
        if (_state.quick && _state.quick(request)) return Write(_state.Answer(request));
        Lowest().expires_never();  // the handler's time is not the client's
        asio::post(*_state.workers, [self = this->shared_from_this(), request = std::move(request)] {
            HttpReply reply = self->_state.Answer(request);
            asio::post(self->_stream.get_executor(),
                       [self, reply = std::move(reply)]() mutable { self->Write(std::move(reply)); });
        });
    }

    // Answers a transport error and closes; status 0 closes without an answer.
    void Fail(int status) {
        if (status == 0) return CloseNow();
        waiting = false;
        _keepAlive = false;
        _lingering = true;
        Write(_state.ErrorReply(status));
    }

    void Write(HttpReply reply) {
        _response.emplace();
        _response->version(11);
        _response->result(static_cast<unsigned>(reply.status));
        _response->set(http::field::content_type, reply.contentType);
        for (const auto& [name, value] : reply.headers) _response->insert(name, value);
        _response->body() = std::move(reply.body);
        _response->keep_alive(_keepAlive);
        _response->prepare_payload();
        Lowest().expires_after(Seconds(_state.limits.writeSeconds));
        http::async_write(_stream, *_response, [self = this->shared_from_this()](const ErrorCode& error, std::size_t) {
            self->OnWritten(error);
        });
    }

    void OnWritten(const ErrorCode& error) {
        _response.reset();
        ++_served;
        if (error) return CloseNow();
        if (!_keepAlive) return Finish();
        ReadHead();
    }

    // An orderly end. A connection refused mid-request first reads (and drops) what the
    // client is still sending, for a moment and up to a megabyte, so that the client finishes
    // its write and reads the answer instead of meeting a reset; TLS then says close_notify.
    void Finish() {
        if (_lingering) {
            _lingering = false;
            if constexpr (!kTls) {
                ErrorCode ignored;
                Lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
            }
            Lowest().expires_after(std::chrono::seconds(2));
            return Drain();
        }
        if constexpr (kTls) {
            Lowest().expires_after(std::chrono::seconds(2));
            _stream.async_shutdown([self = this->shared_from_this()](const ErrorCode&) { self->CloseNow(); });
        } else {
            CloseNow();
        }
    }

    void Drain() {
        _stream.async_read_some(asio::buffer(_drain), [self = this->shared_from_this()](const ErrorCode& error,
                                                                                        std::size_t bytes) {
            self->_drained += bytes;
            if (error == beast::error::timeout || error == asio::error::operation_aborted) return self->CloseNow();
            if (error || self->_drained > 1024 * 1024) return self->Finish();
            self->Drain();
        });
    }

    void CloseNow() {
        waiting = false;
        ErrorCode ignored;
        Lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        Lowest().socket().close(ignored);
    }

    HttpListener::State& _state;
    Stream _stream;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::optional<http::response<http::string_body>> _response;
    std::size_t _served = 0;
    bool _keepAlive = false;
    bool _lingering = false;
    std::size_t _drained = 0;
    char _drain[4096];
};

void Accept(HttpListener::State& state, HttpListener::State::Port& port) {
    asio::io_context& loop = *state.loops[state.nextLoop++ % state.loops.size()];
    port.acceptor.async_accept(loop, [&state, &port](const ErrorCode& error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || !port.acceptor.is_open()) return;
        if (error) {
            // Out of descriptors, most likely: wait a moment rather than spin.
            port.retry.expires_after(std::chrono::milliseconds(50));
            port.retry.async_wait([&state, &port](const ErrorCode& waited) {
                if (!waited) Accept(state, port);
            });
            return;
        }
        ErrorCode ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        const auto remote = socket.remote_endpoint(ignored);
        std::string address = ignored ? std::string() : remote.address().to_string();
        // A connection with no room is dropped here, its socket closed with it.
        if (port.tls) {
            auto connection = std::make_shared<Connection<TlsStream>>(state, std::move(socket), std::move(address));
            if (state.registry.Admit(*connection)) connection->Run();
        } else {
            auto connection = std::make_shared<Connection<PlainStream>>(state, std::move(socket), std::move(address));
            if (state.registry.Admit(*connection)) connection->Run();
        }
        Accept(state, port);
    });
}

}  // namespace

// ---- The listener --------------------------------------------------------------------------

HttpListener::HttpListener(HttpLimits limits, HttpHandler handler, HttpErrorBody errorBody, HttpQuick quick)
    : _state(std::make_unique<State>(limits, std::move(handler), std::move(errorBody), std::move(quick))) {}

HttpListener::~HttpListener() { Stop(); }

namespace {

tcp::acceptor Bind(asio::io_context& io, const std::string& host, int port) {
    ErrorCode error;
    const auto address = asio::ip::make_address(host, error);
    if (error) throw std::runtime_error("cannot listen on " + host + ": not an IP address");
    tcp::acceptor acceptor(io);
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " + error.message());
    return acceptor;
}

}  // namespace

int HttpListener::ListenPlain(const std::string& host, int port) {
    auto bound = std::make_unique<State::Port>(State::Port{Bind(_state->io(), host, port), false, asio::steady_timer(_state->io())});
    const int number = bound->acceptor.local_endpoint().port();
    _state->ports.push_back(std::move(bound));
    return number;
}

int HttpListener::ListenTls(const std::string& host, int port, const std::string& certificateFile,
                            const std::string& keyFile) {
    if (!_state->tls) {
        asio::ssl::context context(asio::ssl::context::tls_server);
        ErrorCode error;
        context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                                asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                                asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use,
                            error);
        SSL_CTX* native = context.native_handle();
        SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
        // TLS 1.2 with forward secrecy and authenticated encryption only (no CBC suites).
        SSL_CTX_set_cipher_list(native,
                                "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
                                "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                                "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305");
        SSL_CTX_set_options(native, SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
        // Idle connections give their buffers back.
        SSL_CTX_set_mode(native, SSL_MODE_RELEASE_BUFFERS);
        context.use_certificate_chain_file(certificateFile, error);
        if (!error) context.use_private_key_file(keyFile, asio::ssl::context::pem, error);
        if (error) {
            throw std::runtime_error("cannot load the certificate " + certificateFile + " or its key " + keyFile);
        }
        _state->tls.emplace(std::move(context));
    }
    auto bound = std::make_unique<State::Port>(State::Port{Bind(_state->io(), host, port), true, asio::steady_timer(_state->io())});
    const int number = bound->acceptor.local_endpoint().port();
    _state->ports.push_back(std::move(bound));
    return number;
}

void HttpListener::Start() {
    if (_state->running) throw std::logic_error("HttpListener::Start was called twice");
    _state->running = true;
    _state->workers = std::make_unique<asio::thread_pool>(std::max<std::size_t>(1, _state->limits.handlerThreads));
    for (auto& port : _state->ports) Accept(*_state, *port);
    for (auto& loop : _state->loops) {
        _state->keepRunning.push_back(asio::make_work_guard(*loop));
        asio::io_context* running = loop.get();
        _state->threads.emplace_back([running] { running->run(); });
    }
}

void HttpListener::Stop() {
    if (!_state->running) return;
    _state->running = false;
    asio::post(_state->io(), [this] {
        for (auto& port : _state->ports) {
            ErrorCode ignored;
            port->acceptor.close(ignored);
            port->retry.cancel();
        }
    });
    for (auto& connection : _state->registry.All()) connection->Close();
    // Handlers still running finish; their replies meet closed sockets.
    _state->workers->join();
    // Closed sockets end their chains by themselves; a chain that does not is cut short.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (_state->registry.Count() > 0 && std::chrono::steady_clock::now() < until) {
        for (auto& connection : _state->registry.All()) connection->Close();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    _state->keepRunning.clear();
    for (auto& loop : _state->loops) loop->stop();
    for (std::thread& thread : _state->threads) thread.join();
    _state->threads.clear();
    _state->workers.reset();
}

std::size_t HttpListener::OpenConnections() const { return _state->registry.Count(); }

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string DecodeFormText(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> HttpListener::ParseForm(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> form;
    while (!text.empty()) {
        const auto amp = text.find('&');
        const std::string_view item = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (item.empty()) continue;
        const auto equals = item.find('=');
        form.emplace_back(DecodeFormText(item.substr(0, equals)),
                          equals == std::string_view::npos ? std::string() : DecodeFormText(item.substr(equals + 1)));
    }
    return form;
}

}  // namespace School
