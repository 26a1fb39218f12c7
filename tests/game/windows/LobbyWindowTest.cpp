// The lobby window in the game's scene, driven by taps: one popup at a time over a greyed
// backdrop, the way from the play button to a level, the launch stage's one jump, the star
// record on the level cards, the pupil's own information and record, the hover labels.

#include "tests/game/windows/LobbyHarness.h"

#include "engine/render/GrayscaleEffect.h"
#include "engine/ui/Image.h"
#include "game/server/NetworkManager.h"
#include "game/server/StarDataManager.h"
#include "game/windows/TamWindow_OnPointer.h"

namespace {

using namespace Kvo::Tamarisk;
using TestSupport::LobbyHarness;
using Popup = TamWindow_Lobby::ePopupType;

Engine::Node* Child(Engine::Node* parent, const std::string& path) { return parent ? parent->Find(path) : nullptr; }

std::string TextOf(const Engine::Ref<Engine::UI::Text>& text) { return text.Get() ? text->GetText() : "<none>"; }

int LitStars(Engine::Node* card) {
    int n = 0;
    for (int s = 1; s <= 3; ++s)
        if (Engine::Node* star = Child(card, "Star" + std::to_string(s)); star && star->ActiveSelf()) ++n;
    return n;
}

class LobbyWindowTest : public ::testing::Test {
protected:
    LobbyHarness g;
};

TEST_F(LobbyWindowTest, TheLobbyOpensWithNoPopupAndColourAndThePlayButtonOpensTheSignInOverAGreyBackdrop) {
    g.OpenLobby();
    TamWindow_Lobby* lobby = g.LobbyWindow();
    EXPECT_EQ(g.ShownCount(), 0);
    MyGrayScale* grey = lobby->Setting.GrayScale.Get();
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->Amount(), 0.0f);

    g.Press("OnClickLogin_Open");
    EXPECT_EQ(g.Shown(), Popup::Login);
    EXPECT_EQ(g.ShownCount(), 1);
    EXPECT_TRUE(lobby->LoginPopup.LoginPanel->ActiveInHierarchy());
    // The grey comes in over half a second, not at once.
    EXPECT_GT(grey->Amount(), 0.0f);
    EXPECT_LT(grey->Amount(), 1.0f);
    g.StepSeconds(0.5f);
    EXPECT_EQ(grey->Amount(), 1.0f);

    g.Press("OnClickLogin_Close");
    EXPECT_EQ(g.ShownCount(), 0);
    g.StepSeconds(0.5f);
    EXPECT_EQ(grey->Amount(), 0.0f);
}

TEST_F(LobbyWindowTest, WithoutASessionThePlayButtonAsksTheServiceNothing) {
    // With no session id there is nothing to ask about; the service's refusal would
    // otherwise close the game at the first tap.
    g.OpenLobby();
    g.Press("OnClickLogin_Open");
    g.StepSeconds(0.5f);
    EXPECT_EQ(g.Shown(), Popup::Login);
    EXPECT_FALSE(NetworkManager::isLogin);
    EXPECT_FALSE(g.h.engine->GetWorld().HasQuit());
}

TEST_F(LobbyWindowTest, ALaunchStageOpensItsLevelsOnceAndTheBackButtonsLeadToTheStagesAndTheSignIn) {
    TamWindow_Lobby::LaunchStage = 4;
    g.OpenLobby();
    TamWindow_Lobby* lobby = g.LobbyWindow();

    g.Press("OnClickLogin_Open");
    EXPECT_EQ(g.Shown(), Popup::Level);
    EXPECT_EQ(TamNetDataCenter::Stage, 4);
    EXPECT_EQ(TextOf(lobby->LevelPopup.Title), "공룡 계곡");
    EXPECT_EQ(lobby->LoginPopup.ServerStageSelect, 0);

    g.Press("OnClickLevel_Close");
    EXPECT_EQ(g.Shown(), Popup::Stage);
    // The session's stage is ringed, the others are not.
    for (std::size_t i = 0; i < lobby->StagePopup.Cards.size(); ++i)
        EXPECT_EQ(Child(lobby->StagePopup.Cards[i].Get(), "Ring")->ActiveSelf(), i == 3) << "card " << i + 1;

    g.Press("OnClickStage_Close");
    EXPECT_EQ(g.Shown(), Popup::Login);
    EXPECT_EQ(g.ShownCount(), 1);
}

