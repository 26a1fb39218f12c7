// The school service under hostile transport: raw malformed requests, oversized bodies and
// headers, and slow clients holding connections while everyone else is served.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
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
    int Socket() const { return _socket; }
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

// Sends one byte at a time on every connection, a quarter second apart (well inside any
// per-read time-out), until told to stop or every connection is closed by the server.
class Trickle {
public:
    explicit Trickle(std::vector<std::unique_ptr<RawConnection>>& connections, std::string bytes)
        : _thread([this, &connections, bytes = std::move(bytes)] {
              for (std::size_t i = 0; !_stop && i < bytes.size(); ++i) {
                  int open = 0;
                  for (auto& connection : connections) {
                      if (connection->Send(std::string(1, bytes[i]))) ++open;
                  }
                  if (open == 0) {
                      _allClosed = true;
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(250));
              }
          }) {}
    ~Trickle() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
    }
    void Join() { _thread.join(); }
    bool AllClosed() const { return _allClosed; }

private:
    std::atomic<bool> _stop{false};
    std::atomic<bool> _allClosed{false};
    std::thread _thread;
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
        {"chunked body over the limit",
         "POST /api/game/login HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
             [] {
                 std::string chunks;
                 for (int i = 0; i < 40; ++i) chunks += "400\r\n" + std::string(1024, 'a') + "\r\n";
                 return chunks + "0\r\n\r\n";
             }(),
         413},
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

// The limits hold while the request is still arriving: a chunked body that never ends and a
// head of endless short lines are answered as soon as they pass the limit.
TEST(SchoolTransportTest, LimitsAreAppliedWhileReading) {
    SchoolTestServer server;
    const struct {
        const char* what;
        std::string head;
        std::string filler;
        int status;
    } cases[] = {
        {"an endless chunked body",
         "POST /api/game/login HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n",
         "1000\r\n" + std::string(4096, 'a') + "\r\n", 413},
        {"endless short header lines", "POST /api/game/login HTTP/1.1\r\nHost: a\r\n", "X: 1\r\n", 431},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        RawConnection connection(server.service->HttpPort());
        ASSERT_TRUE(connection.Connected());
        ASSERT_TRUE(connection.Send(item.head));
        // Some 64 KiB, well past both limits and far short of anything the client would finish.
        std::string more;
        while (more.size() < 64 * 1024) more += item.filler;
        connection.Send(more);
        const std::string response = connection.ReadToClose();
        EXPECT_EQ(StatusOf(response), item.status) << response.substr(0, 200);
        EXPECT_TRUE(connection.ClosedByServer());
    }
}

// A form may be as large as the body limit (16 KiB), not some smaller cap of its own.
TEST(SchoolTransportTest, FormsUpToTheBodyLimitAreRead) {
    SchoolTestServer server;
    const struct {
        std::size_t filler;
        int status;
    } cases[] = {{12 * 1024, 200}, {15 * 1024, 200}, {17 * 1024, 413}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.filler);
        int status = 0;
        const auto reply = server.Post(
            "game/login", {{"gameNo", "17"}, {"loginId", "pupil1"}, {"loginPw", "sky-1234"}, {"note", std::string(item.filler, 'n')}},
            &status);
        EXPECT_EQ(status, item.status);
        if (item.status == 200) {
            EXPECT_EQ(reply["code"], 1);
        }
    }
}

// More slow clients than there are handler threads, on both ports (the TLS ones trickle their
// hello): everyone else is answered while they trickle, and the head's deadline ends each one
// however steadily it keeps sending.
TEST(SchoolTransportTest, TricklingClientsHoldNoThreadAndMeetTheHeadDeadline) {
    SchoolTestServer server;  // four handler threads, one-second head deadline
    std::vector<std::unique_ptr<RawConnection>> plain;
    std::vector<std::unique_ptr<RawConnection>> tls;
    for (int i = 0; i < 12; ++i) {
        plain.push_back(std::make_unique<RawConnection>(server.service->HttpPort()));
        tls.push_back(std::make_unique<RawConnection>(server.service->HttpsPort()));
        ASSERT_TRUE(plain.back()->Connected());
        ASSERT_TRUE(tls.back()->Connected());
    }
    const std::string head = "POST /api/game/login HTTP/1.1\r\nHost: a\r\nX-Slow: " + std::string(100, 's');
    const std::string hello = std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + std::string(100, 'h');
    Trickle slowPlain(plain, head);
    Trickle slowTls(tls, hello);

    const std::string uuid = server.Login("pupil1", "sky-1234");
    ASSERT_FALSE(uuid.empty());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(server.UserInfo(uuid)["code"], 1);
    httplib::Client client("127.0.0.1", server.service->HttpPort());
    const auto result = client.Post("/api/game/userInfo", "gameNo=17&uuid=" + uuid, "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    // 100 bytes at four a second would take 25 s; the deadline ends them all long before.
    slowPlain.Join();
    slowTls.Join();
    EXPECT_TRUE(slowPlain.AllClosed());
    EXPECT_TRUE(slowTls.AllClosed());
}

// Thousands of idle connections from one address: an ordinary request still gets in (the
// oldest idle ones make room), and the open count stays within the cap.
TEST(SchoolTransportTest, IdleConnectionsMakeRoomForRequests) {
    auto options = SchoolTestServer::Defaults();
    options.http.headSeconds = 30;  // only the cap can make room here
    options.http.maxConnectionsPerAddress = 500;
    SchoolTestServer server(options);
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 2000; ++i) {
        idle.push_back(std::make_unique<RawConnection>(i % 2 ? server.service->HttpPort() : server.service->HttpsPort()));
        ASSERT_TRUE(idle.back()->Connected());
    }
    const std::string uuid = server.Login("pupil1", "sky-1234");
    ASSERT_FALSE(uuid.empty());
    EXPECT_EQ(server.UserInfo(uuid)["code"], 1);
    EXPECT_LE(server.service->OpenConnections(), 500u);
    // The oldest were the ones closed.
    EXPECT_EQ(idle.front()->ReadToClose(), "");
    EXPECT_TRUE(idle.front()->ClosedByServer());
}

