// Opening a level and leaving it for the lobby, 200 times over, as a pupil going in and out
// of levels all morning does: the world holds as many nodes after the last cycle as after the
// first (the level, its markers, its slots and the window's cards all go with the level).
#include "engine/core/Node.h"
#include "framework/presentation/KSceneManager.h"
#include "game/flow/TamNetDataCenter.h"
#include "game/flow/TamRoot.h"
#include "game/stage/TamStageGameLevel.h"
#include "game/stage/TamStageGameScreen.h"
#include "game/windows/TamWindow_MainGame.h"
#include "tests/fixtures/game/GeneratedLevels.h"
#include "tests/support/NodeCount.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Kvo::Tamarisk;

constexpr int kObjects = 60;

class OpenAndLeaveLevels : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(TAMARISK_CONTENT "/Resources/01. Gui/Prefabs/TamWindow_MainGame.prefab"))
            GTEST_SKIP() << "the in-level window is not in the content yet";
    }

    // Into the main-game scene (the level opens and the guide shows), the guide tapped away,
    // a fifth of a second of play, then back to the lobby; the level's nodes go at the end of
    // the frame.
    void OpenPlayAndLeave() {
        ASSERT_TRUE(Kvo::KSceneManager::Instance());
        Kvo::KSceneManager::Instance()->ChangeScene(std::string_view("TamScene_MainGame"), {}, {}, false).Forget("test");
        game.Step();
        ASSERT_NE(TamStageGameLevel::Instance(), nullptr);
        game.TapMiddle();
        game.Step(12);
        ASSERT_EQ(TamNetDataCenter::GameState, eGameState::Playing) << "the guide did not go";
        TamRoot::Instance()->ChangeToLobby();
        game.Step(2);
        ASSERT_EQ(TamStageGameLevel::Instance(), nullptr) << "the level outlived the scene";
    }

    TestSupport::GeneratedLevelGame game{{{1, 1, kObjects}}};
};

TEST_F(OpenAndLeaveLevels, TwoHundredOpensAndLeavesLeaveTheNodeCountWhereItWas) {
    ASSERT_TRUE(game.Open(1, 1));
    ASSERT_NE(TamStageGameLevel::Instance(), nullptr);
    const TamStageGameScreen* screen = TamStageGameLevel::Instance()->Screen(0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(static_cast<int>(screen->ToFindObjects().size()), TestSupport::GeneratedTargets(kObjects));
    const std::size_t withLevel = TestSupport::CountNodes(game.engine.GetWorld());
    TamRoot::Instance()->ChangeToLobby();
    game.Step(2);
    ASSERT_EQ(TamStageGameLevel::Instance(), nullptr);
    const std::size_t inLobby = TestSupport::CountNodes(game.engine.GetWorld());
    EXPECT_GT(withLevel, inLobby + kObjects) << "the level's nodes were counted in the world";

    // The first cycle loads and keeps what every later one shares (templates, cards).
    OpenPlayAndLeave();
    const std::size_t afterFirst = TestSupport::CountNodes(game.engine.GetWorld());
    for (int i = 1; i < 200 && !HasFatalFailure(); ++i) OpenPlayAndLeave();
    EXPECT_EQ(TestSupport::CountNodes(game.engine.GetWorld()), afterFirst);
}

}  // namespace