TEST_F(LobbyWindowTest, APupilSignedInGoesFromPlayToTheStagesAndEachStageCardOpensItsLevelsWithTheirStars) {
    g.OpenLobby();
    TamWindow_Lobby* lobby = g.LobbyWindow();
    NetworkManager::isLogin = true;
    StarDataManager::Grid grid{};
    grid[0][1] = {3, 2, 1, 0, 0};  // stage 2
    grid[0][5] = {0, 0, 0, 0, 3};  // stage 6
    StarDataManager::Instance()->SetStarDatas(grid);

    g.Press("OnClickLogin_Open");
    ASSERT_EQ(g.Shown(), Popup::Stage);
    ASSERT_EQ(lobby->StagePopup.Cards.size(), 6u);

    struct Case {
        int stage;
        const char* name;
        std::array<int, 5> stars;
    };
    for (const Case c : {Case{2, "직업", {3, 2, 1, 0, 0}}, Case{6, "농장", {0, 0, 0, 0, 3}}, Case{1, "음식", {0, 0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.stage);
        g.Press("OnClickStage_Select", c.stage);
        ASSERT_EQ(g.Shown(), Popup::Level);
        EXPECT_EQ(TamNetDataCenter::Stage, c.stage);
        EXPECT_EQ(TextOf(lobby->LevelPopup.Title), c.name);
        for (int level = 0; level < 5; ++level) {
            Engine::Node* card = lobby->LevelPopup.Cards[static_cast<std::size_t>(level)].Get();
            EXPECT_EQ(LitStars(card), c.stars[static_cast<std::size_t>(level)]) << "level " << level + 1;
            EXPECT_EQ(Child(card, "Number")->GetComponent<Engine::UI::Text>()->GetText(),
                      std::to_string(c.stage) + "-" + std::to_string(level + 1));
        }
        g.Press("OnClickLevel_Close");
    }

    // Each card shows its level's mode: stage 1 is Normal, Silhouette, Interactive,
    // ColorPalette, Match.
    g.Press("OnClickStage_Select", 1);
    const auto& icons = lobby->Setting.ModeIcons;
    ASSERT_EQ(icons.size(), 7u);
    const eGameMode modes[] = {eGameMode::Normal, eGameMode::Silhouette, eGameMode::Interactive, eGameMode::ColorPalette,
                               eGameMode::Match};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Child(lobby->LevelPopup.Cards[i].Get(), "Mode")->GetComponent<Engine::UI::Image>()->GetSprite(),
                  icons[static_cast<std::size_t>(modes[i])])
            << "level " << i + 1;
    g.Press("OnClickLevel_Close");

    // A record that arrives while the cards show appears on them.
    g.Press("OnClickStage_Select", 3);
    grid[0][2][4] = 2;
    StarDataManager::Instance()->SetStarDatas(grid);
    g.Step();
    EXPECT_EQ(LitStars(lobby->LevelPopup.Cards[4].Get()), 2);
}

TEST_F(LobbyWindowTest, ALevelCardFadesIntoThatLevelAndASecondTapDuringTheFadeChangesNothing) {
    g.OpenLobby();
    NetworkManager::isLogin = true;
    g.Press("OnClickLogin_Open");
    g.Press("OnClickStage_Select", 1);
    g.Press("OnClickLevel_Select", 2);
    // The fade has begun; the card under the finger is tapped again, and another one.
    g.Press("OnClickLevel_Select", 1);
    EXPECT_EQ(TamNetDataCenter::GameLevel, 2);
    g.StepSeconds(1.2f);
    ASSERT_NE(TamScene_MainGame::Instance(), nullptr);
    EXPECT_TRUE(TamScene_MainGame::Instance()->GetNode()->ActiveInHierarchy());
    EXPECT_FALSE(g.LobbyWindow()->GetNode()->ActiveInHierarchy());
    ASSERT_NE(g.Level(), nullptr);
    EXPECT_EQ(TamNetDataCenter::Stage, 1);
    EXPECT_EQ(TamNetDataCenter::GameLevel, 2);
}

TEST_F(LobbyWindowTest, BackFromALevelTheLobbyShowsTheLevelsOfThatStageAndAPopupLeftOpenDoesNotComeBack) {
    g.OpenLobby();
    NetworkManager::isLogin = true;
    g.Press("OnClickLogin_Open");
    g.Press("OnClickStage_Select", 1);
    g.Press("OnClickLevel_Select", 1);
    g.StepSeconds(1.2f);
    ASSERT_NE(g.Level(), nullptr);

    // As the in-level window does: the lobby scene, then the level popup of the stage.
    TamRoot::Instance()->ChangeToLobby();
    g.LobbyWindow()->OnClickStage_Select(1);
    g.Step(2);
    ASSERT_TRUE(g.LobbyWindow()->GetNode()->ActiveInHierarchy());
    EXPECT_EQ(g.Shown(), Popup::Level);

    // Back in the lobby, a last stage named by a sign-in reply still opens its levels.
    ASSERT_TRUE(NetworkManager::OnLastStage);
    NetworkManager::OnLastStage(3);
    EXPECT_EQ(g.Shown(), Popup::Level);
    EXPECT_EQ(TamNetDataCenter::Stage, 3);

    // A popup open when the window goes away is not shown when it comes back.
    g.Press("OnClickLevel_Close");
    g.LobbyWindow()->OpenPopup(Popup::Info);
    g.LobbyWindow()->GetNode()->SetActive(false);
    g.LobbyWindow()->GetNode()->SetActive(true);
    EXPECT_EQ(g.ShownCount(), 0);
}

TEST_F(LobbyWindowTest, OpenPopupShowsExactlyOneAndAnyOtherValueHidesThemAll) {
    g.OpenLobby();
    TamWindow_Lobby* lobby = g.LobbyWindow();
    for (int type : {0, 1, 2, 3, 4, 5}) {
        lobby->OpenPopup(type);
        EXPECT_EQ(static_cast<int>(g.Shown()), type);
        EXPECT_EQ(g.ShownCount(), 1);
    }
    for (int type : {6, -1, 99}) {
        lobby->OpenPopup(2);
        lobby->OpenPopup(type);
        EXPECT_EQ(g.ShownCount(), 0) << type;
    }
}

TEST_F(LobbyWindowTest, TheInformationAndRecordShowOnlyWhatTheSignInGaveAndThePupilsOwnStars) {
    g.OpenLobby();
    TamWindow_Lobby* lobby = g.LobbyWindow();

    // Nothing given: nothing shown, nothing invented.
    g.Press("OnClickInfo_Open");
    ASSERT_EQ(g.Shown(), Popup::Info);
    EXPECT_EQ(TextOf(lobby->InfoPopup.Name), "");
    EXPECT_EQ(TextOf(lobby->InfoPopup.School), "");
    EXPECT_EQ(TextOf(lobby->InfoPopup.HighScore), "");
    g.Press("OnClick_ClosePopup");

    NetworkManager::isLogin = true;
    NetworkManager::userName = "김하늘";
    NetworkManager::schoolName = "해오름초등학교";
    NetworkManager::className = "1학년 1반";
    StarDataManager::Grid grid{};
    grid[0][0] = {3, 3, 2, 0, 0};
    grid[0][3] = {1, 0, 0, 0, 0};
    StarDataManager::Instance()->SetStarDatas(grid);
    g.Press("OnClickInfo_Open");
    EXPECT_EQ(TextOf(lobby->InfoPopup.Name), "김하늘");
    EXPECT_EQ(TextOf(lobby->InfoPopup.School), "해오름초등학교");
    EXPECT_EQ(TextOf(lobby->InfoPopup.Grade), "1학년 1반");
    EXPECT_EQ(TextOf(lobby->InfoPopup.HighScore), "★ 9");
    g.Press("OnClick_ClosePopup");

    g.Press("OnClickRank_Open");
    ASSERT_EQ(g.Shown(), Popup::Rank);
    Engine::Node* list = lobby->RankPopup.ListViewRoot.Get();
    ASSERT_EQ(list->ChildCount(), 6u);
    const char* expected[] = {"★ 8 / 15", "★ 0 / 15", "★ 0 / 15", "★ 1 / 15", "★ 0 / 15", "★ 0 / 15"};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(Child(list->GetChild(i), "Stars")->GetComponent<Engine::UI::Text>()->GetText(), expected[i]) << i;
    // The record's way out goes on to the stages, as the pupil is signed in.
    g.Press("OnClickRank_Close");
    EXPECT_EQ(g.Shown(), Popup::Stage);
}

TEST_F(LobbyWindowTest, ACornerButtonsNameShowsWhileThePointerRestsOnIt) {
    g.OpenLobby();
    Engine::Node* info = LobbyHarness::ShownButton("OnClickInfo_Open");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->GetComponent<TamWindow_OnPointer>(), nullptr);
    Engine::Node* label = info->GetComponent<TamWindow_OnPointer>()->ChildSpeechUI();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Name(), "NameKR");
    EXPECT_FALSE(label->ActiveSelf());
    Engine::Input::QueuePointerMove(LobbyHarness::Centre(info));
    g.Step(2);
    EXPECT_TRUE(label->ActiveSelf());
    Engine::Input::QueuePointerMove({640, 400});
    g.Step(2);
    EXPECT_FALSE(label->ActiveSelf());
}

