// The modes that change what a pick means, on fixture levels through real taps: pairs in the
// Match mode with their markers and 1 s outcomes, colours chosen on the palette first, and
// targets hidden in props that must be opened.
#include "tests/game/GameHarness.h"

#include "engine/base/Log.h"
#include "framework/presentation/KHeadUpDisplay.h"
#include "framework/presentation/KHeadUpDisplayCanvas.h"
#include "game/stage/TamStageGameMode_ColorPalette.h"
#include "game/stage/TamStageGameMode_Interactive.h"
#include "game/stage/TamStageGameMode_Match.h"
#include "game/stage/TamStageGameMode_Patrol.h"
#include "game/stage/TamCameraController.h"

#include <glm/geometric.hpp>
#include "game/stage/TamStageInteractive.h"

using namespace Engine;
using namespace Kvo::Tamarisk;
using namespace TestSupport;

namespace {

class Modes : public ::testing::Test, public GameHarness {
protected:
    static bool MarkerShown(eHeadUpDisplayType type) {
        const auto& marker = Screen()->DefaultHeadUpDisplays()[static_cast<std::size_t>(type)];
        return marker && marker->ActiveInHierarchy();
    }
    void TapObject(TamStageObject* object) { Tap(ScreenPointOf(object->GetNode())); }
    static std::vector<TamStageObject*> Named(const std::string& name) {
        std::vector<TamStageObject*> out;
        for (const auto& t : Screen()->ToFindObjects())
            if (t->GetNode()->Name() == name) out.push_back(t.Get());
        return out;
    }
};

TEST_F(Modes, MatchCountsPairsAndTakesSinglesOutOfTheGameFromTheStart) {
    OpenGame(1, 3);
    auto* match = dynamic_cast<TamStageGameMode_Match*>(Level()->StageGameMode());
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(Window()->FindObjectCount(), 2);
    TamStageObject* single = Named("Corn")[0];
    EXPECT_TRUE(single->UserFound());
    EXPECT_TRUE(single->GetNode()->ActiveSelf()) << "a single stays in view";
    EXPECT_EQ(match->HintPairLimit(), 2);
}

TEST_F(Modes, AWrongPairShowsOAndXThenClearsTheChoiceASecondLater) {
    OpenGame(1, 3);
    StartPlaying();
    auto* match = dynamic_cast<TamStageGameMode_Match*>(Level()->StageGameMode());
    LogCapture log;
    TapObject(Named("Apple")[0]);
    EXPECT_EQ(match->CurrentObject(), Named("Apple")[0]);
    EXPECT_TRUE(MarkerShown(eHeadUpDisplayType::O));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "현재Apple"));
    // The same object again leaves it chosen.
    TapObject(Named("Apple")[0]);
    EXPECT_EQ(match->NextObject(), nullptr);
    TapObject(Named("Banana")[0]);
    EXPECT_TRUE(MarkerShown(eHeadUpDisplayType::X));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "다음Banana"));
    // A third pick while the outcome is pending changes nothing.
    TapObject(Named("Banana")[1]);
    EXPECT_EQ(match->NextObject(), Named("Banana")[0]);
    StepSeconds(1.1f);
    EXPECT_EQ(match->CurrentObject(), nullptr);
    EXPECT_FALSE(MarkerShown(eHeadUpDisplayType::O));
    EXPECT_FALSE(MarkerShown(eHeadUpDisplayType::X));
    EXPECT_FALSE(Named("Apple")[0]->UserFound());
    EXPECT_EQ(Window()->FindObjectCount(), 2);
}

