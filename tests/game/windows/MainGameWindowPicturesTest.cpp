// The in-level window as a pupil sees it at 1280x800, level 1-1 played by the autoplay bot
// through the input queue: the start (the guide over the level), just after the first find
// (its marker up, its slot counted down), the description card of the item found, the result
// popup with its stars and the retry popup when the time has run out. The pictures must match
// the references in tests/fixtures/game/windows (TAMARISK_UPDATE_REFERENCES=1 rewrites them,
// to be looked at before they are committed).
#include "app/tamarisk/AutoplayBot.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "tests/game/GameHarness.h"
#include "tests/support/ImageCompare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace Kvo::Tamarisk;
using TestSupport::GameHarness;

const fs::path kPictures = TAMARISK_FIXTURES "/game/windows";
constexpr const char* kWindowPrefab = TAMARISK_CONTENT "/Resources/01. Gui/Prefabs/TamWindow_MainGame.prefab";

// The shipped levels: the pictures are of level 1-1 as pupils get it.
fs::path LevelsFolder() { return TAMARISK_CONTENT "/Resources/02. Levels"; }

// As the renderer's pictures: llvmpipe is exact here, other Mesa builds may round.
std::string Match(GameHarness& game, const std::string& name) {
    game.Step();  // a frame drawn in the state the caller set up
    return TestSupport::MatchReferenceIn(kPictures, game.h.Renderer().ReadFrame(), name, 3, 60);
}

bool Shown(const Engine::Node* node) { return node && node->ActiveInHierarchy(); }

template <class Predicate>
bool StepUntil(GameHarness& game, Predicate done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) game.Step();
    return done();
}

int FoundCount() {
    int found = 0;
    for (const auto& object : GameHarness::Screen()->ToFindObjects()) found += object && object->UserFound();
    return found;
}

class MainGameWindowPictures : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kWindowPrefab)) GTEST_SKIP() << "the in-level window is not in the content yet: " << kWindowPrefab;
    }
};

TEST_F(MainGameWindowPictures, StartFirstFindCardAndResult) {
    GameHarness game(std::make_unique<TestSupport::GameContentRoot>(LevelsFolder()));
    Engine::Node* node = Engine::Node::Create("Autoplay");
    game.h.engine->GetWorld().DontDestroyOnLoad(node);
    auto* bot = node->AddComponent<Tamarisk::App::AutoplayBot>();
    game.OpenGame(1, 1);
    ASSERT_NE(GameHarness::Window(), nullptr);
    ASSERT_NE(GameHarness::Level(), nullptr);
    // The bot taps the guide away at once: the start is taken before it is let loose.
    bot->SetEnabled(false);
    game.StepSeconds(0.5f);
    ASSERT_TRUE(GameHarness::Window()->IsGuidePopupShowing());
    EXPECT_EQ(Match(game, "MainGame-Start"), "");

    bot->SetEnabled(true);
    ASSERT_TRUE(StepUntil(game, [] { return FoundCount() == 1; }, 60 * 30)) << bot->Failure();
    game.StepSeconds(0.4f);  // the marker has scaled in; the card is 0.4 s away
    ASSERT_FALSE(Shown(GameHarness::Window()->Popup_DescriptionItem.Root.Get()));
    EXPECT_EQ(Match(game, "MainGame-FirstFind"), "");

    ASSERT_TRUE(StepUntil(game, [] { return Shown(GameHarness::Window()->Popup_DescriptionItem.Root.Get()); }, 60 * 2));
    bot->SetEnabled(false);  // held on the card while it is taken
    game.StepSeconds(0.5f);
    EXPECT_EQ(Match(game, "MainGame-Card"), "");

    bot->SetEnabled(true);
    ASSERT_TRUE(StepUntil(game, [&] { return bot->Outcome() != Tamarisk::App::AutoplayBot::eOutcome::Running; }, 60 * 600))
        << "the bot did not end the level";
    ASSERT_EQ(bot->Outcome(), Tamarisk::App::AutoplayBot::eOutcome::Cleared) << bot->Failure();
    game.StepSeconds(2.0f);  // the stars come in one after another
    EXPECT_EQ(Match(game, "MainGame-Result"), "");
}

TEST_F(MainGameWindowPictures, RetryWhenTheTimeRunsOut) {
    // Level 1-1 with five seconds on its clock, the guide tapped away and nothing found.
    auto content = std::make_unique<TestSupport::GameContentRoot>(LevelsFolder());
    std::ifstream in(LevelsFolder() / "GameLevel01-01.prefab");
    const std::string level{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::regex gameTime(R"("GameTime":\s*[\d.]+)");
    ASSERT_TRUE(std::regex_search(level, gameTime));
    content->AddLevel("GameLevel01-01.prefab", std::regex_replace(level, gameTime, "\"GameTime\": 5"));
    GameHarness game(std::move(content));
    game.OpenGame(1, 1);
    ASSERT_NE(GameHarness::Window(), nullptr);
    game.StartPlaying();
    ASSERT_TRUE(StepUntil(game, [] { return Shown(GameHarness::Window()->Popup_Retry.Root.Get()); }, 60 * 7));
    game.StepSeconds(1.0f);
    EXPECT_EQ(TamNetDataCenter::GameState, eGameState::Result);
    EXPECT_EQ(Match(game, "MainGame-Retry"), "");
}

}  // namespace
