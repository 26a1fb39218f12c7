// `tamarisk check-levels` as a designer runs it, over a content root whose levels are broken
// in the ways the check must name: a target without an item row, a target no tap reaches
// (walled in), a Match name borne by three, a level that does not load; and a good level
// that passes the checks that do not need its pictures.
#include "tests/game/GameHarness.h"
#include "tests/support/Shell.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

const char* kWalledIn = R"({"version": 1, "root": {"name": "GameLevel02-01", "components": [
  {"type": "Kvo.Tamarisk.TamStageGameLevel"}, {"type": "Kvo.Tamarisk.TamStageGameMode_Match"}],
  "children": [{"name": "Screen", "components": [{"type": "Kvo.Tamarisk.TamStageGameScreen", "fields": {"CameraController": {"$ref": "cam"}}}],
    "children": [
      {"name": "Cam", "id": "cam", "position": [0, 0, -6], "components": [{"type": "Engine.Camera"},
        {"type": "Kvo.Tamarisk.TamCameraController", "fields": {"Setting": {"Distance": 6, "MinXRotate": 0, "MaxXRotate": 0}, "SmoothTarget": {"$ref": "t"}}}]},
      {"name": "T", "id": "t"},
      {"name": "Crate", "layer": "FindObject", "components": [{"type": "Engine.BoxCollider", "fields": {"Size": [3, 3, 3]}}]},
      {"name": "Trapped", "layer": "FindObject", "components": [{"type": "Engine.BoxCollider"},
        {"type": "Kvo.Tamarisk.TamStageObject", "fields": {"Setting": {"ItemKey": 101}}}]},
      {"name": "Trio", "layer": "FindObject", "position": [0, 0, -20], "components": [{"type": "Engine.BoxCollider"}, {"type": "Kvo.Tamarisk.TamStageObject", "fields": {"Setting": {"ItemKey": 9999}}}]},
      {"name": "Trio", "layer": "FindObject", "position": [1, 0, -20], "components": [{"type": "Engine.BoxCollider"}, {"type": "Kvo.Tamarisk.TamStageObject", "fields": {"Setting": {"ItemKey": 9999}}}]},
      {"name": "Trio", "layer": "FindObject", "position": [2, 0, -20], "components": [{"type": "Engine.BoxCollider"}, {"type": "Kvo.Tamarisk.TamStageObject", "fields": {"Setting": {"ItemKey": 9999}}}]}
    ]}]}})";

TEST(LevelCheckTest, NamesEachFaultWithItsLevelAndNodeAndGoesOnPastALevelThatDoesNotLoad) {
    TestSupport::GameContentRoot content;
    content.AddLevel("GameLevel02-01.prefab", kWalledIn);
    content.AddLevel("GameLevel02-02.prefab", R"({"version": 1, "root": {"name": "X", "components": [{"type": "Kvo.Tamarisk.NoSuchMode"}]}})");
    int status = 0;
    const std::string out = TestSupport::RunShell(Quote(TAMARISK_GAME_PROGRAM) + " check-levels " + Quote(content.Path()) +
                                                      " 2-1 2-2 1-1 2>&1", status);
    EXPECT_EQ(status, 1) << out;
    auto has = [&](const std::string& fragment) { return out.find(fragment) != std::string::npos; };
    EXPECT_TRUE(has("GameLevel02-01: KSceneManager/TamScene_MainGame/GameLevel02-01/Screen/Trapped: no tap reaches it")) << out;
    EXPECT_TRUE(has("GameLevel02-01: KSceneManager/TamScene_MainGame/GameLevel02-01/Screen/Trio: item 9999 has no row in the item table")) << out;
    EXPECT_TRUE(has("GameLevel02-01: Trio: borne by 3 targets; a pair is two")) << out;
    EXPECT_TRUE(has("GameLevel02-02: does not load")) << out;
    EXPECT_TRUE(has("Kvo.Tamarisk.NoSuchMode")) << "the loader's own line names the place: " << out;
    // The checker went on to the good level after the broken ones; its targets all show.
    EXPECT_TRUE(has("check-levels: 1-1 ")) << out;
    EXPECT_TRUE(has("shown from the start: Apple=100% Apple=100% Banana=100%")) << out;
    EXPECT_FALSE(has("GameLevel01-01: KSceneManager/TamScene_MainGame/GameLevel01-01/Screen/Apple: no tap")) << out;
}

// A spot-the-difference level with a difference in each picture: each is judged through
// the camera of the picture it stands in, and the bot taps it there.
TEST(LevelCheckTest, ADifferenceInEitherPictureIsSeenAndTappedThroughItsOwnScreen) {
    TestSupport::GameContentRoot content;
    int status = 0;
    const std::string out = TestSupport::RunShell(Quote(TAMARISK_GAME_PROGRAM) + " check-levels " + Quote(content.Path()) + " 1-6 2>&1", status);
    // The left picture's difference in full; the right picture's apple partly under the slot list.
    EXPECT_NE(out.find("shown from the start: Corn=100% Apple="), std::string::npos) << out;
    EXPECT_EQ(out.find("one view only"), std::string::npos) << out;
    EXPECT_EQ(out.find("shows from its best pose"), std::string::npos) << out;
    const std::string played = TestSupport::RunShell(Quote(TAMARISK_GAME_PROGRAM) + " " + Quote(content.Path()) +
                                                         " --level 1-6 --autoplay --headless --size 640x400 2>&1",
                                                     status);
    EXPECT_EQ(status, 0) << played;
    EXPECT_NE(played.find("[AutoplayBot] cleared 1-6 with 3 finds"), std::string::npos) << played;
}

}  // namespace
