// WebSocket framing for the tests' browser client: client frames are masked, server frames
// are not; fragments are joined, pings answered, everything else but text ignored.
#include "tests/support/WebSocketClient.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <random>

namespace TestSupport {

namespace {

std::string Base64(const unsigned char* data, std::size_t size) {
    // EVP_EncodeBlock writes four characters for each three bytes or part of them, then a NUL that
    // the resize drops. The 16-byte nonce needs 24 characters and a buffer of 25.
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

int RemainingMilliseconds(std::chrono::steady_clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    // A passed deadline must give 0, because poll takes a negative timeout as waiting forever.
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

WebSocketClient::~WebSocketClient() { Close(); }

void WebSocketClient::Close() {
    if (_socket < 0) return;
    // The close frame is a courtesy: its result is ignored and the server's answer is not awaited.
    // Setting _socket to -1 below makes a second Close, such as the destructor's, do nothing.
    SendFrame(0x8, {});
    ::close(_socket);
    _socket = -1;
}

bool WebSocketClient::Connect(const std::string& url, std::chrono::steady_clock::duration deadline, std::string* error) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    const std::string scheme = "ws://";
    if (url.rfind(scheme, 0) != 0) {
        if (error) *error = "not a ws:// address: " + url;
        return false;
    }
    const std::size_t slash = url.find('/', scheme.size());
    const std::string authority = url.substr(scheme.size(), slash - scheme.size());
    const std::string path = slash == std::string::npos ? "/" : url.substr(slash);
    const std::size_t colon = authority.rfind(':');
    if (colon == std::string::npos) {
        if (error) *error = "no port in " + url;
        return false;
    }
    const std::string host = authority.substr(0, colon);
    // atoi gives 0 for text that is not a number, which the range check below refuses.
    const int port = std::atoi(authority.substr(colon + 1).c_str());
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // inet_pton resolves no names, so localhost is translated by hand.
    if (port <= 0 || port > 65535 || inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(), &address.sin_addr) != 1) {
        if (error) *error = "not a loopback IPv4 address: " + url;
        return false;
    }
    _socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_socket < 0 || ::connect(_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The message is built before Close, whose system calls could overwrite errno.
        if (error) *error = "cannot connect to " + url + ": " + std::strerror(errno);
        Close();
        return false;
    }
    const int one = 1;
    // Small frames go out at once instead of waiting to be merged with later data.
    setsockopt(_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    unsigned char nonce[16];
    std::random_device random;
    for (unsigned char& byte : nonce) byte = static_cast<unsigned char>(random());
    const std::string key = Base64(nonce, sizeof nonce);
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + authority +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
                                "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (::send(_socket, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        if (error) *error = "cannot send the handshake to " + url;
        Close();
        return false;
    }
    std::string reply;
    while (reply.find("\r\n\r\n") == std::string::npos) {
        char byte;
        // ReadExactly may take more from the socket than the byte asked for. What follows the
        // blank line stays in _buffered, so frames sent right behind the handshake reach
        // ReceiveText.
        if (reply.size() > 16384 || !ReadExactly(&byte, 1, until)) {
            if (error) *error = "no handshake reply from " + url;
            Close();
            return false;
        }
        reply += byte;
    }
    unsigned char digest[SHA_DIGEST_LENGTH];
    // The WebSocket standard fixes this suffix. The server proves it understood the upgrade by
    // returning the Base64 of the SHA-1 of key and suffix, 28 characters for the 20-byte digest.
    const std::string accept = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    SHA1(reinterpret_cast<const unsigned char*>(accept.data()), accept.size(), digest);
    if (reply.rfind("HTTP/1.1 101", 0) != 0 || reply.find(Base64(digest, sizeof digest)) == std::string::npos) {
        if (error) *error = "handshake refused by " + url + ": " + reply.substr(0, reply.find("\r\n"));
        Close();
        return false;
    }
    return true;
}

bool WebSocketClient::SendText(const std::string& text) { return SendFrame(0x1, text); }

bool WebSocketClient::SendFrame(int opcode, const std::string& payload) {
    if (_socket < 0) return false;
    std::string frame;
    // The high bit marks a final frame, so each message is sent whole; text starts with 0x81.
    frame += static_cast<char>(0x80 | opcode);
    const std::size_t size = payload.size();
    // The high bit of the length byte says the frame is masked. A size below 126 fits beside it (5
    // gives 0x85); 300 is written as 0xFE, 0x01, 0x2C; above 65535 the marker 127 comes before
    // eight bytes, highest first.
    if (size < 126) {
        frame += static_cast<char>(0x80 | size);
    } else if (size <= 0xFFFF) {
        frame += static_cast<char>(0x80 | 126);
        frame += static_cast<char>(size >> 8);
        frame += static_cast<char>(size & 0xFF);
    } else {
        frame += static_cast<char>(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((static_cast<std::uint64_t>(size) >> shift) & 0xFF);
    }
    std::random_device random;
    char mask[4];
    for (char& byte : mask) byte = static_cast<char>(random());
    frame.append(mask, 4);
    // Clients must mask their payload. The server applies the same XOR with the four mask bytes to
    // get the text back.
    for (std::size_t i = 0; i < size; ++i) frame += static_cast<char>(payload[i] ^ mask[i % 4]);
    std::size_t sent = 0;
    while (sent < frame.size()) {
        const ssize_t n = ::send(_socket, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool WebSocketClient::ReadExactly(char* into, std::size_t size, std::chrono::steady_clock::time_point until) {
    while (size > 0) {
        // Buffered bytes are used first, without looking at the deadline; it only limits the wait
        // for new data.
        if (!_buffered.empty()) {
            const std::size_t take = std::min(size, _buffered.size());
            std::memcpy(into, _buffered.data(), take);
            _buffered.erase(0, take);
            into += take;
            size -= take;
            continue;
        }
        pollfd ready{_socket, POLLIN, 0};
        const int polled = ::poll(&ready, 1, RemainingMilliseconds(until));
        if (polled <= 0) return false;
        char chunk[65536];
        const ssize_t n = ::recv(_socket, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        _buffered.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
}

std::optional<std::string> WebSocketClient::ReceiveText(std::chrono::steady_clock::time_point until, std::string* error) {
    std::string message;
    // Continuation frames do not name their type, so this remembers whether they belong to a text
    // message. "Hel" in an open text frame and "lo" in a final continuation return "Hello", while
    // the continuations of a binary message are skipped.
    bool inText = false;
    while (_socket >= 0) {
        unsigned char head[2];
        if (!ReadExactly(reinterpret_cast<char*>(head), 2, until)) break;
        const bool final = (head[0] & 0x80) != 0;
        const int opcode = head[0] & 0x0F;
        std::uint64_t size = head[1] & 0x7F;
        if ((head[1] & 0x80) != 0) {
            if (error) *error = "the server sent a masked frame";
            return std::nullopt;
        }
        if (size >= 126) {
            unsigned char extended[8];
            const std::size_t bytes = size == 126 ? 2 : 8;
            if (!ReadExactly(reinterpret_cast<char*>(extended), bytes, until)) break;
            size = 0;
            // The length comes highest byte first: 0x01, 0x2C becomes 1, then 256 + 44 = 300.
            for (std::size_t i = 0; i < bytes; ++i) size = (size << 8) | extended[i];
        }
        // Checked before the payload is allocated, so a wild length cannot ask for that much
        // memory. The limit is 268435456 bytes, and a frame of exactly that size still passes.
        if (size > (256u << 20)) {
            if (error) *error = "a frame of " + std::to_string(size) + " bytes";
            return std::nullopt;
        }
        std::string payload(static_cast<std::size_t>(size), '\0');
        if (size > 0 && !ReadExactly(payload.data(), payload.size(), until)) break;
        if (opcode == 0x8) {
            // The socket is closed directly, so no close frame is sent back. From here on SendText
            // returns false and ReceiveText reports that it is not connected.
            if (error) *error = "the server closed the connection";
            ::close(_socket);
            _socket = -1;
            return std::nullopt;
        }
        if (opcode == 0x9) {
            // A pong must carry the ping's payload. Pings may arrive between the fragments of a
            // message, so the text gathered so far is left as it is.
            SendFrame(0xA, payload);
            continue;
        }
        if (opcode == 0x1) inText = true;
        if (opcode == 0x1 || opcode == 0x0) {
            if (inText) message += payload;
            if (final && inText) return message;
        }
        if (final && opcode == 0x2) inText = false;
    }
    if (error) *error = _socket < 0 ? "not connected" : "no message before the deadline";
    return std::nullopt;
}

}  // namespace TestSupport
