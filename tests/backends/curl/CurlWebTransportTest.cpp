// The engine's web requests on the curl backend against servers started by the test on
// loopback: a form POST and the other methods as the server receives them, each way a
// request can fail, uploads in pieces with progress, and HTTPS with a self-signed
// certificate trusted through the extra CA file only.
#include "backends/curl/CurlWebTransport.h"
#include "engine/Engine.h"
#include "engine/net/WebRequest.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/StepFrames.h"
#include "tests/support/SelfSignedCertificate.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <fstream>

using namespace Engine;
using TestSupport::RecordedRequest;
using TestSupport::ScriptedHttpServer;

namespace {

// Options with one field changed (designated initialisers warn about the rest here).
template <class F>
WebRequestOptions With(F change) {
    // Starts from the defaults and hands them to the callable by reference, so a case states just
    // the fields it changes and keeps the defaults for the rest.
    WebRequestOptions options;
    change(options);
    return options;
}

// Gives each test a fresh engine with the curl transport already installed, so requests made in
// the test body go through curl. Finish then drives that engine until a request ends.
class CurlWebTransportTest : public ::testing::Test {
protected:
    CurlWebTransportTest() { engine.Web().SetTransport(std::make_unique<Backends::CurlWebTransport>()); }

    // Steps the engine's frames until the request reports that it is done, then returns its
    // response. EXPECT is used because gtest's ASSERT macros can't return from a function with a
    // value; a request that never ends is recorded with its URL and the caller's own checks still
    // run.
    WebResponse Finish(const WebRequest& request) {
        EXPECT_TRUE(TestSupport::StepUntil(engine, [&] { return request.IsDone(); })) << request.Url();
        return request.Response();
    }

    Engine::Engine engine;
};

}  // namespace

TEST_F(CurlWebTransportTest, AFormPostArrivesInOrderAndItsReplyIsKept) {
    ScriptedHttpServer server([](const RecordedRequest&, ScriptedHttpServer::Connection& c) {
        // The Content-Length of 20 is the exact size of the JSON body, so the client can tell that
        // the reply is complete.
        c.Send("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nX-Trace: 7\r\n"
               "Content-Length: 20\r\nConnection: close\r\n\r\n{\"code\":1,\"data\":{}}");
    });
    WebForm form;
    // The values hold a space, Korean letters, an ampersand and an equals sign, which a form body
    // can't carry as they are.
    form.Add("gameNo", "17").Add("loginId", "공룡 1").Add("loginPw", "a&b=c");
    const WebResponse reply = Finish(WebRequest::PostForm(server.Url("/api/game/login"), form));
    EXPECT_EQ(reply.result, WebResult::Success) << reply.error;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.text, "{\"code\":1,\"data\":{}}");
    // The server sent X-Trace, so this also shows that the lookup ignores case.
    EXPECT_EQ(reply.Header("x-trace"), "7");
    EXPECT_TRUE(reply.error.empty());

    const auto requests = server.Requests();
    // Stops the test here if the count is wrong, since the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api/game/login");
    EXPECT_EQ(requests[0].headers.at("content-type"), "application/x-www-form-urlencoded");
    // The fields keep the order in which they were added. The space becomes +, each Korean letter
    // becomes its three UTF-8 bytes in percent form, and & and = become %26 and %3D so that
    // "a&b=c" stays one value.
    EXPECT_EQ(requests[0].body, "gameNo=17&loginId=%EA%B3%B5%EB%A3%A1+1&loginPw=a%26b%3Dc");
}

