// The framework's web layer against the real listener started on a free loopback port: the
// reply convention, the client's requests, failures and uploads, the API wrappers, and the
// listener under bad and heavy use (oversized and malformed requests, slow clients, many
// clients at once).
#include "backends/curl/CurlWebTransport.h"
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "framework/network/KApiReturnStatus.h"
#include "framework/network/KEngineWebRequest.h"
#include "framework/network/KWebBase.h"
#include "framework/network/KWebClient.h"
#include "framework/network/KWebListener.h"
#include "framework/network/KWebRequest.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/StepFrames.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

using namespace Kvo::Network;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::WebResult;

namespace {

// The segments are one flat list read as key, value, key, value. The first pair follows a question
// mark and later ones a comma, so id, 7, mode, full becomes ?id=7,mode=full. The last case shows
// that spaces and & pass through unescaped.
TEST(KWebBaseTest, MakeUrlJoinsPairsWithCommas) {
    struct Case {
        std::vector<std::string> segments;
        std::string url;
    };
    const Case cases[] = {
        {{}, "B/user/get"},
        {{"id", "7"}, "B/user/get?id=7"},
        {{"id", "7", "mode", "full"}, "B/user/get?id=7,mode=full"},
        {{"a b", "c&d"}, "B/user/get?a b=c&d"},
    };
    for (const auto& c : cases) EXPECT_EQ(KWebBase::MakeUrl("B", "user/get", c.segments), c.url);
    // A list of odd length leaves a key without a value and is rejected with an exception.
    EXPECT_THROW(KWebBase::MakeUrl("B", "m", {"odd"}), std::invalid_argument);
}

TEST(KWebBaseTest, TheReplyConventionAndItsFailures) {
    struct Case {
        std::string text;
        bool throws;
        std::optional<std::string> result;
    };
    // A reply is a JSON array whose first element is the code. A first element that is not a
    // string, as in [3,"x"], still parses but gives no code. An empty array, an object or text
    // that is not JSON throws.
    const Case cases[] = {
        {R"(["",{"a":1}])", false, std::string(KApiReturnStatus::OK)},
        {R"(["Invalid_ID"])", false, std::string(KApiReturnStatus::Invalid_ID)},
        {R"([3,"x"])", false, std::nullopt},
        {R"([])", true, std::nullopt},
        {R"({"code":1})", true, std::nullopt},
        {"Internal Server Error", true, std::nullopt},
        {"", true, std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.throws) {
            EXPECT_THROW(KWebBase::ParseWebResponse(c.text), KWebResponseError) << c.text;
        } else {
            EXPECT_EQ(KWebBase::ParseWebResponse(c.text), c.result) << c.text;
        }
    }
    // The typed form returns the code and the payload as a pair, reading the payload from the
    // second array element.
    const auto payload = KWebBase::ParseWebResponse<std::map<std::string, int>>(R"(["",{"a":1}])");
    EXPECT_EQ(payload.first, "");
    EXPECT_EQ(payload.second, (std::map<std::string, int>{{"a", 1}}));
    // With no second element the code is still given and the payload stays default-constructed,
    // here an empty vector.
    const auto single = KWebBase::ParseWebResponse<std::vector<int>>(R"(["Exists"])");
    EXPECT_EQ(single.first, "Exists");
    EXPECT_TRUE(single.second.empty());
    // Unlike the untyped form, the typed one does not throw on bad text. The reason takes the
    // place of the code, so a caller has to look at first before using the payload.
    const auto broken = KWebBase::ParseWebResponse<std::vector<int>>("not json");
    ASSERT_TRUE(broken.first.has_value());
    EXPECT_NE(broken.first->find("no JSON"), std::string::npos);
    EXPECT_TRUE(broken.second.empty());
    // The code in the reply is "", but a string cannot be read as a vector of int, so first must
    // come back as something other than "" to keep this apart from success.
    const auto wrongType = KWebBase::ParseWebResponse<std::vector<int>>(R"(["", "text"])");
    EXPECT_TRUE(wrongType.second.empty());
    EXPECT_NE(wrongType.first, "");
}

// Answers by path: /missing 404, /fail 500, anything else 200; POST bodies are kept.
class ScriptedListener : public KWebListener {
public:
    int ReadDataGet(const Context& ctx) override {
        if (ctx.Path == "/missing") return 404;
        if (ctx.Path == "/fail") return 500;
        // The exception is left to the listener, which has to turn it into a 500 and log its text.
        if (ctx.Path == "/throw") throw std::runtime_error("handler bug");
        return 200;
    }
    Engine::Task<int> ReadDataPost(const Context& ctx) override {
        {
            // The inner block drops the lock before the co_return, so the mutex covers only the
            // two push_backs.
            std::lock_guard lock(mutex);
            posted.push_back(ctx.Body);
            // The header is looked up with an underscore, Content_Type. A missing header is stored
            // as "", which keeps contentTypes and posted the same length, index for index.
            contentTypes.push_back(ctx.Headers.count("Content_Type") ? ctx.Headers.find("Content_Type")->second : "");
        }
        // Only /missing fails for a POST. The /fail and /throw paths act on GET alone, so a POST
        // to them gets 200. The body has been recorded by now even when the answer is 404.
        co_return ctx.Path == "/missing" ? 404 : 200;
    }
    // Guards posted and contentTypes. Tests take it too before they read either one.
    std::mutex mutex;
    std::vector<std::string> posted;
    std::vector<std::string> contentTypes;
};

class KWebNetworkTest : public ::testing::Test {
protected:
    KWebNetworkTest() {
        engine.Web().SetTransport(std::make_unique<Backends::CurlWebTransport>());
        // KWebClient is used through static calls, so what one test sets, such as default headers,
        // would otherwise carry over into the next.
        KWebClient::ResetForTests();
    }
    void SetUp() override {
        // Port 0 lets the system choose a free port, which Port() then reports. This is in SetUp
        // and not in the constructor because ASSERT macros need a function that returns void.
        ASSERT_TRUE(listener.StartHttpListener(0));
        ASSERT_GT(listener.Port(), 0);
        KWebBase::SetBaseUrl(Url(""));
    }
    ~KWebNetworkTest() override { engine.Web().SetTransport(nullptr); }
    // Reads the port on each call, so URLs follow a listener that a test has started again. The
    // base URL is worked out once in SetUp and keeps the earlier port.
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(listener.Port()) + path; }
    // Steps the engine until the task finishes, then hands on whatever Result() returns or throws.
    // A task that never finishes is reported with EXPECT, since ASSERT cannot be used in a
    // function that returns a value.
    template <class T>
    decltype(auto) Run(const Engine::Task<T>& task) {
        EXPECT_TRUE(TestSupport::StepUntilDone(engine, task));
        return task.Result();
    }

