// The star record: raised only by a better result, kept as a grid and a document, sent
// whole, fetched after sign-in; against the real school service.
#include "tests/game/server/ServerLinkFixture.h"

#include "engine/base/Log.h"
#include "engine/core/Time.h"

using namespace ServerLinkTest;

namespace {

class StarDataManagerTest : public Fixture {
protected:
    StarDataManagerTest() { stars = Engine::Node::Create("Stars")->AddComponent<StarDataManager>(); }

    void SignIn(const std::string& id = "pupil1", const std::string& password = "sky-1234") {
        MakePanel(id, password);
        NetworkManager::AndroidLogin(false);
        ASSERT_TRUE(StepUntil([] { return !NetworkManager::uuid.empty(); }));
        NetworkManager::Login();
        ASSERT_TRUE(StepUntil([] { return NetworkManager::isLogin; }));
        // Both fetches (after the sign-in and after the user information) have come back.
        ASSERT_TRUE(StepUntil([this] { return !stars->IsFetching(); }));
    }
    bool Drained() {
        return StepUntil([] { return NetworkManager::Outbox().Entries().empty(); });
    }
    // The record the service holds, as the game would fetch it.
    nlohmann::json ServiceRecord() {
        const auto reply = school.Post("game/get/prog/detail", {{"uuid", NetworkManager::uuid}, {"gameId", "17"}});
        return nlohmann::json::parse(reply["data"]["progDetailContent"].get<std::string>());
    }

    StarDataManager* stars = nullptr;
};

}  // namespace

TEST_F(StarDataManagerTest, ABetterResultRaisesOneLevelAndSendsTheWholeRecord) {
    SignIn();
    Engine::LogCapture log;
    stars->CheckNewRecord(0, 1, 1, 3);
    EXPECT_EQ(stars->JsonData(), nlohmann::json::parse(R"({"grade1":{"stage2":[0,3,0,0,0]}})"))
        << "the first record of a stage makes its five levels";
    stars->CheckNewRecord(0, 1, 2, 2);
    EXPECT_EQ(stars->JsonData(), nlohmann::json::parse(R"({"grade1":{"stage2":[0,3,2,0,0]}})"));
    ASSERT_TRUE(Drained());
    EXPECT_EQ(ServiceRecord(), stars->JsonData());
    EXPECT_TRUE(log.ContainsFragment(Engine::LogLevel::Info, "[송신할 데이터] {\"grade1\""));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "[송신 성공]"));

    log.Clear();
    stars->CheckNewRecord(0, 1, 1, 3);
    stars->CheckNewRecord(0, 1, 1, 1);
    EXPECT_TRUE(NetworkManager::Outbox().Entries().empty()) << "an equal or lower count sends nothing";
    EXPECT_EQ(stars->StarDatas()[0][1][1], 3);
    EXPECT_FALSE(log.ContainsFragment(Engine::LogLevel::Info, "[송신할 데이터]"));
}

TEST_F(StarDataManagerTest, SignInFetchesTheRecordIntoTheGrid) {
    SignIn();
    stars->CheckNewRecord(0, 0, 4, 2);
    stars->CheckNewRecord(0, 5, 0, 1);
    ASSERT_TRUE(Drained());

    // A new run: nothing held locally, everything comes from the service.
    NetworkManager::ResetSession();
    NetworkManager::Configure(Settings("https://127.0.0.1:" + std::to_string(school.service->HttpsPort())));
    Engine::Object::DestroyImmediate(stars->GetNode());
    stars = Engine::Node::Create("Stars2")->AddComponent<StarDataManager>();
    for (auto* panel : engine.GetWorld().FindObjectsOfType<LogInPanel>()) Engine::Object::DestroyImmediate(panel->GetNode());
    SignIn();
    ASSERT_TRUE(StepUntil([&] { return stars->StarDatas()[0][5][0] == 1; }));
    EXPECT_EQ(stars->StarDatas()[0][0][4], 2);
    EXPECT_EQ(stars->StarDatas()[0][0][0], 0);
    EXPECT_EQ(stars->JsonData()["grade1"]["stage1"], nlohmann::json::parse("[0,0,0,0,2]"));
}

TEST_F(StarDataManagerTest, AFetchWithoutGradeOneLeavesEveryLevelAtZero) {
    Engine::LogCapture log;
    SignIn();
    EXPECT_FALSE(log.ContainsFragment(Engine::LogLevel::Warning, "[수신 실패]"));
    EXPECT_EQ(stars->JsonData(), nlohmann::json::object());
    for (const auto& grade : stars->StarDatas())
        for (const auto& stage : grade)
            for (int level : stage) EXPECT_EQ(level, 0);
}