TEST_F(CurlWebTransportTest, EachMethodReachesTheServerWithItsBody) {
    ScriptedHttpServer server([](const RecordedRequest& r, ScriptedHttpServer::Connection& c) {
        // Echoes method and body, so each reply can be checked against its own case: the PUT case
        // gets back "PUT " followed by its three bytes.
        c.Reply(200, r.method + " " + r.body);
    });
    struct Case {
        WebRequest request;
        std::string method;
        std::string body;
        // Compared with the whole header below, not just its start. Empty stands for a request
        // without a Content-Type, as for GET and DELETE here.
        std::string contentTypeStart;
    };
    // The length is given because the first byte is NUL; without it the string would be built
    // empty.
    const std::string binary("\x00\xff\x10", 3);
    Case cases[] = {
        {WebRequest::Get(server.Url("/g")), "GET", "", ""},
        {WebRequest::Put(server.Url("/p"), binary), "PUT", binary, "application/octet-stream"},
        {WebRequest::Post(server.Url("/j"), "{\"a\":1}", "application/json"), "POST", "{\"a\":1}", "application/json"},
        {WebRequest::Delete(server.Url("/d")), "DELETE", "", ""},
        {WebRequest::PostMultipart(server.Url("/m"), {{"f", "v", "", ""}}, "BOUNDARY", WebRequestOptions()), "POST",
         WebRequest::MultipartBody({{"f", "v", "", ""}}, "BOUNDARY"), "multipart/form-data; boundary=BOUNDARY"},
    };
    for (auto& c : cases) {
        const WebResponse reply = Finish(c.request);
        EXPECT_EQ(reply.result, WebResult::Success) << c.method << ": " << reply.error;
        EXPECT_EQ(reply.text, c.method + " " + c.body);
    }
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), std::size(cases));
    for (const auto& r : requests) {
        // The requests are made together above, so their order at the server isn't relied on and
        // each is matched to its case by path. The result is dereferenced directly, so a target
        // has to belong to a case, and a new case needs a path ending of its own because the first
        // match is taken.
        const auto& c = *std::find_if(std::begin(cases), std::end(cases),
                                      [&](const Case& k) { return k.request.Url().ends_with(r.target); });
        EXPECT_EQ(r.method, c.method);
        const auto type = r.headers.find("content-type");
        EXPECT_EQ(type == r.headers.end() ? "" : type->second, c.contentTypeStart) << c.method;
    }
}

TEST_F(CurlWebTransportTest, EachWayARequestFailsIsClassified) {
    ScriptedHttpServer server([](const RecordedRequest& r, ScriptedHttpServer::Connection& c) {
        if (r.target == "/500") {
            c.Reply(500, "{\"timestamp\":\"t\",\"status\":500,\"error\":\"x\",\"path\":\"/500\"}", "application/json");
        } else if (r.target == "/404") {
            c.Reply(404, "missing");
        } else if (r.target == "/reset") {
            // Promises 1000 bytes but sends 15 before the reset. The status line has already
            // arrived, which is why this case expects a connection error together with status 200.
            c.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly part of it");
            c.Reset();
        } else if (r.target == "/slow") {
            // No status line is sent, so the request ends through its own 0.3 second timeout and
            // the status stays 0.
            c.Stall();
        } else if (r.target == "/big") {
            c.Reply(200, std::string(5000, 'x'));
        } else if (r.target == "/garbled") {
            // The nine bytes match the Content-Length, so the transfer itself completes and the
            // failure comes from decoding the body as gzip.
            c.Send("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot gzip!");
        }
    });
    const std::string refused = "http://127.0.0.1:" + std::to_string(ScriptedHttpServer::ClosedPort()) + "/";
    struct Case {
        std::string url;
        WebRequestOptions options;
        WebResult result;
        long status;
        std::string textOrError;  // the reply text for protocol errors, part of the error otherwise
    };
    // Fragments such as "onnect" and "rotocol" leave out the first letter so that either case
    // matches. An empty fragment is found in any string, so those cases rely on the separate check
    // that the error isn't empty.
    const Case cases[] = {
        {refused, {}, WebResult::ConnectionError, 0, "onnect"},
        {server.Url("/reset"), {}, WebResult::ConnectionError, 200, ""},
        {server.Url("/slow"), With([](auto& o) { o.timeoutSeconds = 0.3; }), WebResult::ConnectionError, 0, "timed out"},
        {server.Url("/500"), {}, WebResult::ProtocolError, 500,
         "{\"timestamp\":\"t\",\"status\":500,\"error\":\"x\",\"path\":\"/500\"}"},
        {server.Url("/404"), {}, WebResult::ProtocolError, 404, "missing"},
        {server.Url("/big"), With([](auto& o) { o.maxReplyBytes = 4096; }), WebResult::DataProcessingError, 200, "larger than 4096 bytes"},
        {server.Url("/garbled"), {}, WebResult::DataProcessingError, 200, ""},
        {"gopher://127.0.0.1/", {}, WebResult::ConnectionError, 0, "rotocol"},
    };
    for (const auto& c : cases) {
        const WebResponse reply = Finish(WebRequest::Get(c.url, c.options));
        EXPECT_EQ(reply.result, c.result) << c.url << ": " << WebResultName(reply.result) << " " << reply.error;
        EXPECT_EQ(reply.status, c.status) << c.url;
        EXPECT_FALSE(reply.error.empty()) << c.url;
        // A reply with an error status is still a whole reply: its body is kept as text and the
        // error holds just the status. The other failures are told apart by their error message.
        if (c.result == WebResult::ProtocolError) {
            EXPECT_EQ(reply.text, c.textOrError) << c.url;
            EXPECT_EQ(reply.error, "HTTP status " + std::to_string(c.status));
        } else {
            EXPECT_NE(reply.error.find(c.textOrError), std::string::npos) << c.url << ": " << reply.error;
        }
    }
}

