// The counted retry and the handling of replies that cannot be read, against a scripted
// server that answers every request the same way.
#include "tests/game/server/ServerLinkFixture.h"

#include "engine/base/Log.h"
#include "tests/support/ScriptedHttpServer.h"

using namespace ServerLinkTest;
using TestSupport::RecordedRequest;
using TestSupport::ScriptedHttpServer;

namespace {

class NetworkFailureTest : public Fixture {
protected:
    void Use(ScriptedHttpServer& server) {
        NetworkManager::Configure(Settings("http://127.0.0.1:" + std::to_string(server.Port())));
    }
};

}  // namespace

TEST_F(NetworkFailureTest, AFailingRequestIsTriedSixtyOneTimesWithPausesThenGivesTheStatus) {
    ScriptedHttpServer server([](const RecordedRequest&, ScriptedHttpServer::Connection& c) {
        c.Reply(500, R"({"timestamp":"t","status":500,"error":"Internal","path":"/api/game/userInfo"})", "application/json");
    });
    Use(server);
    std::string status;
    bool succeeded = false;
    Engine::LogCapture log;
    NetworkManager::Instance()->StartRoutine(NetworkManager::GameConnect(
        "game/userInfo", Engine::WebForm{{"gameNo", "17"}}, [&](const std::string&) { succeeded = true; },
        [&](const std::string& s) { status = s; }));
    ASSERT_TRUE(StepUntil([&] { return !status.empty(); }));
    EXPECT_EQ(status, "500");
    EXPECT_FALSE(succeeded) << "an HTTP 500 with a JSON body is a failure";
    EXPECT_EQ(server.Requests().size(), static_cast<std::size_t>(NetworkManager::MaxAttempts));
    EXPECT_EQ(server.Requests().front().target, "/api/game/userInfo");
    EXPECT_EQ(server.Requests().front().body, "gameNo=17");
    EXPECT_TRUE(log.ContainsFragment(Engine::LogLevel::Warning, "61번 모두 실패했습니다"));
}

TEST_F(NetworkFailureTest, RepliesThatCannotBeReadAreLoggedAndTheSessionGoesOn) {
    struct Case {
        const char* path;
        const char* body;
        const char* logged;
    };
    const Case cases[] = {
        {"game/login", "not json", "game/login 응답을 읽을 수 없습니다"},
        {"game/userInfo", R"({"code":1,"data":{"userNo":5,"uuid":"u","isGuest":false},"startTime":"9시","endTime":"15:00"})",
         "game/userInfo 응답을 처리하지 못했습니다"},
        {"game/userInfo", R"({"code":1,"data":{"userNo":5,"uuid":"u","isGuest":"maybe"}})", "\"isGuest\" is not a boolean"},
    };
    for (const Case& c : cases) {
        ScriptedHttpServer server([&](const RecordedRequest&, ScriptedHttpServer::Connection& conn) {
            conn.Reply(200, c.body, "application/json");
        });
        NetworkManager::ResetSession();
        Use(server);
        MakePanel("pupil1", "x");
        Engine::LogCapture log;
        if (std::string(c.path) == "game/login") NetworkManager::AndroidLogin(false);
        else NetworkManager::Login();
        ASSERT_TRUE(StepUntil([&] { return log.ContainsFragment(Engine::LogLevel::Error, c.logged); })) << c.body;
        engine.Step();
        EXPECT_FALSE(NetworkManager::isLoginning) << "the login buttons work again after an unreadable reply";
        // Requests still under way (the session report) end with the transport, before the
        // server that would wait for them goes.
        engine.Web().SetTransport(std::make_unique<Backends::CurlWebTransport>());
    }
    // The bad closing time left the later steps undone but the session itself was taken.
    EXPECT_TRUE(NetworkManager::isLogin);
    EXPECT_EQ(NetworkManager::userNo, "5");
}