// Every answer carries the protective headers, the ones the service never meant to give (an
// unknown path, a refused body) too; over HTTPS also Strict-Transport-Security.
TEST(SchoolTransportTest, EveryAnswerCarriesTheSecurityHeaders) {
    SchoolTestServer server;
    const auto https = server.Client();
    const auto missing = https->Get("/nothing/here");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    const auto tooLarge = https->Post("/api/game/login", std::string(20000, 'a'), "application/x-www-form-urlencoded");
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->status, 413);
    const auto call = https->Post("/api/game/login", "gameNo=17&loginId=pupil1&loginPw=sky-1234", "application/x-www-form-urlencoded");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->status, 200);
    for (const auto* result : {&missing.value(), &tooLarge.value(), &call.value()}) {
        SCOPED_TRACE(result->status);
        EXPECT_EQ(result->get_header_value("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(result->get_header_value("Cache-Control"), "no-store");
        EXPECT_NE(result->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
    }
    EXPECT_NE(missing->get_header_value("Strict-Transport-Security").find("max-age="), std::string::npos);
    EXPECT_NE(call->get_header_value("Strict-Transport-Security").find("max-age="), std::string::npos);
}

// TLS 1.2 offers authenticated encryption only; TLS 1.0 and 1.1 are not offered at all.
TEST(SchoolTransportTest, TlsRefusesOldVersionsAndCbcSuites) {
    SchoolTestServer server;
    const struct {
        const char* what;
        int version;
        const char* ciphers;
        bool accepted;
    } cases[] = {
        {"TLS 1.2 with GCM", TLS1_2_VERSION, "ECDHE-ECDSA-AES128-GCM-SHA256", true},
        {"TLS 1.2 with CBC", TLS1_2_VERSION, "ECDHE-ECDSA-AES128-SHA:ECDHE-ECDSA-AES256-SHA384:ECDHE-ECDSA-AES128-SHA256", false},
        {"TLS 1.1", TLS1_1_VERSION, "ALL:@SECLEVEL=0", false},
        {"TLS 1.3", TLS1_3_VERSION, "ALL", true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        SSL_CTX* context = SSL_CTX_new(TLS_client_method());
        ASSERT_NE(context, nullptr);
        SSL_CTX_set_min_proto_version(context, item.version);
        SSL_CTX_set_max_proto_version(context, item.version);
        SSL_CTX_set_cipher_list(context, item.ciphers);
        SSL_CTX_set_security_level(context, 0);
        RawConnection connection(server.service->HttpsPort());
        ASSERT_TRUE(connection.Connected());
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, connection.Socket());
        EXPECT_EQ(SSL_connect(ssl) == 1, item.accepted);
        SSL_free(ssl);
        SSL_CTX_free(context);
    }
}

}  // namespace

namespace {

// The self-signed certificate is a leaf valid at most 13 months, and clients that trust its
// file verify the service with it (every HTTPS test here relies on that).
TEST(SchoolCertificateTest, IsALeafValidThirteenMonthsAtMost) {
    SchoolTestServer server;
    FILE* file = std::fopen(server.certificate.c_str(), "r");
    ASSERT_NE(file, nullptr);
    X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    ASSERT_NE(certificate, nullptr);
    EXPECT_EQ(X509_check_ca(certificate), 0) << "not an authority of any kind";
    int days = 0;
    int seconds = 0;
    ASSERT_EQ(ASN1_TIME_diff(&days, &seconds, X509_get0_notBefore(certificate), X509_get0_notAfter(certificate)), 1);
    EXPECT_LE(days, 397);
    EXPECT_GT(days, 300);
    const auto usage = X509_get_key_usage(certificate);
    EXPECT_TRUE(usage & KU_DIGITAL_SIGNATURE);
    EXPECT_FALSE(usage & KU_KEY_CERT_SIGN);
    X509_free(certificate);
    EXPECT_FALSE(server.Login("pupil1", "sky-1234").empty()) << "the checked client still connects";
}

}  // namespace
