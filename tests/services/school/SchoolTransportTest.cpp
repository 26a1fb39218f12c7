// The school service under hostile transport: raw malformed requests, oversized bodies and
// headers, and slow clients holding connections while everyone else is served.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "tests/services/school/SchoolTestServer.h"

namespace {

using SchoolTest::SchoolTestServer;

// A plain TCP connection to the loopback port; closed when it goes.
class RawConnection {
public:
    explicit RawConnection(int port) {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _connected = ::connect(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval limit{30, 0};  // only a safety net against a hung test
        ::setsockopt(_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~RawConnection() { ::close(_socket); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return _connected; }
    // After ReadToClose: the server ended the connection (rather than the safety net).
    bool ClosedByServer() const { return _closedByServer; }
    bool Send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Everything the server sends until it closes the connection (or the safety net fires).
    std::string ReadToClose() {
        std::string text;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(_socket, buffer, sizeof buffer, 0);
            _closedByServer = n == 0 || (n < 0 && errno == ECONNRESET);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

private:
    int _socket = -1;
    bool _connected = false;
    bool _closedByServer = false;
};

int StatusOf(const std::string& response) {
    if (response.rfind("HTTP/1.1 ", 0) != 0 || response.size() < 12) return 0;
    return std::stoi(response.substr(9, 3));
}

TEST(SchoolTransportTest, MalformedAndOversizedRequestsAreAnsweredAndServingGoesOn) {
    SchoolTestServer server;
    const std::string login = "gameNo=17&loginId=pupil1&loginPw=sky-1234";
    const struct {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"garbage", "GARBAGE\r\n\r\n", 400},
        {"no version", "POST /api/game/login\r\n\r\n", 400},
        {"unknown path", "POST /api/game/none HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", 404},
        {"wrong method", "GET /api/game/login HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", 404},
        {"body too large",
         "POST /api/game/login HTTP/1.1\r\nHost: a\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: 100000\r\nConnection: close\r\n\r\n" + std::string(100000, 'a'),
         413},
        {"too many headers",
         [] {
             std::string request = "POST /api/game/login HTTP/1.1\r\nHost: a\r\n";
             for (int i = 0; i < 100; ++i) request += "X-Filler-" + std::to_string(i) + ": 1\r\n";
             return request + "Content-Length: 0\r\nConnection: close\r\n\r\n";
         }(),
         431},
        {"headers too long",
         "POST /api/game/login HTTP/1.1\r\nHost: a\r\nX-Long: " + std::string(7000, 'b') + "\r\nX-Longer: " +
             std::string(7000, 'c') + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
         431},
        {"form without its type",
         "POST /api/game/login HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(login.size()) +
             "\r\nConnection: close\r\n\r\n" + login,
         200},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        RawConnection connection(server.service->HttpPort());
        ASSERT_TRUE(connection.Connected());
        connection.Send(item.request);
        const std::string response = connection.ReadToClose();
        EXPECT_EQ(StatusOf(response), item.status) << response.substr(0, 200);
    }
    EXPECT_FALSE(server.Login("pupil1", "sky-1234").empty());
}

TEST(SchoolTransportTest, SlowClientsDoNotHoldUpOthers) {
    SchoolTestServer server;  // four threads, one-second read time-out
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int port : {server.service->HttpPort(), server.service->HttpPort(), server.service->HttpsPort()}) {
        slow.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(slow.back()->Connected());
    }
    // Half a request each on plain HTTP; the TLS one never says hello.
    slow[0]->Send("POST /api/game/login HTTP/1.1\r\nHost: a\r\n");
    slow[1]->Send("POST /api/game/login HTTP/1.1\r\nHost: a\r\nContent-Length: 500\r\n\r\ngameNo=17");
    const std::string uuid = server.Login("pupil1", "sky-1234");
    ASSERT_FALSE(uuid.empty());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(server.UserInfo(uuid)["code"], 1);
    // The server gives up on each slow client after its read time-out instead of waiting forever.
    for (auto& connection : slow) {
        const std::string response = connection->ReadToClose();
        EXPECT_TRUE(connection->ClosedByServer());
        EXPECT_NE(StatusOf(response), 200) << response.substr(0, 200);
    }
}

}  // namespace
