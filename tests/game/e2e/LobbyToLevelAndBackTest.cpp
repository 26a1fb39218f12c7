// From the lobby into a level and back, against the real school service: sign-in by taps on
// the on-screen keyboard, stage 1, level 1 played by taps on its targets, the result popup's
// next-level button, the pause popup's way to the stages, and the level cards, which show the
// stars the service now holds (fetched afresh, as on another device).

#include "tests/game/windows/LobbyServiceFixture.h"

#include "game/server/StarDataManager.h"
#include "game/stage/TamStageGameScreen.h"

namespace {

using namespace LobbyServiceTest;

int LitStars(Engine::Node* card) {
    int n = 0;
    for (int s = 1; s <= 3; ++s)
        if (Engine::Node* star = card->Find("Star" + std::to_string(s)); star && star->ActiveSelf()) ++n;
    return n;
}

class LobbyToLevelAndBackTest : public Fixture {};

TEST_F(LobbyToLevelAndBackTest, SignInPlayLevelOneGoOnAndComeBackToItsStars) {
    SignInByTaps("pupil1", "sky-1234");
    ASSERT_TRUE(StepUntil([] { return NetworkManager::isLogin; }));
    StarDataManager* record = StarDataManager::Instance();
    ASSERT_TRUE(StepUntil([&] { return !record->IsFetching(); }));
    g.Step(2);
    ASSERT_EQ(g.Shown(), Popup::Stage);
    g.Press("OnClickStage_Select", 1);
    ASSERT_EQ(g.Shown(), Popup::Level);
    EXPECT_EQ(LitStars(g.LobbyWindow()->LevelPopup.Cards[0].Get()), 0);
    g.Press("OnClickLevel_Select", 1);
    g.StepSeconds(1.2f);
    ASSERT_NE(g.Level(), nullptr);
    EXPECT_EQ(TamNetDataCenter::GameLevel, 1);

    g.StartPlaying();
    for (int guard = 0; guard < 20; ++guard) {
        std::vector<TamStageObject*> left;
        for (const auto& t : g.Screen()->ToFindObjects())
            if (t && !t->UserFound()) left.push_back(t.Get());
        if (left.empty()) break;
        g.Find(left.front());
    }
    g.StepSeconds(2.5f);
    ASSERT_TRUE(g.Window()->Popup_Result.Root->ActiveInHierarchy());
    const int stars = record->StarDatas()[0][0][0];
    EXPECT_GE(stars, 1);

    g.TapButton("OnClickResult_NextLevel");
    g.StepSeconds(1.5f);
    ASSERT_NE(g.Level(), nullptr);
    EXPECT_EQ(TamNetDataCenter::GameLevel, 2);
    // Everything the level sent has reached the service.
    ASSERT_TRUE(StepUntil([] { return NetworkManager::Outbox().Entries().empty(); }));

    // As another device would: nothing known here, the record fetched from the service.
    record->SetStarDatas({});
    record->GetStarData();
    ASSERT_TRUE(StepUntil([&] { return !record->IsFetching(); }));

    g.StartPlaying();
    g.TapButton("OnClickPause_Open");
    g.StepSeconds(0.5f);
    g.TapButton("OnClickPause_SelectStage");
    g.StepSeconds(1.5f);
    ASSERT_TRUE(g.LobbyWindow()->GetNode()->ActiveInHierarchy());
    EXPECT_EQ(g.Shown(), Popup::Stage);
    g.Press("OnClickStage_Select", 1);
    ASSERT_EQ(g.Shown(), Popup::Level);
    EXPECT_EQ(LitStars(g.LobbyWindow()->LevelPopup.Cards[0].Get()), stars);
    EXPECT_EQ(LitStars(g.LobbyWindow()->LevelPopup.Cards[1].Get()), 0);
}

}  // namespace
