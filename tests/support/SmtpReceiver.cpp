/*
 * Receives mail over SMTP on one background thread, serving each client to its end before
 * accepting the next. A session reads a command line, answers it and builds up one mail across
 * MAIL, RCPT and DATA; the finished mail goes into a list that the test reads under a mutex.
 * STARTTLS switches the same connection object to TLS, so the command loop reads and writes the
 * same way before and after it. Destruction waits for the session in progress, which ends when the
 * client quits, disconnects or stays silent too long.
 */
#include "tests/support/SmtpReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace TestSupport {

namespace {

// One connection, plain or (after STARTTLS) through TLS.
class Line {
public:
    explicit Line(int s) : _socket(s) {}
    // The socket is not closed here: the accept loop closes it after Serve returns, so
    // SSL_shutdown still has an open descriptor to write its closing alert to.
    ~Line() {
        if (_ssl) {
            SSL_shutdown(_ssl);
            SSL_free(_ssl);
        }
        if (_context) SSL_CTX_free(_context);
    }
    bool StartTls(const std::string& certificate, const std::string& key) {
        _context = SSL_CTX_new(TLS_server_method());
        if (SSL_CTX_use_certificate_chain_file(_context, certificate.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(_context, key.c_str(), SSL_FILETYPE_PEM) != 1)
            return false;
        _ssl = SSL_new(_context);
        SSL_set_fd(_ssl, _socket);
        // Bytes that arrived in plain text behind the STARTTLS line must not be taken for commands
        // sent under TLS.
        _pending.clear();
        return SSL_accept(_ssl) == 1;
    }
    bool Tls() const { return _ssl != nullptr; }
    bool Write(const std::string& text) {
        if (_ssl) return SSL_write(_ssl, text.data(), static_cast<int>(text.size())) > 0;
        return ::send(_socket, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
    // One line without its CRLF; false when the peer is gone.
    bool Read(std::string& line) {
        for (;;) {
            // One read can bring several lines. If "A" and "B" arrive together, each with its
            // CRLF, this call returns "A" and the next finds "B" in _pending without touching the
            // socket.
            const auto end = _pending.find("\r\n");
            if (end != std::string::npos) {
                line = _pending.substr(0, end);
                _pending.erase(0, end + 2);
                return true;
            }
            char buffer[4096];
            pollfd p{_socket, POLLIN, 0};
            // OpenSSL may hold decrypted bytes that poll cannot see on the socket; polling then
            // would wait for data that is already here. Otherwise five seconds of silence end the
            // session.
            if (!_ssl || SSL_pending(_ssl) == 0)
                if (::poll(&p, 1, 5000) <= 0) return false;
            const int n = _ssl ? SSL_read(_ssl, buffer, sizeof buffer)
                               : static_cast<int>(::recv(_socket, buffer, sizeof buffer, 0));
            if (n <= 0) return false;
            _pending.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    int _socket;
    SSL_CTX* _context = nullptr;
    SSL* _ssl = nullptr;
    std::string _pending;
};

}  // namespace

SmtpReceiver::SmtpReceiver(std::string certificateFile, std::string keyFile)
    : _certificate(std::move(certificateFile)), _key(std::move(keyFile)) {
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still 0 from the initialisation, so the kernel chooses the port, read back
    // below.
    if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(_listener, 8) != 0)
        throw std::runtime_error("the SMTP receiver could not listen on loopback");
    socklen_t length = sizeof address;
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    _thread = std::thread([this] {
        while (!_stopping) {
            pollfd p{_listener, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            Serve(client);
            ::close(client);
        }
    });
}

SmtpReceiver::~SmtpReceiver() {
    _stopping = true;
    _thread.join();
    ::close(_listener);
}

std::vector<SmtpReceiver::Mail> SmtpReceiver::Mails() const {
    std::lock_guard lock(_mutex);
    return _mails;
}

void SmtpReceiver::Serve(int client) {
    Line line(client);
    Mail mail;
    auto upper = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    if (!line.Write("220 receiver.test ESMTP\r\n")) return;
    std::string command;
    while (line.Read(command)) {
        // Without a space find returns npos and the whole line is the verb, as with "QUIT".
        const std::string verb = upper(command.substr(0, command.find(' ')));
        if (verb == "EHLO" || verb == "HELO") {
            // After the handshake the client sends EHLO again and gets a list without STARTTLS. In
            // the replies a hyphen after the code means more lines follow, and a space marks the
            // last.
            const bool offer = !_certificate.empty() && !line.Tls();
            line.Write(offer ? "250-receiver.test\r\n250-8BITMIME\r\n250 STARTTLS\r\n" : "250-receiver.test\r\n250 8BITMIME\r\n");
        } else if (verb == "STARTTLS" && !_certificate.empty() && !line.Tls()) {
            // This goes out in plain text, since the client begins its handshake only after
            // reading it.
            line.Write("220 Go ahead\r\n");
            if (!line.StartTls(_certificate, _key)) return;
        } else if (verb == "MAIL") {
            // A new MAIL drops the sender and recipients of the one before, so several mails can
            // share a connection.
            mail = Mail{};
            // Everything after the colon is kept, brackets and parameters included: "MAIL FROM:<x>
            // SIZE=10" gives "<x> SIZE=10".
            mail.from = command.substr(command.find(':') + 1);
            line.Write("250 OK\r\n");
        } else if (verb == "RCPT") {
            mail.to.push_back(command.substr(command.find(':') + 1));
            line.Write("250 OK\r\n");
        } else if (verb == "DATA") {
            line.Write("354 End data with <CR><LF>.<CR><LF>\r\n");
            std::string data;
            // A lone "." ends the message, while a longer line starting with a dot loses that dot:
            // "..a" becomes ".a".
            std::string text;
            while (line.Read(text) && text != ".") data += (text.starts_with(".") ? text.substr(1) : text) + "\r\n";
            mail.data = data;
            mail.overTls = line.Tls();
            {
                // The mail is stored before the final 250, so a client that has seen the success
                // reply can count on finding it in Mails().
                std::lock_guard lock(_mutex);
                _mails.push_back(mail);
            }
            line.Write("250 OK queued\r\n");
        } else if (verb == "RSET" || verb == "NOOP") {
            line.Write("250 OK\r\n");
        } else if (verb == "QUIT") {
            line.Write("221 Bye\r\n");
            return;
        } else {
            line.Write("502 Command not implemented\r\n");
        }
    }
}

}  // namespace TestSupport
