// The tutorials: the lobby's from its help button, paged by its arrows with the dots
// following, closed by its button; the stage tutorial of the running level's mode, which holds
// the level still until it is closed; every tutorial prefab with two to four pages, a picture
// and words on each.

#include "tests/game/windows/LobbyHarness.h"

#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "game/stage/TamStageGameMode.h"
#include "game/windows/TamStageTutorial.h"
#include "game/windows/TamWindow_MainGame.h"
#include "game/windows/TamWindow_StageTutorial.h"

namespace {

using namespace Kvo::Tamarisk;
using TestSupport::LobbyHarness;

int ShownPage(const TamStageTutorial* t) {
    int shown = -1, count = 0;
    const Engine::Node* pages = t->Setting.Contants.Get();
    for (std::size_t i = 0; i < pages->ChildCount(); ++i)
        if (pages->GetChild(i)->ActiveSelf()) {
            shown = static_cast<int>(i);
            ++count;
        }
    return count == 1 ? shown : -2;
}

// Which dot shows the current page's picture (-2 when not exactly one does).
int MarkedDot(const TamStageTutorial* t) {
    int marked = -1, count = 0;
    const Engine::Node* dots = t->Setting.Dots.Get();
    for (std::size_t i = 0; i < dots->ChildCount(); ++i)
        if (dots->GetChild(i)->GetComponent<Engine::UI::Image>()->GetSprite() == t->CashingResourcese.Sprites[0]) {
            marked = static_cast<int>(i);
            ++count;
        }
    return count == 1 ? marked : -2;
}

TEST(TutorialTest, TheLobbysTutorialPagesByItsArrowsAndClosesByItsButton) {
    LobbyHarness g;
    g.OpenLobby();
    g.Press("LobbyGameTutorial");
    TamWindow_StageTutorial* holder = TamWindow_StageTutorial::Instance();
    ASSERT_NE(holder, nullptr);
    Engine::Node* made = holder->Setting.CurrentTutorial.Get();
    ASSERT_NE(made, nullptr);
    auto* tutorial = made->GetComponent<TamStageTutorial>();
    ASSERT_NE(tutorial, nullptr);
    const int pages = tutorial->PageCount();
    ASSERT_EQ(pages, 3);
    ASSERT_EQ(tutorial->CashingResourcese.Sprites.size(), 2u);
    EXPECT_EQ(ShownPage(tutorial), 0);
    EXPECT_EQ(MarkedDot(tutorial), 0);

    // Left on the first page changes nothing; right walks to the last and stops there.
    g.Press("OnLeftPage");
    EXPECT_EQ(tutorial->Setting.Index, 0);
    for (int expected : {1, 2, 2}) {
        g.Press("OnRightPage");
        EXPECT_EQ(tutorial->Setting.Index, expected);
        EXPECT_EQ(ShownPage(tutorial), expected);
        EXPECT_EQ(MarkedDot(tutorial), expected);
    }
    g.Press("OnLeftPage");
    EXPECT_EQ(ShownPage(tutorial), 1);
    EXPECT_EQ(MarkedDot(tutorial), 1);

    g.Press("Close", -1, made);
    g.Step();
    EXPECT_FALSE(holder->Setting.CurrentTutorial);
    // The lobby is as it was: no popup, its buttons answer.
    EXPECT_EQ(LobbyHarness::ShownCount(), 0);
    g.Press("OnClickInfo_Open");
    EXPECT_EQ(g.Shown(), TamWindow_Lobby::ePopupType::Info);
}

TEST(TutorialTest, EachModeHasItsTutorialAndColourPaletteTheSeventh) {
    struct Case {
        eGameMode mode;
        int index;
    };
    for (const Case c : {Case{eGameMode::Normal, 0}, Case{eGameMode::Interactive, 1}, Case{eGameMode::Patrol, 2},
                         Case{eGameMode::ColorPalette, 6}, Case{eGameMode::DualScreen, 4}, Case{eGameMode::Silhouette, 5},
                         Case{eGameMode::Match, 3}, Case{eGameMode::Max, 6}, Case{static_cast<eGameMode>(42), 6}})
        EXPECT_EQ(TamWindow_StageTutorial::TutorialIndex(c.mode), c.index) << static_cast<int>(c.mode);
}

TEST(TutorialTest, EveryTutorialHasTwoToFourPagesOfAPictureAndWords) {
    LobbyHarness g;
    g.OpenLobby();
    const auto& setting = TamWindow_StageTutorial::Instance()->Setting;
    ASSERT_EQ(setting.Tutorials.size(), 7u);
    std::vector<std::string> paths = setting.Tutorials;
    paths.push_back(setting.Lobby_Tutorial);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        auto prefab = Engine::Resources::Current()->Load<Engine::Prefab>(path);
        ASSERT_NE(prefab, nullptr);
        Engine::Node* made = Engine::Instantiate(*prefab);
        ASSERT_NE(made, nullptr);
        auto* tutorial = made->GetComponent<TamStageTutorial>();
        ASSERT_NE(tutorial, nullptr);
        EXPECT_GE(tutorial->PageCount(), 2);
        EXPECT_LE(tutorial->PageCount(), 4);
        EXPECT_EQ(tutorial->Setting.Dots->ChildCount(), static_cast<std::size_t>(tutorial->PageCount()));
        for (std::size_t i = 0; i < tutorial->Setting.Contants->ChildCount(); ++i) {
            Engine::Node* page = tutorial->Setting.Contants->GetChild(i);
            ASSERT_NE(page->Find("Picture"), nullptr);
            EXPECT_NE(page->Find("Picture")->GetComponent<Engine::UI::Image>()->GetSprite(), nullptr);
            const std::string words = page->Find("Words")->GetComponent<Engine::UI::Text>()->GetText();
            // 해요체: every sentence ends in -요 (or asks with -까요?).
            EXPECT_TRUE(words.ends_with("요.") || words.ends_with("요?")) << words;
        }
        Engine::Object::DestroyImmediate(made);
    }
}

