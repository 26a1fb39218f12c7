// The whole path of a level, as a pupil's run makes it: the school's portal opens a session
// for a pupil of the roster, the game starts with that session in its launch link, the
// autoplay bot clears level 1-1 through the input queue, and the school service (real, on
// loopback, over HTTPS) then holds the cleared level and the stars the time left earns. A run
// where the time runs out leaves nothing at the service and nothing waiting to be sent.
#include "game/flow/TamNetDataCenter.h"
#include "game/server/ServerOutbox.h"
#include "tests/game/GameHarness.h"
#include "tests/services/school/SchoolTestServer.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kWindowPrefab = TAMARISK_CONTENT "/Resources/01. Gui/Prefabs/TamWindow_MainGame.prefab";

std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct GameRun {
    int exitCode = -1;
    std::string output;
};

class LevelClearEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kWindowPrefab)) GTEST_SKIP() << "the in-level window is not in the content yet: " << kWindowPrefab;
        const std::string url = "https://127.0.0.1:" + std::to_string(school.service->HttpsPort());
        const nlohmann::json settings{
            {"ServerUrl", url},
            {"TestServerUrl", "http://127.0.0.1:" + std::to_string(school.service->HttpPort()) + "/api/"},
            {"ServerCaFile", school.certificate},
            {"GuestLoginId", SchoolTest::kGuestId},
            {"GuestPassword", SchoolTest::kGuestPassword},
            {"ServerRequestTimeoutSeconds", 5},
            {"ServerRetryPauseSeconds", 0.01},
            {"ServerRetryPauseCapSeconds", 0.05},
            {"ServerOutboxFolder", (scratch.Path() / "outbox").string()},
        };
        std::ofstream(scratch / "settings.json") << settings.dump(2);
    }

    // The game on `content` at level 1-1 with the session in its launch link, headless.
    GameRun Play(const std::string& content, const std::string& uuid) const {
        const std::string command = "TAMARISK_SETTINGS=" + Quote(scratch / "settings.json") +
                                    " ALSOFT_DRIVERS=null TAMARISK_LAUNCH_LINK= " + Quote(TAMARISK_GAME_PROGRAM) + " " +
                                    Quote(content) + " --level 1-1 --autoplay --headless --size 320x200 --uuid=" + uuid + " 2>&1";
        GameRun run;
        run.output = TestSupport::RunShell(command, run.exitCode);
        return run;
    }

    // The service's star record for the session (its "progDetailContent", parsed).
    nlohmann::json StarRecord(const std::string& uuid) const {
        const auto reply = school.Post("game/get/prog/detail", {{"uuid", uuid}, {"gameId", "17"}});
        EXPECT_EQ(reply.value("code", 0), 1) << reply.dump();
        if (!reply.is_object() || !reply.contains("data")) return nullptr;
        return nlohmann::json::parse(reply["data"].value("progDetailContent", std::string("null")), nullptr, false);
    }

    // The saves still waiting in the game's outbox file after the run.
    std::size_t WaitingSaves() const {
        Kvo::Tamarisk::ServerOutbox outbox((scratch.Path() / "outbox").string());
        outbox.Load();
        return outbox.Entries().size();
    }

    SchoolTest::SchoolTestServer school;
    TestSupport::TempFolder scratch{"tamarisk-e2e"};
};

TEST_F(LevelClearEndToEnd, AClearedLevelReachesTheServiceWithTheStarsOfTheTimeLeft) {
    // The shipped level 1-1.
    const std::string content = TAMARISK_CONTENT "/Resources";
    ASSERT_TRUE(fs::exists(content + "/02. Levels/GameLevel01-01.prefab"));

    const std::string uuid = school.Login("pupil1", "sky-1234");
    ASSERT_FALSE(uuid.empty());
    const auto userNo = school.UserNo(uuid);
    ASSERT_EQ(school.database->LastProgress(userNo).stage, 0) << "the pupil starts with nothing cleared";

    const GameRun run = Play(content, uuid);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[AutoplayBot] signed in as user " + std::to_string(userNo) + "\n"), std::string::npos) << run.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, std::regex(R"(cleared 1-1 with (\d+) finds in ([\d.]+) s of game time, ([\d.]+) s left, (\d) stars)")))
        << run.output;
    const float left = std::stof(m[3].str());
    const int expectedStars = Kvo::Tamarisk::TamNetDataCenter::StarCount(static_cast<std::int32_t>(std::floor(left)));
    EXPECT_GT(left, 0.0f);
    EXPECT_EQ(std::stoi(m[4].str()), expectedStars) << "the result popup's stars";

    // Progress: the service's furthest level for the pupil, over the API and in its database.
    const auto info = school.UserInfo(uuid);
    EXPECT_EQ(info.value("lastStage", 0), 1) << info.dump();
    EXPECT_EQ(info.value("lastLevel", 0), 1) << info.dump();
    EXPECT_EQ(school.database->LastProgress(userNo).level, 1);

    // Stars: grade1, stage1, the first level holds the count; the rest of the stage is 0.
    const nlohmann::json record = StarRecord(uuid);
    ASSERT_TRUE(record.is_object()) << record.dump();
    EXPECT_EQ(record, (nlohmann::json{{"grade1", {{"stage1", {expectedStars, 0, 0, 0, 0}}}}})) << record.dump();
    EXPECT_EQ(WaitingSaves(), 0u) << "every save was answered before the game ended";
}

TEST_F(LevelClearEndToEnd, ARunWhoseTimeRunsOutSendsNothing) {
    // Level 1-1 of the fixtures with half a second on its clock: over before any card opens.
    TestSupport::GameContentRoot content;
    const std::string level = ReadText(TAMARISK_FIXTURES "/game/levels/GameLevel01-01.prefab");
    const std::regex gameTime(R"("GameTime":\s*[\d.]+)");
    ASSERT_TRUE(std::regex_search(level, gameTime));
    content.AddLevel("GameLevel01-01.prefab", std::regex_replace(level, gameTime, "\"GameTime\": 0.5"));

    const std::string uuid = school.Login("pupil2", "sea-5678");
    ASSERT_FALSE(uuid.empty());
    const auto userNo = school.UserNo(uuid);

    const GameRun run = Play(content.Path(), uuid);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("[AutoplayBot] signed in as user " + std::to_string(userNo) + "\n"), std::string::npos)
        << "signed in, so nothing is held back for being a guest\n" << run.output;
    EXPECT_NE(run.output.find("[AutoplayBot] time ran out"), std::string::npos) << run.output;

    const auto info = school.UserInfo(uuid);
    EXPECT_EQ(info.value("lastStage", 0), 0) << info.dump();
    EXPECT_EQ(info.value("lastLevel", 0), 0) << info.dump();
    EXPECT_TRUE(school.database->Stars(userNo).empty());
    EXPECT_EQ(WaitingSaves(), 0u);
}

}  // namespace
