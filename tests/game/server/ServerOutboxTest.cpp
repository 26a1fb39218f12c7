// Saves that cannot reach the school service wait in the outbox on disk: through a service
// that is down and then up, through a restart of the game, merged without lowering a star,
// and a damaged outbox file set aside rather than emptied.
#include "tests/game/server/ServerLinkFixture.h"

#include "engine/base/Log.h"
#include "tests/support/ScriptedHttpServer.h"

#include <filesystem>
#include <fstream>

using namespace ServerLinkTest;

namespace {

class ServerOutboxTest : public Fixture {
protected:
    std::string ServiceUrl() const { return "https://127.0.0.1:" + std::to_string(school.service->HttpsPort()); }

    void SignIn() {
        MakePanel("pupil1", "sky-1234");
        NetworkManager::AndroidLogin(false);
        ASSERT_TRUE(StepUntil([] { return !NetworkManager::uuid.empty(); }));
        NetworkManager::Login();
        ASSERT_TRUE(StepUntil([] { return NetworkManager::isLogin; }));
        userNo = school.UserNo(NetworkManager::uuid);
    }
    // Points the link at another address, keeping the session and the outbox on disk.
    void PointAt(const std::string& url) {
        NetworkManager::Configure(Settings(url));
        NetworkManager::Outbox();
    }

    std::int64_t userNo = 0;
};

}  // namespace

TEST_F(ServerOutboxTest, SavesWaitWhileTheServiceIsDownAndArriveWhenItIsBack) {
    SignIn();
    PointAt("http://127.0.0.1:" + std::to_string(TestSupport::ScriptedHttpServer::ClosedPort()));
    NetworkManager::StageClear(0, 2, 3);
    auto* stars = Engine::Node::Create("Stars")->AddComponent<StarDataManager>();
    stars->CheckNewRecord(0, 1, 4, 3);
    engine.RunFrames(60);
    ASSERT_EQ(NetworkManager::Outbox().Entries().size(), 2u) << "nothing is dropped while nobody answers";
    EXPECT_GT(NetworkManager::Outbox().Entries()[0].attempts, 1);
    EXPECT_TRUE(std::filesystem::exists(NetworkManager::Outbox().FilePath()));

    PointAt(ServiceUrl());
    ASSERT_TRUE(StepUntil([] { return NetworkManager::Outbox().Entries().empty(); }));
    const auto progress = school.database->LastProgress(userNo);
    EXPECT_EQ(progress.stage, 2);
    EXPECT_EQ(progress.level, 3);
    bool found = false;
    for (const auto& s : school.database->Stars(userNo)) found |= s.stage == 2 && s.level == 5 && s.stars == 3;
    EXPECT_TRUE(found);
}

TEST_F(ServerOutboxTest, ARestartedGameSendsWhatTheLastRunLeft) {
    SignIn();
    PointAt("http://127.0.0.1:" + std::to_string(TestSupport::ScriptedHttpServer::ClosedPort()));
    NetworkManager::StageClear(0, 4, 1);
    engine.RunFrames(5);

    // The game ends; the next run reads the outbox at start and sends it.
    const std::string session = NetworkManager::uuid;
    const auto number = NetworkManager::userNo;
    NetworkManager::ResetSession();
    Engine::Object::DestroyImmediate(NetworkManager::Instance()->GetNode());
    NetworkManager::Configure(Settings(ServiceUrl()));
    NetworkManager::uuid = session;
    NetworkManager::userNo = number;
    NetworkManager::Instance();
    ASSERT_TRUE(StepUntil([] { return NetworkManager::Outbox().Entries().empty(); }));
    EXPECT_EQ(school.database->LastProgress(userNo).stage, 4);
}