    // Declared before the listener, so it is destroyed after it.
    Engine::Engine engine;
    ScriptedListener listener;
};

}  // namespace

TEST_F(KWebNetworkTest, TheListenerAnswersWithTheStatusAndItsName) {
    struct Case {
        std::string path;
        WebResult result;
        long status;
        std::string body;
    };
    const Case cases[] = {
        {"/", WebResult::Success, 200, "OK"},
        {"/missing", WebResult::ProtocolError, 404, "Not Found"},
        {"/fail", WebResult::ProtocolError, 500, "Internal Server Error"},
        {"/throw", WebResult::ProtocolError, 500, "Internal Server Error"},
    };
    LogCapture log;
    for (const auto& c : cases) {
        const auto reply = Run(KEngineWebRequest::SendWebRequest(Engine::WebRequest::Get(Url(c.path))));
        // A 404 or 500 still counts as a reply: the optional is filled, and the failure shows in
        // result and status.
        ASSERT_TRUE(reply.has_value()) << c.path;
        EXPECT_EQ(reply->result, c.result) << c.path;
        EXPECT_EQ(reply->status, c.status) << c.path;
        EXPECT_EQ(reply->text, c.body) << c.path;
        EXPECT_EQ(reply->Header("Content-Type"), "text/plain; charset=utf-8");
    }
    // The client sees only the plain 500 body. The handler's own message goes to the error log.
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "handler bug"));
}