TEST_F(LobbyWindowTest, TheDinosaurBehindTheLobbyBobsSwingsItsTailAndBlinks) {
    g.OpenLobby();
    Engine::Node* mascot = g.h.engine->GetWorld().Find("Mascot");
    ASSERT_NE(mascot, nullptr);
    Engine::Node* body = mascot->Find("Body");
    Engine::Node* tail = mascot->Find("Body/Tail");
    Engine::Node* eyelids = mascot->Find("Body/Neck/Eyelids");
    ASSERT_TRUE(body && tail && eyelids);
    float lowest = 1e9f, highest = -1e9f, leftmost = 1e9f, rightmost = -1e9f;
    int blinks = 0;
    bool wasClosed = false;
    for (int frame = 0; frame < 3 * 60 * 2; ++frame) {
        g.Step();
        lowest = std::min(lowest, body->LocalPosition().y);
        highest = std::max(highest, body->LocalPosition().y);
        const float yaw = tail->LocalEulerAngles().y;
        const float signedYaw = yaw > 180 ? yaw - 360 : yaw;
        leftmost = std::min(leftmost, signedYaw);
        rightmost = std::max(rightmost, signedYaw);
        if (eyelids->ActiveSelf() && !wasClosed) ++blinks;
        wasClosed = eyelids->ActiveSelf();
    }
    EXPECT_GT(highest - lowest, 0.05f);
    EXPECT_LT(leftmost, -10.0f);
    EXPECT_GT(rightmost, 10.0f);
    EXPECT_EQ(blinks, 2);  // once in each 3 s loop
}

TEST_F(LobbyWindowTest, TheBackdropCameraGreysWhileAPopupShows) {
    g.OpenLobby();
    auto* effect = g.LobbyWindow()->Setting.GrayScale->GetNode()->GetComponent<Engine::GrayscaleEffect>();
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(g.LobbyWindow()->Setting.GrayScale->GetNode()->GetComponent<Engine::Camera>(), nullptr);
    EXPECT_FALSE(effect->IsActiveAndEnabled());
    g.Press("OnClickRank_Open");
    g.StepSeconds(0.25f);
    EXPECT_TRUE(effect->IsActiveAndEnabled());
    EXPECT_GT(effect->Amount, 0.3f);
    EXPECT_LT(effect->Amount, 0.7f);
    g.StepSeconds(0.3f);
    EXPECT_EQ(effect->Amount, 1.0f);
    g.Press("OnClickRank_Close");  // on to the sign-in: still a popup, still grey
    g.StepSeconds(0.6f);
    EXPECT_EQ(effect->Amount, 1.0f);
    g.Press("OnClickLogin_Close");
    g.StepSeconds(0.6f);
    EXPECT_FALSE(effect->IsActiveAndEnabled());
}

}  // namespace
