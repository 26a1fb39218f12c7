// The engine's web requests without a network: the form and multipart encodings, requests
// failing at once with no backend, and the system's hand-over to a transport (a scripted one
// here) with completion on the frame, callbacks, routines, aborts and a replaced backend.
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Routine.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

using namespace Engine;

namespace {

// Drives web requests through the engine with a scripted transport in place of a network. Starting
// a request hands its spec and a done callback to the transport, which records them in a map owned
// by the fixture; the test queues a response, and the next engine step polls the transport, which
// calls done and so completes the request. Install has to run before a request is made, or the
// request fails on the spot. The encoding tests need no engine and compare exact bytes.
struct EncodingCase {
    std::vector<std::pair<std::string, std::string>> fields;
    std::string encoded;
};

TEST(WebFormTest, EncodesFieldsInOrderWithTheFormEscapes) {
    // Repeated names are kept and nothing is sorted. An empty value still writes its equals sign.
    // A space becomes +, so a literal + has to become %2B to stay distinct. Unlike ordinary URL
    // escaping, this form leaves * alone and escapes ~.
    const EncodingCase cases[] = {
        {{}, ""},
        {{{"gameNo", "17"}, {"uuid", ""}}, "gameNo=17&uuid="},
        {{{"b", "2"}, {"a", "1"}, {"b", "3"}}, "b=2&a=1&b=3"},
        {{{"q", "a b&c=d+e"}}, "q=a+b%26c%3Dd%2Be"},
        {{{"safe", "AZaz09*-._"}, {"unsafe", "~!/?#%\r\n"}}, "safe=AZaz09*-._&unsafe=%7E%21%2F%3F%23%25%0D%0A"},
        // UTF-8 bytes of 공룡 (dinosaur), each byte escaped.
        {{{"이름", "공룡"}}, "%EC%9D%B4%EB%A6%84=%EA%B3%B5%EB%A3%A1"},
    };
    for (const auto& c : cases) {
        WebForm form;
        for (const auto& [name, value] : c.fields) form.Add(name, value);
        EXPECT_EQ(form.Encode(), c.encoded);
    }
}

TEST(WebMultipartTest, SectionsInOrderWithEscapedNamesAndAClosingBoundary) {
    // The four values are name, data, file name and content type. The binary data is built with an
    // explicit length because its first byte is zero and would end a C string. A section with a
    // file name but no type falls back to application/octet-stream, while a plain field gets no
    // type header.
    const std::vector<MultipartSection> sections = {
        {"field", "value", "", ""},
        {"upload", std::string("\x00\x01", 2), "a\"b.bin", ""},
        {"json", "{}", "", "application/json"},
    };
    // The boundary is passed in so that the whole body can be compared literally.
    const std::string body = WebRequest::MultipartBody(sections, "XYZ");
    EXPECT_EQ(body,
              "--XYZ\r\nContent-Disposition: form-data; name=\"field\"\r\n\r\nvalue\r\n"
              "--XYZ\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"a%22b.bin\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\n" +
                  std::string("\x00\x01", 2) +
                  "\r\n"
                  "--XYZ\r\nContent-Disposition: form-data; name=\"json\"\r\nContent-Type: application/json\r\n\r\n{}\r\n"
                  "--XYZ--\r\n");
}

// Records what it is given and finishes requests when the test says so, inside Poll.
class ScriptedTransport final : public WebTransport {
public:
    struct Begun {
        WebRequestSpec requestSpec;
        std::function<void(WebResponse)> done;
    };
    // Both containers belong to the fixture, so the record can still be read after the transport
    // has been replaced, as the abort test does.
    std::map<std::uint64_t, Begun>* begun;
    std::vector<std::uint64_t>* aborted;
    // Responses queued by the test, by request id, waiting for the next Poll.
    std::vector<std::pair<std::uint64_t, WebResponse>> toFinish;