TEST_F(Modes, ARightPairIsFoundASecondLaterAndItsCardFollows) {
    OpenGame(1, 3);
    StartPlaying();
    const auto apples = Named("Apple");
    TapObject(apples[0]);
    TapObject(apples[1]);
    EXPECT_TRUE(MarkerShown(eHeadUpDisplayType::Succeed));
    EXPECT_FALSE(apples[0]->UserFound());
    StepSeconds(1.1f);
    EXPECT_TRUE(apples[0]->UserFound());
    EXPECT_TRUE(apples[1]->UserFound());
    EXPECT_EQ(Window()->FindObjectCount(), 1);
    EXPECT_EQ(TamNetDataCenter::Score, 10) << "the pair scores once";
    StepSeconds(0.9f);
    ASSERT_TRUE(Window()->Popup_DescriptionItem.Root->ActiveInHierarchy());
    TapButton("OnClickDescriptionItem_Close");
    // The second pair clears the level: the single counted from the start.
    const auto bananas = Named("Banana");
    TapObject(bananas[0]);
    TapObject(bananas[1]);
    StepSeconds(2.0f);
    TapButton("OnClickDescriptionItem_Close");
    EXPECT_EQ(TamNetDataCenter::GameState, eGameState::Result);
}

TEST_F(Modes, ColorPaletteFindsOnlyTheChosenColourAndNeverRunsTheClock) {
    OpenGame(1, 4);
    StartPlaying();
    auto* palette = dynamic_cast<TamStageGameMode_ColorPalette*>(Level()->StageGameMode());
    ASSERT_NE(palette, nullptr);
    TamStageObject* red = Named("Apple")[0];
    Window()->OnClick_ColorPalette(static_cast<int>(eColorType::Green));
    TapObject(red);
    EXPECT_FALSE(red->UserFound());
    Window()->OnClick_ColorPalette(static_cast<int>(eColorType::Red));
    EXPECT_EQ(palette->CurrentColorType(), eColorType::Red);
    TapObject(red);
    EXPECT_TRUE(red->UserFound());
    // No card, no score, no clock.
    StepSeconds(1.5f);
    EXPECT_FALSE(Window()->Popup_DescriptionItem.Root->ActiveInHierarchy());
    EXPECT_EQ(TamNetDataCenter::Score, 0);
    EXPECT_FLOAT_EQ(TamNetDataCenter::GameTimer, 90.0f);
}

TEST_F(Modes, APaletteColourOutsideAPaletteLevelSetsNothing) {
    OpenGame(1, 1);
    Window()->OnClick_ColorPalette(static_cast<int>(eColorType::Blue));
    EXPECT_EQ(Level()->StageGameMode()->GameMode(), eGameMode::Normal);
}

TEST_F(Modes, ATargetInAClosedPropCannotBeFoundUntilThePropOpens) {
    OpenGame(1, 5);
    StartPlaying();
    TamStageObject* inside = Named("Apple")[0];
    TamStageInteractive* chest = inside->InteractiveObject();
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(Screen()->PickStageObject(Vector3(ScreenPointOf(inside->GetNode()), 0)), inside);
    // A tap on the target's own tap area, which reaches out of the closed chest, finds
    // nothing and opens the chest.
    Tap(ScreenPointOf(inside->GetNode()));
    EXPECT_FALSE(inside->UserFound());
    ASSERT_EQ(chest->Setting.AniState, eAnimationState::Open);
    EXPECT_TRUE(Level()->StageGameMode()->OnObjectSelected(inside, 0));
    EXPECT_TRUE(inside->UserFound());
    // The find's own close request does not cut the prop's 5 s short.
    StepSeconds(3.0f);
    EXPECT_EQ(chest->Setting.AniState, eAnimationState::Open);
}

}  // namespace
namespace {
TEST_F(Modes, APaletteLevelIsLeftThroughThePausePopup) {
    OpenGame(1, 4);
    StartPlaying();
    TapButton("OnClickPause_Open");
    ASSERT_TRUE(Window()->Popup_Pause.Root->ActiveInHierarchy());
    TapButton("OnClickPause_SelectStage");
    StepSeconds(2.5f);
    EXPECT_FALSE(Window()->GetNode()->ActiveInHierarchy());
    EXPECT_EQ(Level(), nullptr);
}
}  // namespace

