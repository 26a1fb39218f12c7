// scripts/autoplay-all as the lead runs it: every level file of a content root is played, one
// line a level, a level that fails is named with the bot's reason and fails the run, and
// --pictures writes each level's start view.
#include "engine/render/Image.h"
#include "tests/game/GameHarness.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& s) { return "'" + s + "'"; }

TEST(AutoplayAllScript, PlaysEveryLevelFileAndNamesTheOnesThatFail) {
    if (!fs::exists(TAMARISK_CONTENT "/Resources/01. Gui/Prefabs/TamWindow_MainGame.prefab"))
        GTEST_SKIP() << "the in-level window is not in the content yet";
    if (!TestSupport::OnPath("python3")) GTEST_SKIP() << "no python3";
    // The fixture's 1-1 twice: as it is, and as 1-3 with a second on its clock (1-2, a
    // silhouette level, stays too: it must be picked up without being named anywhere).
    TestSupport::GameContentRoot content;
    for (const auto& entry : fs::directory_iterator(fs::path(content.Path()) / "02. Levels"))
        if (entry.path().filename() != "GameLevel01-01.prefab" && entry.path().filename() != "GameLevel01-02.prefab")
            fs::remove(entry.path());
    std::ifstream in(TAMARISK_FIXTURES "/game/levels/GameLevel01-01.prefab");
    const std::string level{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    content.AddLevel("GameLevel01-03.prefab", std::regex_replace(level, std::regex(R"("GameTime":\s*[\d.]+)"), "\"GameTime\": 1"));
    content.AddLevel("NotALevel.prefab", level);

    TestSupport::TempFolder pictures{"tamarisk-autoplay-pictures"};
    const fs::path program = TAMARISK_GAME_PROGRAM;
    int exitCode = -1;
    const std::string out = TestSupport::RunShell(
        "python3 " + Quote(TAMARISK_FIXTURES "/../../scripts/autoplay-all") + " " + Quote(program.parent_path().string()) +
            " --content " + Quote(content.Path()) + " --pictures " + Quote(pictures.Path().string()) + " 2>&1",
        exitCode);
    EXPECT_EQ(exitCode, 1) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(\n?1-1 +cleared +finds +3 +seconds +[\d.]+ +left +[\d.]+ +stars [0-3] +wall)"))) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(1-2 +cleared +finds +\d+)"))) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(1-3 +FAILED +time ran out)"))) << out;
    EXPECT_NE(out.find("2 of 3 levels cleared"), std::string::npos) << out;
    EXPECT_NE(out.find("autoplay-all: failed: 1-3 (time ran out"), std::string::npos) << out;
    for (const char* name : {"GameLevel01-01.png", "GameLevel01-02.png", "GameLevel01-03.png"}) {
        const auto picture = Engine::Image::ReadPng(pictures.Path() / name);
        ASSERT_TRUE(picture) << name << "\n" << out;
        EXPECT_EQ(picture->width, 640) << name;
        EXPECT_EQ(picture->height, 400) << name;
    }
    EXPECT_FALSE(fs::exists(pictures.Path() / "NotALevel.png"));
}

}  // namespace