TEST(TutorialTest, AStageTutorialFromThePausePopupHoldsTheLevelStillUntilItIsClosed) {
    LobbyHarness g;
    g.OpenGame(1, 1);
    g.StartPlaying();
    ASSERT_EQ(TamNetDataCenter::GameState, eGameState::Playing);
    TamWindow_StageTutorial* holder = TamWindow_StageTutorial::Instance();
    ASSERT_NE(holder, nullptr);
    const eGameMode mode = g.Level()->StageGameMode()->GameMode();
    // The pupil's way in: the pause popup's 게임 방법 gives way to the tutorial.
    g.Press("OnClickPause_Open");
    g.Press("OnClickPause_Help");
    g.Step();
    EXPECT_FALSE(TamWindow_MainGame::Instance()->Popup_Pause.Root->ActiveInHierarchy());
    EXPECT_EQ(TamNetDataCenter::GameState, eGameState::Pause);
    Engine::Node* made = holder->Setting.CurrentTutorial.Get();
    ASSERT_NE(made, nullptr);
    const auto index = static_cast<std::size_t>(TamWindow_StageTutorial::TutorialIndex(mode));
    EXPECT_EQ(made->Name(), holder->Setting.Tutorials[index].substr(holder->Setting.Tutorials[index].rfind('/') + 1));
    const float timer = TamNetDataCenter::GameTimer;
    g.StepSeconds(1.0f);
    EXPECT_EQ(TamNetDataCenter::GameTimer, timer);
    g.Press("Close", -1, made);
    g.Step();
    EXPECT_EQ(TamNetDataCenter::GameState, eGameState::Playing);
    g.StepSeconds(1.0f);
    EXPECT_LT(TamNetDataCenter::GameTimer, timer);
}

}  // namespace