namespace {

TEST_F(Modes, DualScreenCountsTheRightScreenAndMarksTheFindWhereItWasTapped) {
    OpenGame(1, 6);
    TamStageGameScreen* left = Level()->Screen(0);
    TamStageGameScreen* right = Level()->Screen(1);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(Window()->CountingScreen(), right);
    EXPECT_EQ(Window()->FindObjectCount(), 3);
    // Both screens list everything under their common parent, the left picture's difference too.
    EXPECT_EQ(left->ToFindObjects().size(), 3u);
    EXPECT_EQ(left->CameraController->TouchRange, eTouchRange::Right);
    StartPlaying();
    TamStageObject* apple = right->ToFindObjects()[1].Get();
    ASSERT_EQ(apple->GetNode()->Name(), "Apple");
    const Vector3 p = right->ViewCamera()->WorldToScreenPoint(apple->GetNode()->Position());
    EXPECT_GT(p.x, kScreen.x * 0.5f) << "the right screen draws on the right half";
    Tap({p.x, p.y});
    EXPECT_TRUE(apple->UserFound());
    const auto& marker = right->DefaultHeadUpDisplays()[static_cast<std::size_t>(eHeadUpDisplayType::O)];
    EXPECT_TRUE(marker && marker->ActiveInHierarchy());
    EXPECT_EQ(right->ToFindObjectsCurCount().Get("Apple"), 1);
}

TEST_F(Modes, PatrolOnlyTheBubblesObjectCountsAndTheBubbleMovesOnAfterAFind) {
    OpenGame(1, 7);
    auto* patrol = dynamic_cast<TamStageGameMode_Patrol*>(Level()->StageGameMode());
    ASSERT_NE(patrol, nullptr);
    ASSERT_NE(patrol->HudSpeach(), nullptr);
    // Frozen behind the guide: the dinosaur stands, the bubble keeps its picture.
    const Vector3 start = patrol->MoveTarget()->Position();
    TamStageObject* shown = patrol->ShownObject();
    ASSERT_NE(shown, nullptr);
    StepSeconds(4.0f);
    EXPECT_EQ(patrol->MoveTarget()->Position(), start);
    EXPECT_EQ(patrol->ShownObject(), shown);
    StartPlaying();
    StepSeconds(1.0f);
    EXPECT_GT(glm::distance(patrol->MoveTarget()->Position(), start), 0.5f) << "one unit a second while playing";
    // A wrong pick shows the X and finds nothing.
    TamStageObject* wrong = nullptr;
    for (const auto& t : Screen()->ToFindObjects())
        if (t.Get() != patrol->ShownObject()) wrong = t.Get();
    Tap(ScreenPointOf(wrong->GetNode()));
    EXPECT_FALSE(wrong->UserFound());
    EXPECT_TRUE(MarkerShown(eHeadUpDisplayType::X));
    TamStageObject* wanted = patrol->ShownObject();
    Tap(ScreenPointOf(wanted->GetNode()));
    EXPECT_TRUE(wanted->UserFound());
    Step();
    EXPECT_NE(patrol->ShownObject(), wanted);
}

TEST_F(Modes, APatrolWithoutARouteOrABoneSaysSoAndStillPlays) {
    auto level = R"({"version": 1, "root": {"name": "GameLevel02-01", "components": [{"type": "Kvo.Tamarisk.TamStageGameLevel"},
      {"type": "Kvo.Tamarisk.TamStageGameMode_Patrol", "fields": {"PatrolModeSetting": {"MoveTarget": {"$ref": "dino"}}}}],
      "children": [{"name": "Screen", "components": [{"type": "Kvo.Tamarisk.TamStageGameScreen", "fields": {"CameraController": {"$ref": "cam"}}}],
        "children": [{"name": "Cam", "id": "cam", "position": [0, 0, -6], "components": [{"type": "Engine.Camera"}, {"type": "Kvo.Tamarisk.TamCameraController"}]},
          {"name": "Dino", "id": "dino"}]}]}})";
    _content->AddLevel("GameLevel02-01.prefab", level);
    LogCapture log;
    OpenGame(2, 1);
    StartPlaying();
    StepSeconds(0.5f);
    ASSERT_NE(Level(), nullptr);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "GameLevel02-01: the actor"));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "GameLevel02-01: the patrol has 0 points"));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "no bubble template"));
}

}  // namespace