TEST_F(CurlWebTransportTest, AnUploadInPiecesReportsEachPieceAndArrivesWhole) {
    ScriptedHttpServer server([](const RecordedRequest& r, ScriptedHttpServer::Connection& c) {
        c.Reply(200, std::to_string(r.body.size()));
    });
    const std::size_t mib = 1 << 20;
    // Two and a half pieces of 1 MiB, 2621440 bytes, so the last piece is shorter than the others.
    std::string data(mib * 5 / 2, '\0');
    // Since 7 is odd, the pattern runs through all 256 byte values, including NUL and line breaks.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    // Filled by the progress callback through a reference, so it must outlive the request.
    std::vector<WebUploadProgress> reports;
    const WebRequest request = WebRequest::Post(
        server.Url("/upload"), data, "application/octet-stream",
        With([&](auto& o) {
            o.uploadChunkBytes = mib;
            o.onUploadProgress = [&](const WebUploadProgress& p) { reports.push_back(p); };
        }));
    const WebResponse reply = Finish(request);
    ASSERT_EQ(reply.result, WebResult::Success) << reply.error;
    EXPECT_EQ(reply.text, std::to_string(data.size()));
    // The loop below indexes three reports, so any other count ends the test here.
    ASSERT_EQ(reports.size(), 3u);
    const std::uint64_t sent[] = {mib, 2 * mib, data.size()};
    // 1 MiB of 2.5 MiB is 40 percent, 2 MiB is 80, and the final half piece brings it to 100.
    const int percent[] = {40, 80, 100};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reports[i].bytesSent, sent[i]);
        EXPECT_EQ(reports[i].bytesToSend, data.size());
        EXPECT_EQ(reports[i].percent, percent[i]);
    }
    EXPECT_EQ(server.Requests().at(0).body, data);
}

TEST_F(CurlWebTransportTest, HeadersWithLineBreaksAreRefusedBeforeSending) {
    const WebRequest request =
        WebRequest::Get("http://127.0.0.1:1/", With([](auto& o) { o.headers = {{"X-Name", "a\r\nInjected: yes"}}; }));
    // Checked without stepping the engine: the request must already be done when Get returns, and
    // its error must name the header at fault. Sent as it is, the line break in the value would
    // begin a second header line.
    ASSERT_TRUE(request.IsDone());
    EXPECT_EQ(request.Result(), WebResult::ConnectionError);
    EXPECT_NE(request.Error().find("X-Name"), std::string::npos);
}

