// The stage pieces on a real level: the to-find counts by name, the hint flash and its
// guard, the prop's open/close machine on the scheduler, the camera's orbit under a drag
// and the zoom slider, the Silhouette mode's material and waiting slots.
#include "tests/game/GameHarness.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/ui/Slider.h"
#include "game/stage/TamCameraController.h"
#include "game/stage/TamStageGameMode_Silhouette.h"
#include "game/stage/TamStageInteractive.h"

#include <glm/geometric.hpp>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

using namespace Engine;
using namespace Kvo::Tamarisk;
using namespace TestSupport;

namespace {

class Stage : public ::testing::Test, public GameHarness {};

TEST_F(Stage, TargetsOfOneNameCountAsCopiesOfOneTarget) {
    OpenGame(1, 1);
    const TamStageGameScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->ToFindObjects().size(), 3u) << "the decoy is not a target";
    EXPECT_EQ(screen->ToFindObjectsMaxCount().Get("Apple"), 2);
    EXPECT_EQ(screen->ToFindObjectsMaxCount().Get("Banana"), 1);
    EXPECT_EQ(screen->ToFindObjectsCurCount().Get("Apple", -1), 0);
    // Names keep the order in which the level lists them.
    std::vector<std::string> names;
    for (const auto& [name, count] : screen->ToFindObjectsMaxCount()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Apple", "Banana"}));
}

TEST_F(Stage, TheHintBlinksEveryTargetForFiveSecondsAndASecondPressMeanwhileDoesNothing) {
    OpenGame(1, 1);
    StartPlaying();
    TapButton("HintButtonClick");
    ASSERT_TRUE(Screen()->Hinting);
    for (const auto& target : Screen()->ToFindObjects()) {
        auto* outline = target->GetNode()->GetComponent<Outline>();
        ASSERT_NE(outline, nullptr);
        EXPECT_TRUE(outline->Enabled());
        EXPECT_NEAR(outline->OutlineColor.r, 0xE6 / 255.0f, 1e-3f);
    }
    StepSeconds(2.5f);
    Screen()->HintButtonClick();
    EXPECT_TRUE(Screen()->Hinting);
    StepSeconds(2.7f);
    EXPECT_FALSE(Screen()->Hinting);
    // It ends invisible and stays switched on until the next hint.
    auto* outline = Screen()->ToFindObjects()[0]->GetNode()->GetComponent<Outline>();
    EXPECT_TRUE(outline->Enabled());
    EXPECT_NEAR(outline->OutlineColor.a, 0.0f, 1e-3f);
}

TEST_F(Stage, AHintWithNothingToFlashLeavesTheHintUsable) {
    OpenGame(1, 1);
    for (const auto& target : Screen()->ToFindObjects()) Object::DestroyImmediate(target->GetNode()->GetComponent<Outline>());
    Screen()->HintButtonClick();
    EXPECT_FALSE(Screen()->Hinting);
}

TEST_F(Stage, APropOpensOnATapClosesFiveSecondsLaterAndOpensAgain) {
    OpenGame(1, 1);
    StartPlaying();
    Node* box = Level()->GetNode()->FindInDescendants("Box");
    auto* prop = box->GetComponent<TamStageInteractive>();
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->Setting.AniState, eAnimationState::Idle);
    Tap(ScreenPointOf(box));
    EXPECT_EQ(prop->Setting.AniState, eAnimationState::Open);
    // Open props ignore taps; two steps without the timer change it once.
    prop->SetState();
    EXPECT_EQ(prop->Setting.AniState, eAnimationState::Open);
    // A later, shorter request does not cut the 5 s short.
    prop->SetTimeState(2, "Close");
    StepSeconds(4.5f);
    EXPECT_EQ(prop->Setting.AniState, eAnimationState::Open);
    StepSeconds(0.6f);
    EXPECT_EQ(prop->Setting.AniState, eAnimationState::Close);
    Tap(ScreenPointOf(box));
    EXPECT_EQ(prop->Setting.AniState, eAnimationState::Open);
    StepSeconds(5.1f);
    EXPECT_EQ(prop->Setting.AniState, eAnimationState::Close);
}