TEST_F(KWebNetworkTest, TheClientGivesBodiesOnSuccessAndLogsWhyItGaveNone) {
    LogCapture log;
    EXPECT_EQ(Run(KWebClient::GetStringAsync(Url("/"))), "OK");
    const auto bytes = Run(KWebClient::GetByteArrayAsync(Url("/")));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "OK");
    const auto stream = Run(KWebClient::PostStreamAsync(Url("/"), KWebClient::MakeJsonContent({{"k", "v"}})));
    ASSERT_TRUE(stream);
    std::string word;
    *stream >> word;
    EXPECT_EQ(word, "OK");
    EXPECT_TRUE(log.Lines(LogLevel::Info).empty());

    // The server did answer here, so only the retry line is logged. The refused connection below
    // logs its reason first and then that line.
    EXPECT_EQ(Run(KWebClient::PostStringAsync(Url("/missing"), KWebClient::MakeJsonText("{}"))), "");
    EXPECT_EQ(log.Lines(LogLevel::Info), std::vector<std::string>{"PostAsync : Retry..?"});
    log.Clear();

    const std::string refused = "http://127.0.0.1:" + std::to_string(TestSupport::ScriptedHttpServer::ClosedPort());
    // The byte form gives an empty optional on failure, where the string form gives "".
    EXPECT_FALSE(Run(KWebClient::DeleteByteArrayAsync(refused + "/x")).has_value());
    const auto lines = log.Lines(LogLevel::Info);
    ASSERT_EQ(lines.size(), 2u);
    // Leaves out the first letter so that both "Connect" and "connect" match.
    EXPECT_NE(lines[0].find("onnect"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "DeleteAsync : Retry..?");

    // PATCH sends nothing and gives none a frame later.
    const auto patch = KWebClient::PatchStringAsync(Url("/"), KWebClient::MakeJsonText("{}"));
    EXPECT_FALSE(patch.IsDone());
    EXPECT_EQ(Run(patch), "");
    {
        std::lock_guard lock(listener.mutex);
        // The two bodies come from the stream POST and from the POST to /missing, in that order.
        EXPECT_EQ(listener.posted, (std::vector<std::string>{R"({"k":"v"})", "{}"}));
        EXPECT_EQ(listener.contentTypes, (std::vector<std::string>{"application/json", "application/json"}));
    }
}

TEST_F(KWebNetworkTest, ACallFromAnotherThreadIsSentFromTheMainThread) {
    Engine::Task<std::string> task;
    std::thread worker([&] { task = KWebClient::GetStringAsync(Url("/")); });
    worker.join();
    // The worker has ended but the engine has not been stepped yet, so the request must still be
    // waiting. Only the stepping inside Run lets it complete.
    EXPECT_FALSE(task.IsDone());
    EXPECT_EQ(Run(task), "OK");
}

