// A small WebSocket client over a plain loopback TCP socket, enough to speak to a local
// browser's debugging endpoint: text messages both ways, pings answered, a deadline on reads.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace TestSupport {

class WebSocketClient {
public:
    WebSocketClient() = default;
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // Connects to ws://host:port/path (plain ws only) and completes the opening handshake,
    // checking the server's accept key. The reason goes to *error when it fails.
    bool Connect(const std::string& url, std::chrono::steady_clock::duration deadline, std::string* error);

    bool SendText(const std::string& text);
    // The next whole text message; nothing when the deadline passes, the peer closes or the
    // stream breaks (the reason in *error).
    std::optional<std::string> ReceiveText(std::chrono::steady_clock::time_point until, std::string* error);

    void Close();

private:
    bool SendFrame(int opcode, const std::string& payload);
    bool ReadExactly(char* into, std::size_t size, std::chrono::steady_clock::time_point until);

    int _socket = -1;
    std::string _buffered;  // bytes read past the handshake
};

}  // namespace TestSupport