    ScriptedTransport(std::map<std::uint64_t, Begun>* b, std::vector<std::uint64_t>* a) : begun(b), aborted(a) {}
    std::string Name() const override { return "scripted"; }
    // Stores a copy of the spec and holds on to done without calling it, which leaves the request
    // in flight until Poll.
    void Begin(std::uint64_t id, const WebRequestSpec& requestSpec, std::function<void(WebResponse)> done) override {
        (*begun)[id] = {requestSpec, std::move(done)};
    }
    // Drops done uncalled: the web system completes an aborted request by itself, and the
    // transport only has to forget it.
    void Abort(std::uint64_t id) override {
        aborted->push_back(id);
        begun->erase(id);
    }
    void Poll() override {
        // The list is moved out first, so a response queued while done runs waits for the next
        // Poll and cannot disturb this loop.
        auto finishing = std::move(toFinish);
        toFinish.clear();
        for (auto& [id, response] : finishing) {
            auto it = begun->find(id);
            // The request was aborted after its response was queued.
            if (it == begun->end()) continue;
            // done is taken out and its entry erased before the call, because done may lead to new
            // requests or aborts that change the map.
            auto done = std::move(it->second.done);
            begun->erase(it);
            done(std::move(response));
        }
    }
};

// Exists only to give a routine a component to run on.
class Host : public Behaviour {};

// The coroutine keeps references to the caller's variables, so they must outlive it. resumed is
// set after the reply is stored, so once it is true, seen is complete.
Routine AwaitReply(WebResponse& seen, bool& resumed) {
    seen = co_await WebRequest::Get("http://school.example/ping");
    resumed = true;
}

class WebRequestsTest : public ::testing::Test {
protected:
    void Install() {
        // The raw pointer is taken before ownership moves to the engine, and is usable only while
        // the engine keeps this transport.
        auto transport = std::make_unique<ScriptedTransport>(&begun, &aborted);
        scripted = transport.get();
        engine.Web().SetTransport(std::move(transport));
    }
    // Answers the request with the lowest id, as the map is ordered by id. At least one request
    // must be in flight, since begin() is dereferenced.
    void FinishNext(WebResponse response) { scripted->toFinish.emplace_back(begun.begin()->first, std::move(response)); }

    Engine::Engine engine;
    std::map<std::uint64_t, ScriptedTransport::Begun> begun;
    std::vector<std::uint64_t> aborted;
    ScriptedTransport* scripted = nullptr;
};

}  // namespace

TEST_F(WebRequestsTest, WithNoBackendEveryKindFailsAtOnceAsAConnectionError) {
    const WebRequest requests[] = {
        WebRequest::Get("https://school.invalid/a"),
        WebRequest::PostForm("https://school.invalid/api/game/login", WebForm{{"gameNo", "17"}}),
        WebRequest::Put("https://school.invalid/b", "x"),
        WebRequest::PostMultipart("https://school.invalid/c", {{"f", "v", "", ""}}),
        WebRequest::Delete("https://school.invalid/d"),
    };
    for (const auto& request : requests) {
        ASSERT_TRUE(request.IsDone()) << request.Url();
        EXPECT_EQ(request.Result(), WebResult::ConnectionError);
        EXPECT_EQ(request.Status(), 0);
        EXPECT_NE(request.Error().find("No web backend is installed"), std::string::npos) << request.Error();
        EXPECT_NE(request.Error().find(request.Url()), std::string::npos) << request.Error();
        // InProgress cannot be a final result, so it would show a callback that never ran. On a
        // request already done, OnCompleted calls back before it returns.
        WebResult seen = WebResult::InProgress;
        request.OnCompleted([&](const WebResponse& r) { seen = r.result; });
        EXPECT_EQ(seen, WebResult::ConnectionError);
    }
}

TEST(WebRequestNoEngineTest, WithNoSystemRunningARequestFailsAtOnce) {
    const WebRequest request = WebRequest::Get("http://127.0.0.1:1/");
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(request.Result(), WebResult::ConnectionError);
    EXPECT_NE(request.Error().find("No web request system is running"), std::string::npos);
}

TEST_F(WebRequestsTest, AFormPostReachesTheBackendAndFinishesOnAFrameWithItsCallbacks) {
    Install();
    engine.Web().SetDefaultCaFile("/tmp/school-ca.pem");
    WebForm form;
    form.Add("userNo", "5").Add("gameNo", "17").Add("grade", "0");
    WebRequestOptions options;
    options.timeoutSeconds = 7.5;
    const WebRequest request = WebRequest::PostForm("https://school.example/api/game/prog/save", form, options);
    // The request reaches the transport during PostForm itself, before any step.
    ASSERT_EQ(begun.size(), 1u);
    // This refers into the map entry, which Poll erases, so it must be read before the step that
    // finishes the request.
    const WebRequestSpec& requestSpec = begun.begin()->second.requestSpec;
    EXPECT_EQ(requestSpec.method, WebMethod::Post);
    EXPECT_EQ(requestSpec.body, "userNo=5&gameNo=17&grade=0");
    EXPECT_EQ(requestSpec.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(requestSpec.options.timeoutSeconds, 7.5);
    // The options passed in name no CA file, so the system's default fills the gap.
    EXPECT_EQ(requestSpec.options.caFile, "/tmp/school-ca.pem");

    std::vector<std::string> order;
    request.OnCompleted([&](const WebResponse& r) { order.push_back("first " + r.text); });
    // Throws between two other callbacks to show that the later one still runs and the error ends
    // up in the log.
    request.OnCompleted([&](const WebResponse&) { throw std::runtime_error("callback bug"); });
    request.OnCompleted([&](const WebResponse& r) { order.push_back("third " + std::to_string(r.status)); });
    engine.Step();
    EXPECT_FALSE(request.IsDone());
    EXPECT_EQ(engine.Web().InFlight(), 1u);

    // A reply with an error status is a ProtocolError and keeps its status and body; a
    // ConnectionError has status 0.
    FinishNext({WebResult::ProtocolError, 500, {{"Content-Type", "application/json"}}, "{\"status\":500}", "HTTP status 500"});
    LogCapture log;
    engine.Step();
    ASSERT_TRUE(request.IsDone());
    EXPECT_EQ(request.Result(), WebResult::ProtocolError);
    EXPECT_EQ(request.Response().Header("content-type"), "application/json");
    EXPECT_EQ(order, (std::vector<std::string>{"first {\"status\":500}", "third 500"}));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "callback bug"));
    EXPECT_EQ(engine.Web().InFlight(), 0u);
}