namespace {

// A self-signed certificate for 127.0.0.1 made once for the HTTPS tests.
class CurlHttpsTest : public CurlWebTransportTest {
protected:
    // Shared through a static pointer because gtest builds a new fixture object for each test,
    // while this runs once for the suite.
    static void SetUpTestSuite() { tls = new TestSupport::SelfSignedCertificate(); }
    static void TearDownTestSuite() {
        delete tls;
        tls = nullptr;
    }
    // Brings the server up in a fixed order: certificate, handler, port, listening thread, then a
    // wait until it is running, so that a test body can connect at once.
    void SetUp() override {
        ASSERT_TRUE(tls->Made());
        server = std::make_unique<httplib::SSLServer>(tls->CertificateFile().c_str(), tls->KeyFile().c_str());
        ASSERT_TRUE(server->is_valid());
        server->Post("/api/game/userInfo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("{\"code\":1,\"uuid\":\"" + req.get_param_value("uuid") + "\"}", "application/json");
        });
        // Binding comes before the thread starts, so the port the system picked is known by the
        // time Url() is used.
        port = server->bind_to_any_port("127.0.0.1");
        // The listen call blocks until the server is stopped, so it needs its own thread.
        thread = std::thread([this] { server->listen_after_bind(); });
        ASSERT_TRUE(TestSupport::StepUntil(engine, [&] { return server->is_running(); }));
    }
    void TearDown() override {
        // The client's pooled connections close first, so the server has no kept-alive reader to wait for.
        engine.Web().SetTransport(nullptr);
        server->stop();
        // Returns once stop() has ended the listen call. It must come before the fixture is
        // destroyed, because the thread uses the server and destroying a joinable std::thread ends
        // the program.
        thread.join();
    }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port) + "/api/game/userInfo"; }

    static inline TestSupport::SelfSignedCertificate* tls = nullptr;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;
};

}  // namespace

TEST_F(CurlHttpsTest, TheSelfSignedCertificateIsTrustedOnlyThroughTheExtraCaFile) {
    const WebForm form{{"gameNo", "17"}, {"uuid", "abc"}};
    struct Case {
        std::string requestCaFile;
        std::string defaultCaFile;
        WebResult result;
        std::string errorFragment;
    };
    // The cases cover no extra CA, one set on the request, one set as the engine's default, a path
    // with no file, and a file that can be read but holds a key instead of a certificate. The last
    // two must fail with different messages.
    const Case cases[] = {
        {"", "", WebResult::ConnectionError, "certificate"},
        {tls->CertificateFile(), "", WebResult::Success, ""},
        {"", tls->CertificateFile(), WebResult::Success, ""},
        {tls->Path("missing.pem"), "", WebResult::ConnectionError, "missing.pem could not be read"},
        {tls->KeyFile(), "", WebResult::ConnectionError, "holds no PEM certificate"},
    };
    for (const auto& c : cases) {
        // Set for each case, including the empty ones, so a default from an earlier case doesn't
        // carry over; it comes before the request is made.
        engine.Web().SetDefaultCaFile(c.defaultCaFile);
        const WebResponse reply = Finish(WebRequest::PostForm(Url(), form, With([&](auto& o) {
            o.timeoutSeconds = 10;
            o.caFile = c.requestCaFile;
        })));
        EXPECT_EQ(reply.result, c.result) << c.requestCaFile << "|" << c.defaultCaFile << ": " << reply.error;
        // The handler puts the posted uuid into its reply, so "abc" coming back shows that the
        // form arrived over HTTPS.
        if (c.result == WebResult::Success) EXPECT_EQ(reply.text, "{\"code\":1,\"uuid\":\"abc\"}");
        else EXPECT_NE(reply.error.find(c.errorFragment), std::string::npos) << reply.error;
    }
}