TEST_F(KWebNetworkTest, DefaultHeadersAreSetAddedAndRemovedWhole) {
    KWebClient::AddDefaultHeader("X-A", std::vector<std::string>{"1", "2"});
    KWebClient::SetDefaultHeader("X-B", "3");
    // Add appends to the values already there, giving 3 and 4, while the Set below replaces the
    // whole list with 5.
    KWebClient::AddDefaultHeader("X-B", "4");
    EXPECT_EQ(KWebClient::DefaultHeaders().at("X-A"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(KWebClient::DefaultHeaders().at("X-B"), (std::vector<std::string>{"3", "4"}));
    KWebClient::SetDefaultHeader("X-B", std::vector<std::string>{"5"});
    EXPECT_EQ(KWebClient::DefaultHeaders().at("X-B"), (std::vector<std::string>{"5"}));
    // The value argument has no effect: the header goes with both its values, although neither of
    // them is "ignored".
    KWebClient::RemoveDefaultHeader("X-A", "ignored");
    EXPECT_FALSE(KWebClient::DefaultHeaders().contains("X-A"));
    EXPECT_EQ(KWebClient::DefaultHeaders().at(KWebClient::CONTENT_TYPE), (std::vector<std::string>{"application/json"}));
}

TEST_F(KWebNetworkTest, AnUploadGoesInMebibytePiecesAndRetriesAFailedOne) {
    LogCapture log;
    const std::size_t mib = KWebClient::UploadChunkBytes;
    // The limit has to be above the 2.5 MiB body sent below. The listener is started again after
    // the change and gets a new port, which Url picks up.
    listener.Setting.MaxBodyBytes = 4 * mib;
    listener.StartHttpListener(0);
    std::vector<std::uint64_t> first;
    std::vector<std::uint64_t> second;
    EXPECT_TRUE(Run(KWebClient::BinaryUpload(Url("/up"), "application/x-test", KWebClient::Bytes(mib * 5 / 2, 7),
                                             [&](const Engine::WebUploadProgress& p) { first.push_back(p.bytesSent); })));
    // Progress is a running total, not the size of a piece: 1 MiB, 2 MiB, then 2.5 MiB after a
    // last piece of half a mebibyte.
    EXPECT_EQ(first, (std::vector<std::uint64_t>{mib, 2 * mib, mib * 5 / 2}));
    // Empty data: nothing written, still accepted; the first upload's handler hears of later ones.
    EXPECT_TRUE(Run(KWebClient::BinaryUpload(Url("/up"), "application/x-test", {},
                                             [&](const Engine::WebUploadProgress& p) { second.push_back(p.bytesSent); })));
    EXPECT_EQ(first.size(), 3u);
    {
        std::lock_guard lock(listener.mutex);
        // The empty upload is a real POST as well, so it adds a second entry.
        ASSERT_EQ(listener.posted.size(), 2u);
        EXPECT_EQ(listener.posted[0], std::string(mib * 5 / 2, 7));
        EXPECT_EQ(listener.contentTypes[0], "application/x-test");
    }
    EXPECT_EQ(log.Lines(LogLevel::Info), (std::vector<std::string>{"BinaryUpload Try", "BinaryUpload Complate",
                                                                   "BinaryUpload Try", "BinaryUpload Complate"}));
    log.Clear();
    // The 3 after the data is the number of retries. With /missing always answering 404, that
    // makes 1 + 3 = 4 tries, each with its own failure line.
    EXPECT_FALSE(Run(KWebClient::BinaryUpload(Url("/missing"), "a/b", {1, 2, 3}, 3, {})));
    const auto lines = log.Lines(LogLevel::Info);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "BinaryUpload Try"), 4);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("BinaryUpload Fail : "); }), 4);
}

TEST_F(KWebNetworkTest, TheApiWrappersAnswerWrongUseForAMethodThatDoesNotFit) {
    struct Record {
        int a = 1;
    };
    // Misuse comes back as an ordinary result, not as an exception: a segment list does not fit
    // Post, a map does not fit Get, and Head is refused as well.
    EXPECT_EQ(Run(KWebRequest::SendWebMessage(eWebRequestMethod::Post, "m", std::vector<std::string>{"id", "1"})),
              KWebRequest::WrongUse);
    EXPECT_EQ(Run(KWebRequest::SendWebMessage(eWebRequestMethod::Get, "m", std::map<std::string, std::string>{{"a", "1"}})),
              KWebRequest::WrongUse);
    const auto generic = Run(KWebRequest::SendWebMessageOf<int>(eWebRequestMethod::Head, "m", std::vector<std::string>{}));
    EXPECT_EQ(generic.first, KWebRequest::WrongUse);
    EXPECT_EQ(generic.second, 0);
    {
        // Nothing recorded shows that the refused Post never reached the listener.
        std::lock_guard lock(listener.mutex);
        EXPECT_TRUE(listener.posted.empty());
    }
    // The listener's reply "OK" is no API reply: the plain form fails, the generic form says why.
    const auto plain = KWebRequest::SendWebMessage(eWebRequestMethod::Get, "user/get", std::vector<std::string>{"id", "7"});
    ASSERT_TRUE(TestSupport::StepUntilDone(engine, plain));
    EXPECT_THROW(plain.Result(), KWebResponseError);
    // A POST to /fail gets 200 with the body "OK", so what is reported here is the unreadable text
    // and not an HTTP error.
    const auto engineForm = Run(KEngineWebRequest::SendWebMessageOf<int>(eWebRequestMethod::Post, "fail",
                                                                        Engine::WebForm{{"a", "1"}}, std::monostate{}));
    ASSERT_TRUE(engineForm.first.has_value());
    EXPECT_NE(engineForm.first->find("no JSON"), std::string::npos);
    EXPECT_EQ(Run(KEngineWebRequest::SendWebMessageText(eWebRequestMethod::Delete, "m", std::vector<std::string>{})), "");
    const auto misfit = KEngineWebRequest::SendWebMessageText(eWebRequestMethod::Put, "m", std::monostate{}, std::monostate{});
    // A misfit in this form ends the task at once, without a step of the engine, and the error is
    // thrown only when the result is asked for.
    ASSERT_TRUE(misfit.IsDone());
    EXPECT_THROW(misfit.Result(), KEngineWebRequestError);
}