TEST_F(WebRequestsTest, ARoutineAwaitsTheReply) {
    Install();
    Host* host = Node::Create("net")->AddComponent<Host>();
    WebResponse seen;
    bool resumed = false;
    host->StartRoutine(AwaitReply(seen, resumed));
    engine.Step();
    EXPECT_FALSE(resumed);
    FinishNext({WebResult::Success, 200, {}, "pong", ""});
    // Resuming may take more than one step, and the bound keeps a routine that never resumes from
    // hanging the test.
    for (int i = 0; i < 3 && !resumed; ++i) engine.Step();
    EXPECT_TRUE(resumed);
    EXPECT_EQ(seen.result, WebResult::Success);
    EXPECT_EQ(seen.text, "pong");
}

TEST_F(WebRequestsTest, AbortAndAReplacedBackendEndRequestsAsConnectionErrors) {
    Install();
    const WebRequest first = WebRequest::Get("http://school.example/1");
    const WebRequest second = WebRequest::Get("http://school.example/2");
    first.Abort();
    EXPECT_TRUE(first.IsDone());
    EXPECT_EQ(first.Result(), WebResult::ConnectionError);
    EXPECT_NE(first.Error().find("aborted"), std::string::npos);
    EXPECT_EQ(aborted.size(), 1u);
    first.Abort();  // harmless when done
    // The count stays at 1: the second abort does not reach the transport.
    EXPECT_EQ(aborted.size(), 1u);

    // Removing the transport aborts what it still held, which brings the count to 2, and ends the
    // request without a step.
    engine.Web().SetTransport(nullptr);
    EXPECT_TRUE(second.IsDone());
    EXPECT_EQ(second.Result(), WebResult::ConnectionError);
    EXPECT_NE(second.Error().find("stopped"), std::string::npos);
    EXPECT_EQ(aborted.size(), 2u);
    EXPECT_EQ(engine.Web().TransportName(), "none");
}

TEST_F(WebRequestsTest, ACallbackMaySendTheNextRequestAtOnce) {
    Install();
    int attempts = 0;
    std::function<void()> send = [&] {
        ++attempts;
        // The request handle is a temporary that is gone after this statement, yet the request
        // carries on and its callback runs. The lambda captures send and attempts by reference, so
        // both must outlive the last reply.
        WebRequest::Get("http://school.example/retry").OnCompleted([&](const WebResponse& r) {
            if (r.result != WebResult::Success && attempts < 3) send();
        });
    };
    send();
    // Each round answers one attempt, and its callback must have begun the next one before
    // FinishNext looks for it. Attempts go 1, 2, 3, and the third failure sends nothing more.
    for (int i = 0; i < 3; ++i) {
        FinishNext({WebResult::ConnectionError, 0, {}, "", "refused"});
        engine.Step();
    }
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(engine.Web().InFlight(), 0u);
}

TEST_F(WebRequestsTest, ARequestFromAnotherThreadIsRefusedNotSent) {
    Install();
    WebRequest fromWorker;
    std::thread worker([&] { fromWorker = WebRequest::Get("http://school.example/off-thread"); });
    // Joining before the reads below makes the worker's assignment visible here without a data
    // race.
    worker.join();
    EXPECT_TRUE(fromWorker.IsDone());
    EXPECT_EQ(fromWorker.Result(), WebResult::ConnectionError);
    EXPECT_NE(fromWorker.Error().find("from the main thread"), std::string::npos) << fromWorker.Error();
    EXPECT_TRUE(begun.empty());
}