TEST_F(Stage, ADragTurnsTheCameraAroundItsTargetWithinThePitchLimits) {
    OpenGame(1, 1);
    StartPlaying();
    auto* camera = Screen()->CameraController.Get();
    ASSERT_NE(camera, nullptr);
    const float yaw = camera->YRotate();
    const float pitch = camera->XRotate();
    Drag({640, 300}, {100, 0});
    EXPECT_NEAR(camera->YRotate(), yaw + 15.0f, 0.01f);
    EXPECT_NEAR(camera->XRotate(), pitch, 0.01f);
    // Up lowers the pitch, never below the level's limit (5 degrees here).
    Drag({640, 300}, {0, 100});
    EXPECT_NEAR(camera->XRotate(), 5.0f, 0.01f);
    const Vector3 target = camera->SmoothTarget->Position();
    EXPECT_NEAR(glm::distance(camera->GetNode()->Position(), target), camera->Setting.Distance, 1e-3f);
    // The zoom slider sets the distance, and a reset keeps it.
    Window()->ZoomSlider.Slider->SetValue(7.0f);
    EXPECT_NEAR(glm::distance(camera->GetNode()->Position(), target), 7.0f, 1e-3f);
    TapButton("OnClick_CameraReset");
    EXPECT_NEAR(camera->YRotate(), yaw, 0.01f);
    EXPECT_NEAR(glm::distance(camera->GetNode()->Position(), target), 7.0f, 1e-3f);
}

// The slider keeps the last level's zoom; the next level's range clamps it, which must not
// become the new level's distance.
TEST_F(Stage, EachLevelStartsAtItsOwnZoomWhateverTheLastOneLeftOnTheSlider) {
    OpenGame(1, 1);
    StartPlaying();
    Window()->ZoomSlider.Slider->SetValue(8.5f);
    std::ifstream in(TAMARISK_FIXTURES "/game/levels/GameLevel01-01.prefab");
    std::string level{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    level = std::regex_replace(level, std::regex(R"("GameLevel01-01")"), "\"GameLevel02-01\"");
    level = std::regex_replace(level, std::regex(R"("Distance": 6)"), "\"Distance\": 4");
    level = std::regex_replace(level, std::regex(R"("MinZoomLimit": 3)"), "\"MinZoomLimit\": 2");
    level = std::regex_replace(level, std::regex(R"("MaxZoomLimit": 9)"), "\"MaxZoomLimit\": 5");
    _content->AddLevel("GameLevel02-01.prefab", level);
    OpenGame(2, 1);
    auto* camera = Screen()->CameraController.Get();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->Setting.Distance, 4.0f);
    EXPECT_FLOAT_EQ(Window()->ZoomSlider.Slider->Value(), 4.0f);
    EXPECT_NEAR(glm::distance(camera->GetNode()->Position(), camera->SmoothTarget->Position()), 4.0f, 1e-3f);
}

TEST_F(Stage, ADragThatBeginsOnAControlMovesNothingUntilAReleaseOverTheScene) {
    OpenGame(1, 1);
    StartPlaying();
    auto* camera = Screen()->CameraController.Get();
    const float yaw = camera->YRotate();
    Node* hint = ButtonCalling("HintButtonClick");
    ASSERT_NE(hint, nullptr);
    Drag(Centre(hint), {300, 0});
    EXPECT_NEAR(camera->YRotate(), yaw, 0.01f);
}

TEST_F(Stage, SilhouetteDrawsTheWholeScreenInItsMaterialAndSlotsWaitForTheirFirstFind) {
    OpenGame(1, 2);
    auto* mode = dynamic_cast<TamStageGameMode_Silhouette*>(Level()->StageGameMode());
    ASSERT_NE(mode, nullptr);
    const auto material = mode->NormalModeSetting.Materials.at(0);
    const auto renderers = Screen()->GetNode()->GetComponentsInChildren<MeshRenderer>();
    ASSERT_FALSE(renderers.empty());
    EXPECT_EQ(mode->NormalModeSetting.MeshRenderers.size(), renderers.size());
    for (MeshRenderer* r : renderers) EXPECT_EQ(r->GetSharedMaterial(), material) << r->GetNode()->Path();
    StepSeconds(0.3f);
    Node* waiting = Window()->GameModeWindow.CurrentMode->FindInDescendants("WaitIcons");
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->ChildCount(), 2u);
    StartPlaying();
    Find(Targets("Apple")[0]);
    EXPECT_EQ(waiting->ChildCount(), 1u);
    EXPECT_EQ(waiting->GetChild(0)->Name(), "Banana");
}

}  // namespace