TEST_F(KWebNetworkTest, APortInUseIsReportedAndRefused) {
    KWebListener second;
    LogCapture log;
    EXPECT_FALSE(second.StartHttpListener(listener.Port()));
    const auto lines = log.Lines(LogLevel::Info);
    // The third line has to name the port that was refused.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Server Start Fail.");
    EXPECT_EQ(lines[1], "Please check administrator rights or port numbers.");
    EXPECT_NE(lines[2].find(std::to_string(listener.Port())), std::string::npos);
    EXPECT_FALSE(second.IsRunning());
}

namespace {
// Raw sockets let the tests send malformed or unfinished requests. The caller owns the returned
// descriptor and must close it.
int ConnectTo(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return s;
}
// Reads until the server closes the connection, so a well-formed request needs Connection: close
// or this would wait on a kept-alive one. MSG_NOSIGNAL stops a server that hangs up early from
// ending the test process with SIGPIPE.
std::string Exchange(int port, const std::string& request) {
    const int s = ConnectTo(port);
    ::send(s, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(s, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<std::size_t>(n));
    ::close(s);
    return reply;
}
}  // namespace

TEST_F(KWebNetworkTest, BadRequestsAreRefusedClearlyAndTheListenerGoesOn) {
    listener.Setting.MaxBodyBytes = 1024;
    listener.Setting.ReadTimeoutSeconds = 1;
    ASSERT_TRUE(listener.StartHttpListener(0));
    struct Case {
        std::string request;
        std::string statusLine;
    };
    // The 5000-byte body is over the 1024-byte limit set above. An empty statusLine means that no
    // particular refusal is expected.
    const Case cases[] = {
        {"GARBAGE\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + std::string(5000, 'a'),
         "HTTP/1.1 413 Payload Too Large"},
        {"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(20000, 'h') + "\r\nConnection: close\r\n\r\n", ""},
    };
    for (const auto& c : cases) {
        const std::string reply = Exchange(listener.Port(), c.request);
        // An oversized header line is cut off: the reply, if any, is a refusal, never a 200.
        if (c.statusLine.empty()) EXPECT_EQ(reply.find("200 OK"), std::string::npos) << reply.substr(0, 80);
        else EXPECT_TRUE(reply.starts_with(c.statusLine)) << c.request.substr(0, 40) << " -> " << reply.substr(0, 80);
    }
    // A normal request on a new connection must still succeed after all the bad ones.
    EXPECT_TRUE(Exchange(listener.Port(), "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").starts_with("HTTP/1.1 200 OK"));
}

TEST_F(KWebNetworkTest, SlowClientsHoldTheirConnectionsWhileManyOthersAreServed) {
    // Twice the number of slow clients, so even if each of the 8 ties up a thread, 8 remain for
    // the others.
    listener.Setting.Threads = 16;
    listener.Setting.ReadTimeoutSeconds = 1;
    ASSERT_TRUE(listener.StartHttpListener(0));
    std::vector<int> slow;
    for (int i = 0; i < 8; ++i) {
        slow.push_back(ConnectTo(listener.Port()));
        // The blank line that ends the headers is missing, so the server keeps waiting for more.
        const std::string partial = "GET / HTTP/1.1\r\nHost: x\r\n";  // never finished
        ::send(slow.back(), partial.data(), partial.size(), MSG_NOSIGNAL);
    }
    std::vector<Engine::WebRequest> requests;
    // All 48 exist before the engine is stepped, so they compete with each other as well as with
    // the slow clients. Paths such as /n0 match no special case and get 200.
    for (int i = 0; i < 48; ++i) requests.push_back(Engine::WebRequest::Get(Url("/n" + std::to_string(i))));
    ASSERT_TRUE(TestSupport::StepUntil(engine, [&] {
        return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r.IsDone(); });
    }));
    for (const auto& r : requests) {
        EXPECT_EQ(r.Result(), WebResult::Success) << r.Url() << ": " << r.Error();
        EXPECT_EQ(r.Text(), "OK");
    }
    // Closed only after the checks, so the client side holds these connections open for as long as
    // the others are being served.
    for (int s : slow) ::close(s);
}
