// The way in, as `make run` opens the game: the splash fades the game's name in and out and
// hands over to the game's scene, whose root opens the lobby.

#include "tests/game/windows/LobbyHarness.h"

#include "engine/ui/CanvasGroup.h"

namespace {

using TestSupport::LobbyHarness;

TEST(WayInTest, TheSplashFadesInAndOutAndOpensTheLobby) {
    LobbyHarness g;
    ASSERT_TRUE(Engine::LoadScene("Splash"));
    Engine::Node* canvas = g.h.engine->GetWorld().Find("SplashCanvas");
    ASSERT_NE(canvas, nullptr);
    auto* group = canvas->GetComponent<Engine::UI::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    g.StepSeconds(0.2f);
    EXPECT_GT(group->Alpha(), 0.0f);
    EXPECT_LT(group->Alpha(), 1.0f);
    g.StepSeconds(0.5f);
    EXPECT_EQ(group->Alpha(), 1.0f);
    EXPECT_EQ(LobbyHarness::LobbyWindow(), nullptr);
    // 0.4 s in, 0.8 s shown, 0.4 s out: the lobby well within two seconds.
    g.StepSeconds(1.3f);
    EXPECT_EQ(g.h.engine->GetWorld().Find("SplashCanvas"), nullptr);
    ASSERT_NE(LobbyHarness::LobbyWindow(), nullptr);
    EXPECT_TRUE(LobbyHarness::LobbyWindow()->GetNode()->ActiveInHierarchy());
    EXPECT_EQ(LobbyHarness::ShownCount(), 0);
}

}  // namespace
