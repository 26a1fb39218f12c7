// The five other modes as a pupil sees them at 1280x800, on the shipped levels: two Match
// picks with both their markers up (1-5), the two pictures of a difference level side
// by side (2-3), the palette with a colour chosen (1-4), a prop opened on its target (1-3) and
// the thought bubble over the walking dinosaur (2-2). The pictures must match the references
// in tests/fixtures/game/modes (TAMARISK_UPDATE_REFERENCES=1 rewrites them, to be looked at
// before they are committed).
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/stage/TamStageGameMode_Patrol.h"
#include "game/stage/TamStageInteractive.h"
#include "tests/game/GameHarness.h"
#include "tests/support/ImageCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace Kvo::Tamarisk;
using TestSupport::GameHarness;

const fs::path kPictures = TAMARISK_FIXTURES "/game/modes";

std::unique_ptr<TestSupport::GameContentRoot> ShippedLevels() {
    return std::make_unique<TestSupport::GameContentRoot>(TAMARISK_CONTENT "/Resources/02. Levels");
}

std::string Match(GameHarness& game, const std::string& name) {
    game.Step();
    return TestSupport::MatchReferenceIn(kPictures, game.h.Renderer().ReadFrame(), name, 3, 60);
}

// Where a tap lands on the node: the middle of its box collider (a target's tap box, a
// prop's box round its parts) as the main screen's camera sees it.
Engine::Vector2 TapPointOf(const Engine::Node* node) {
    const auto* box = node->GetComponent<Engine::BoxCollider>();
    const Engine::Vector3 world = box ? node->TransformPoint(box->Center) : node->Position();
    const Engine::Vector3 p = GameHarness::Screen()->ViewCamera()->WorldToScreenPoint(world);
    return {p.x, p.y};
}

// Two picks with their markers up: the first one's O and the second one's outcome (the taps
// go to the middle of each pair's tap box, which may lie on a neighbour's larger box).
TEST(ModePictures, TwoPicksWithTheirMarkers) {
    GameHarness game(ShippedLevels());
    game.OpenGame(1, 5);
    ASSERT_NE(GameHarness::Level(), nullptr);
    game.StartPlaying();
    std::map<std::int32_t, std::vector<TamStageObject*>> pairs;
    for (const auto& t : GameHarness::Screen()->ToFindObjects())
        if (t) pairs[t->ObjectId()].push_back(t.Get());
    ASSERT_EQ(pairs[1].size(), 2u);
    game.Tap(TapPointOf(pairs[1][0]->GetNode()));
    game.StepSeconds(0.2f);
    game.Tap(TapPointOf(pairs[1][1]->GetNode()));
    game.StepSeconds(0.3f);  // the second marker has scaled in; the outcome comes at 1 s
    EXPECT_EQ(Match(game, "Match-Pending"), "");
}

TEST(ModePictures, TwoPicturesSideBySide) {
    GameHarness game(ShippedLevels());
    game.OpenGame(2, 3);
    ASSERT_NE(GameHarness::Level(), nullptr);
    ASSERT_NE(GameHarness::Level()->Screen(1), nullptr);
    game.StartPlaying();
    EXPECT_EQ(Match(game, "DualScreen-Start"), "");
}

TEST(ModePictures, ThePaletteWithAColourChosen) {
    GameHarness game(ShippedLevels());
    game.OpenGame(1, 4);
    ASSERT_NE(GameHarness::Level(), nullptr);
    game.StartPlaying();
    game.TapButton("OnClick_ColorPalette");
    game.StepSeconds(0.3f);
    EXPECT_EQ(Match(game, "ColorPalette-Chosen"), "");
}

TEST(ModePictures, APropOpenOnItsTarget) {
    GameHarness game(ShippedLevels());
    game.OpenGame(1, 3);
    ASSERT_NE(GameHarness::Level(), nullptr);
    game.StartPlaying();
    // The prop nearest the middle of the screen, clear of the window's side columns.
    TamStageInteractive* prop = nullptr;
    float best = 1e9f;
    for (const auto& t : GameHarness::Screen()->ToFindObjects())
        if (t && t->InteractiveObject()) {
            const Engine::Vector2 at = TapPointOf(t->InteractiveObject()->GetNode());
            const float off = std::abs(at.x - GameHarness::kScreen.x * 0.5f) + std::abs(at.y - GameHarness::kScreen.y * 0.5f);
            if (off < best) best = off, prop = t->InteractiveObject();
        }
    ASSERT_NE(prop, nullptr);
    const Engine::Vector2 at = TapPointOf(prop->GetNode());
    game.Tap(at);
    game.StepSeconds(1.0f);
    ASSERT_EQ(prop->Setting.AniState, eAnimationState::Open) << prop->GetNode()->Path() << " tapped at " << at.x << "," << at.y << " picks "
        << (GameHarness::Screen()->PickInteractiveObject({at.x, at.y, 0}) ? GameHarness::Screen()->PickInteractiveObject({at.x, at.y, 0})->GetNode()->Path() : "nothing");
    EXPECT_EQ(Match(game, "Interactive-Open"), "");
}

TEST(ModePictures, TheBubbleOverTheWalkingDinosaur) {
    GameHarness game(ShippedLevels());
    game.OpenGame(2, 2);
    ASSERT_NE(GameHarness::Level(), nullptr);
    game.StartPlaying();
    game.StepSeconds(1.5f);
    auto* patrol = dynamic_cast<TamStageGameMode_Patrol*>(GameHarness::Level()->StageGameMode());
    ASSERT_NE(patrol, nullptr);
    ASSERT_NE(patrol->HudSpeach(), nullptr);
    EXPECT_TRUE(patrol->HudSpeach()->ActiveInHierarchy());
    EXPECT_EQ(Match(game, "Patrol-Bubble"), "");
}

}  // namespace
