// Saves that cannot reach the school service wait in the outbox on disk: through a service
// that is down and then up, through a restart of the game, merged without lowering a star,
// and a damaged outbox file set aside rather than emptied.
#include "tests/game/server/ServerLinkFixture.h"

#include "engine/base/Log.h"
#include "tests/support/ScriptedHttpServer.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
    std::size_t round = 0;
    for (const char* damage : {"{\"version\":1,\"entries\":[{\"id\":", "[1,2,3]", "{\"version\":1,\"entries\":[{\"id\":1}]}"}) {
        ++round;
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
        // Within one second too: no set-aside file is written over by the next.
        EXPECT_EQ(aside, round) << "each damaged file is kept for a person to look at";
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

namespace {

// An outbox file as the game writes it, from entries given as JSON texts.
std::string OutboxText(const std::vector<std::string>& entries) {
    std::string text = R"({"version": 1, "nextId": 9, "entries": [)";
    for (std::size_t i = 0; i < entries.size(); ++i) text += (i ? ", " : "") + entries[i];
    return text + "]}";
}

std::string ProgressEntry(int id, const std::string& userNo, const std::string& uuid, int stage, int level) {
    return R"({"id": )" + std::to_string(id) + R"(, "path": "game/prog/save", "uuid": ")" + uuid + R"(", "userNo": ")" + userNo +
           R"(", "fields": [["userNo", ")" + userNo + R"("], ["gameNo", "17"], ["grade", "0"], ["stageNum", ")" +
           std::to_string(stage) + R"("], ["level", ")" + std::to_string(level) + R"("]]})";
}

std::string StarEntry(int id, const std::string& userNo, const std::string& uuid, const std::string& record) {
    return R"({"id": )" + std::to_string(id) + R"(, "path": "game/prog/detail/save", "uuid": ")" + uuid + R"(", "userNo": ")" +
           userNo + R"(", "starRecord": )" + record + "}";
}

std::vector<std::filesystem::path> SetAside(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("outbox.json.damaged-", 0) == 0) found.push_back(entry.path());
    return found;
}

std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// One damaged entry among good ones: the good saves stay and reach the service; only the
// damaged entry goes to a file of its own, kept for a person to look at.
TEST_F(ServerOutboxTest, ADamagedEntryIsSetAsideAloneAndTheGoodSavesAreSent) {
    SignIn();
    const std::string pupil = std::to_string(userNo), session = NetworkManager::uuid;
    const std::string damaged = R"({"id": 2, "path": 7})";
    std::ofstream(outboxFolder.Path() / ServerOutbox::FileName)
        << OutboxText({ProgressEntry(1, pupil, session, 3, 2), damaged,
                       StarEntry(3, pupil, session, R"({"grade1": {"stage2": [0, 0, 0, 0, 3]}})")});
    Engine::LogCapture log;
    PointAt(ServiceUrl());
    ASSERT_EQ(NetworkManager::Outbox().Entries().size(), 2u);
    const auto aside = SetAside(outboxFolder.Path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(Contents(aside[0])), nlohmann::json::parse(R"({"version": 1, "entries": [)" + damaged + "]}"));
    EXPECT_EQ(log.Lines(Engine::LogLevel::Warning),
              std::vector<std::string>{"[NetworkManager] 1 entry of the outbox " + NetworkManager::Outbox().FilePath() +
                                       " could not be read (" + "[json.exception.type_error.302] type must be string, but is number" +
                                       "); set aside as " + aside[0].filename().string() + "; the rest (2) is kept and sent"});
    ASSERT_TRUE(StepUntil([] { return NetworkManager::Outbox().Entries().empty(); }));
    EXPECT_EQ(school.database->LastProgress(userNo).stage, 3);
    bool found = false;
    for (const auto& s : school.database->Stars(userNo)) found |= s.stage == 2 && s.level == 5 && s.stars == 3;
    EXPECT_TRUE(found) << "the star record after the damaged entry arrived";
}

// Files the reader refuses to take whole: each is set aside byte for byte (never deleted),
// and whatever good entries it held are kept.
TEST_F(ServerOutboxTest, HostileOutboxFilesAreSetAsideWholeAndTheGameStarts) {
    const std::string deepRecord = R"({"grade1": )" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}";
    struct Row {
        const char* name;
        std::string text;
        std::uintmax_t size;  // grown (sparse) to this many bytes when not 0
        std::size_t kept;
        std::string reason;
    };
    const Row rows[] = {
        {"a lone star record a million levels deep", OutboxText({StarEntry(1, "5", "u", deepRecord)}), 0, 0,
         "arrays and objects are nested more than 64 levels deep"},
        {"a deep star record beside a good save", OutboxText({ProgressEntry(1, "5", "u", 1, 1), StarEntry(2, "5", "u", deepRecord)}),
         0, 1, "arrays and objects are nested more than 64 levels deep"},
        {"a file past its size limit", OutboxText({ProgressEntry(1, "5", "u", 1, 1)}), ServerOutbox::MaxFileBytes + 1, 0,
         "it is 16777217 bytes, more than the 16777216 an outbox may hold"},
    };
    const auto file = outboxFolder.Path() / ServerOutbox::FileName;
    for (const Row& row : rows) {
        for (const auto& old : SetAside(outboxFolder.Path())) std::filesystem::remove(old);
        std::ofstream(file, std::ios::binary) << row.text;
        if (row.size) std::filesystem::resize_file(file, row.size);
        const std::string original = Contents(file);
        Engine::LogCapture log;
        ServerOutbox outbox(outboxFolder.Path().string());
        outbox.Load();
        EXPECT_EQ(outbox.Entries().size(), row.kept) << row.name;
        const auto aside = SetAside(outboxFolder.Path());
        ASSERT_EQ(aside.size(), 1u) << row.name;
        EXPECT_TRUE(Contents(aside[0]) == original) << row.name << ": the file is set aside as it was";
        EXPECT_TRUE(log.ContainsFragment(Engine::LogLevel::Warning, "could not be read (" + row.reason + ")"))
            << row.name << ": " << ::testing::PrintToString(log.AllLines());
        // What is kept is written anew; nothing is left where the damaged file was otherwise.
        EXPECT_EQ(std::filesystem::exists(file), row.kept > 0) << row.name;
        if (row.kept) {
            EXPECT_EQ(nlohmann::json::parse(Contents(file))["entries"].size(), row.kept) << row.name;
        }
    }
}