TEST_F(ServerOutboxTest, WaitingStarRecordsMergeLevelByLevelWithTheBest) {
    ServerOutbox outbox(outboxFolder.Path().string());
    outbox.AddStars("s1", "7", nlohmann::json::parse(R"({"grade1":{"stage1":[3,1,0,0,0]}})"));
    outbox.AddStars("s1", "7", nlohmann::json::parse(R"({"grade1":{"stage1":[2,2,0,0,0],"stage3":[1,0,0,0,0]}})"));
    ASSERT_EQ(outbox.Entries().size(), 1u);
    EXPECT_EQ(outbox.Entries()[0].starRecord,
              nlohmann::json::parse(R"({"grade1":{"stage1":[3,2,0,0,0],"stage3":[1,0,0,0,0]}})"));
    outbox.AddStars("s2", "8", nlohmann::json::parse(R"({"grade1":{"stage1":[1,0,0,0,0]}})"));
    EXPECT_EQ(outbox.Entries().size(), 2u) << "another pupil's record waits apart";

    ServerOutbox reread(outboxFolder.Path().string());
    reread.Load();
    ASSERT_EQ(reread.Entries().size(), 2u);
    EXPECT_EQ(reread.Entries()[0].starRecord, outbox.Entries()[0].starRecord);
}

TEST_F(ServerOutboxTest, ADamagedOutboxIsSetAsideAndTheGameStarts) {
    std::filesystem::create_directories(outboxFolder.Path());
    const auto file = outboxFolder.Path() / ServerOutbox::FileName;
    for (const char* damage : {"{\"version\":1,\"entries\":[{\"id\":", "[1,2,3]", "{\"version\":1,\"entries\":[{\"id\":1}]}"}) {
        std::ofstream(file) << damage;
        Engine::LogCapture log;
        ServerOutbox outbox(outboxFolder.Path().string());
        outbox.Load();
        EXPECT_TRUE(outbox.Entries().empty()) << damage;
        EXPECT_FALSE(std::filesystem::exists(file)) << damage;
        EXPECT_TRUE(log.ContainsFragment(Engine::LogLevel::Warning, "was set aside as outbox.json.damaged-")) << damage;
        std::size_t aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(outboxFolder.Path()))
            aside += entry.path().filename().string().rfind("outbox.json.damaged-", 0) == 0 ? 1 : 0;
        EXPECT_GE(aside, 1u) << "the damaged file is kept for a person to look at";
    }
}

TEST_F(ServerOutboxTest, AHungServiceTimesOutAndTheSaveWaits) {
    SignIn();
    TestSupport::ScriptedHttpServer hung([](const TestSupport::RecordedRequest&, TestSupport::ScriptedHttpServer::Connection& c) {
        c.Stall();
    });
    auto settings = Settings("http://127.0.0.1:" + std::to_string(hung.Port()));
    settings.requestTimeoutSeconds = 0.3;
    NetworkManager::Configure(settings);
    NetworkManager::StageClear(0, 1, 2);
    ASSERT_TRUE(StepUntil([] {
        const auto& e = NetworkManager::Outbox().Entries();
        return !e.empty() && e[0].attempts >= 1;
    })) << "the request ended by its time-out rather than hanging";
    EXPECT_EQ(NetworkManager::Outbox().Entries().size(), 1u);
    // Requests still under way end with the transport, before the server that holds them goes.
    engine.Web().SetTransport(std::make_unique<Backends::CurlWebTransport>());
}

TEST_F(ServerOutboxTest, ASaveRefusedForWantOfASessionWaitsForItsPupilToSignInAgain) {
    SignIn();
    const std::string pupil = *NetworkManager::userNo;
    // The session ends (another pupil takes the tablet): the service refuses the save.
    ASSERT_EQ(school.Post("game/over", {{"userNo", pupil}, {"gameNo", "17"}, {"uuid", NetworkManager::uuid}}).value("code", 0), 1);
    school.clock += 3 * 60 * 60;
    NetworkManager::userNo = "someone-else";
    NetworkManager::Outbox().AddProgress(pupil, NetworkManager::uuid, 0, 5, 2);
    NetworkManager::Instance();
    ASSERT_TRUE(StepUntil([] {
        const auto& e = NetworkManager::Outbox().Entries();
        return e.size() == 1 && e[0].waitingForSignIn;
    })) << "refused for want of a session, the save is held, not dropped";

    // The pupil signs in again: the save goes out with the new session.
    NetworkManager::ResetSession();
    NetworkManager::Configure(Settings(ServiceUrl()));
    for (auto* panel : engine.GetWorld().FindObjectsOfType<LogInPanel>()) Engine::Object::DestroyImmediate(panel->GetNode());
    SignIn();
    ASSERT_TRUE(StepUntil([] { return NetworkManager::Outbox().Entries().empty(); }));
    EXPECT_EQ(school.database->LastProgress(userNo).stage, 5);
}