// The outbox's folder cannot be written (here a file stands where the folder should be, as
// a full disk refuses every write): the saves stay in memory and are still sent, the pupil
// is told once, in Korean, and the file is written once the way is clear again.
TEST_F(ServerOutboxTest, SavesThatCannotBeWrittenAreKeptInMemoryAndWrittenWhenThereIsRoom) {
    PopupManager* popup = MakePopup();
    SignIn();
    const auto blocked = outboxFolder.Path() / "blocked";
    std::ofstream(blocked) << "not a folder";
    auto settings = Settings(ServiceUrl());
    settings.outboxFolder = blocked.string();
    NetworkManager::Configure(settings);

    Engine::LogCapture log;
    NetworkManager::StageClear(0, 2, 3);
    EXPECT_TRUE(NetworkManager::Outbox().HasUnsavedChanges());
    ASSERT_TRUE(StepUntil([] { return NetworkManager::Outbox().Entries().empty(); })) << "the save went out from memory";
    EXPECT_EQ(school.database->LastProgress(userNo).level, 3);
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->message->GetText(), "이 기기에 진행 상황을 저장할 수 없어요. 선생님께 알려 주세요.");
    popup->ConfirmButton();
    EXPECT_FALSE(popup->IsOpen());

    NetworkManager::StageClear(0, 2, 4);
    engine.RunFrames(3);
    EXPECT_FALSE(popup->IsOpen()) << "the pupil is told once";
    std::size_t failures = 0;
    for (const auto& line : log.Lines(Engine::LogLevel::Error)) failures += line.find("could not be written") != std::string::npos;
    EXPECT_EQ(failures, 1u) << ::testing::PrintToString(log.AllLines());

    // Room again: a later try writes what is in memory then.
    std::filesystem::remove(blocked);
    ASSERT_TRUE(StepUntil([] { return !NetworkManager::Outbox().HasUnsavedChanges(); }));
    EXPECT_EQ(nlohmann::json::parse(Contents(blocked / ServerOutbox::FileName))["version"], 1);
    EXPECT_TRUE(log.ContainsFragment(Engine::LogLevel::Info, "after all"));
}

// At quit the write is tried once more, so that what was not sent is not lost when room
// has been made since the last try.
TEST_F(ServerOutboxTest, QuittingTriesOnceMoreToWriteWhatWasNotWritten) {
    const auto blocked = outboxFolder.Path() / "blocked";
    std::ofstream(blocked) << "not a folder";
    auto settings = Settings("http://127.0.0.1:" + std::to_string(TestSupport::ScriptedHttpServer::ClosedPort()));
    settings.outboxFolder = blocked.string();
    NetworkManager::Configure(settings);
    NetworkManager::Instance();
    NetworkManager::userNo = "5";
    NetworkManager::uuid = "u";
    Engine::LogCapture log;
    NetworkManager::StageClear(0, 1, 1);
    ASSERT_TRUE(NetworkManager::Outbox().HasUnsavedChanges());
    std::filesystem::remove(blocked);
    engine.GetWorld().Quit();
    ServerOutbox reread(blocked.string());
    reread.Load();
    ASSERT_EQ(reread.Entries().size(), 1u);
    EXPECT_EQ(reread.Entries()[0].fields[4].second, "1");
}

// An outbox written before saves carried a session id (no "uuid" in its entries) still loads;
// its progress save goes out with the pupil's session once they sign in, and arrives.
TEST_F(ServerOutboxTest, AnOlderOutboxWithoutSessionIdsIsSentOnceThePupilSignsIn) {
    const std::string number = std::to_string(school.UserNo(school.Login("pupil1", "sky-1234")));
    const nlohmann::json old{
        {"version", 1},
        {"nextId", 2},
        {"entries",
         {{{"id", 1},
           {"path", "game/prog/save"},
           {"userNo", number},
           {"fields", nlohmann::json::array({nlohmann::json::array({"userNo", number}), nlohmann::json::array({"gameNo", "17"}),
                                             nlohmann::json::array({"grade", "0"}), nlohmann::json::array({"stageNum", "3"}),
                                             nlohmann::json::array({"level", "2"})})}}}}};
    std::ofstream(outboxFolder.Path() / ServerOutbox::FileName) << old.dump();
    PointAt(ServiceUrl());
    ASSERT_EQ(NetworkManager::Outbox().Entries().size(), 1u);
    EXPECT_EQ(NetworkManager::Outbox().Entries()[0].uuid, "");

    SignIn();
    ASSERT_TRUE(StepUntil([] { return NetworkManager::Outbox().Entries().empty(); }));
    const auto progress = school.database->LastProgress(userNo);
    EXPECT_EQ(progress.stage, 3);
    EXPECT_EQ(progress.level, 2);
}
