// A level played as a pupil plays it, headless, through the game's scene document and real
// taps: built frozen behind its guide, started by the first press, finds that hide the
// object, mark it, count it in its slot and open its card 0.8 s later, the clear and its
// result popup 2 s after the last card, the time-out and its retry popup, the pause popup,
// a missing level, and the step past the last level of a stage.
#include "tests/game/GameHarness.h"

#include "engine/base/Log.h"
#include "tests/support/StepFrames.h"
#include "engine/ui/ScrollRect.h"
#include "framework/presentation/KWindowManager.h"
#include "framework/presentation/KWindow_MessageBox.h"
#include "game/flow/TamDataInfoManager.h"
#include "game/flow/TamScene_Lobby.h"
#include "game/stage/TamStageGameMode.h"

using namespace Engine;
using namespace Kvo;
using namespace Kvo::Tamarisk;
using namespace TestSupport;

namespace {

class LevelCycle : public ::testing::Test, public GameHarness {
protected:
    // The slots in the current mode's list, by name, with their count texts.
    static std::vector<std::pair<std::string, std::string>> Slots() {
        std::vector<std::pair<std::string, std::string>> out;
        auto* scroll = Window()->GameModeWindow.CurrentMode->GetComponentInChildren<UI::ScrollRect>(true);
        Node* list = scroll->content->GetNode();
        for (std::size_t i = 0; i < list->ChildCount(); ++i) {
            Node* slot = list->GetChild(i);
            out.emplace_back(slot->Name(), slot->GetComponentInChildren<UI::Text>(true)->GetText());
        }
        return out;
    }
    static std::string Counter() {
        Node* panel = Window()->GameModeWindow.CurrentMode->FindInDescendants("Panel_ObjectList");
        return panel->GetChild(0)->GetComponentInChildren<UI::Text>(true)->GetText();
    }
    static bool Shown(const Ref<Node>& node) { return node && node->ActiveInHierarchy(); }
};

TEST_F(LevelCycle, OpensFrozenBehindItsGuideWithTheSlotsListed) {
    OpenGame(1, 1);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(TamNetDataCenter::GameState, eGameState::Pause);
    EXPECT_FLOAT_EQ(TamNetDataCenter::GameTimer, 90.0f);
    EXPECT_TRUE(Window()->IsGuidePopupShowing());
    EXPECT_EQ(Window()->Information.Timer->GetText(), "01:30");
    EXPECT_EQ(Window()->Information.Level->GetText(), "1-1");
    EXPECT_EQ(Window()->Popup_Guid.Root->GetComponentInChildren<UI::Text>(true)->GetText(), "보기를 통해 해당 물건 찾기!");
    // Frozen: the timer stays while the guide shows, however long.
    StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(TamNetDataCenter::GameTimer, 90.0f);
    const std::vector<std::pair<std::string, std::string>> expected{{"Apple", "<color=#FF0000>0</color>/2"},
                                                                    {"Banana", "<color=#FF0000>0</color>/1"}};
    EXPECT_EQ(Slots(), expected);
    EXPECT_EQ(Counter(), "3");
    Node* apple = Window()->GameModeWindow.CurrentMode->FindInDescendants("Apple");
    EXPECT_EQ(apple->FindInDescendants("NameKR")->GetComponentInChildren<UI::Text>(true)->GetText(), "사과");
}

TEST_F(LevelCycle, TheFirstPressHidesTheGuideAndStartsTheClock) {
    OpenGame(1, 1);
    // A tap on a target while the guide shows hides the guide and finds nothing.
    Tap(ScreenPointOf(Targets("Apple")[0]->GetNode()));
    EXPECT_EQ(Targets("Apple").size(), 2u);
    StepSeconds(0.2f);
    EXPECT_FALSE(Window()->IsGuidePopupShowing());
    EXPECT_EQ(TamNetDataCenter::GameState, eGameState::Playing);
    const float before = TamNetDataCenter::GameTimer;
    StepSeconds(1.0f);
    EXPECT_NEAR(TamNetDataCenter::GameTimer, before - 1.0f, 0.02f);
}

TEST_F(LevelCycle, AFindHidesMarksAndCountsTheObjectAndItsCardFreezesTheLevel) {
    OpenGame(1, 1);
    StartPlaying();
    TamStageObject* apple = Targets("Apple")[0];
    Tap(ScreenPointOf(apple->GetNode()));
    EXPECT_TRUE(apple->UserFound());
    EXPECT_FALSE(apple->GetNode()->ActiveSelf());
    EXPECT_TRUE(Shown(Screen()->DefaultHeadUpDisplays()[0]));
    EXPECT_EQ(TamNetDataCenter::Score, 10);
    EXPECT_EQ(Counter(), "2");
    EXPECT_EQ(Slots()[0].second, "<color=#0000FF>1</color>/2");
    EXPECT_TRUE(Shown(Window()->Popup_DescriptionItem.ClickBlock));
    // The card comes 0.8 s after the find and freezes the level.
    StepSeconds(0.6f);
    EXPECT_FALSE(Shown(Window()->Popup_DescriptionItem.Root));
    StepSeconds(0.3f);
    ASSERT_TRUE(Shown(Window()->Popup_DescriptionItem.Root));
    EXPECT_EQ(TamNetDataCenter::GameState, eGameState::Pause);
    // Stage 1 shows the nutrition panel, filled from the row's values.
    Node* nutrition = Window()->Popup_DescriptionItem.Root->FindInDescendants("Nutrition");
    ASSERT_TRUE(nutrition->ActiveSelf());
    const auto row = TamDataInfoManager::FindItem(101);
    ASSERT_NE(row, nullptr);
    Node* values = nutrition->FindChild("NutritionPanel");
    ASSERT_GE(values->ChildCount(), 1u);
    EXPECT_EQ(values->GetChild(0)->GetChild(0)->GetChild(0)->GetComponent<UI::Text>()->GetText(),
              TamWindow_MainGame::FormatParam(row->Params.at(0)));
    const std::string desc = nutrition->FindChild("DescriptionPanel")->GetChild(0)->GetComponentInChildren<UI::Text>(true)->GetText();
    EXPECT_EQ(desc.find(' '), std::string::npos) << "spaces reach the card as no-break spaces";
    EXPECT_NE(desc.find("\xC2\xA0"), std::string::npos);
    EXPECT_EQ(nutrition->FindChild("ItemNamePanel")->GetChild(0)->GetComponentInChildren<UI::Text>(true)->GetText(), row->NameKR);
    // The icon and the second picture swap on a tap.
    Node* icons = nutrition->FindChild("IconPanel");
    Window()->OnClick_ChangeImage(icons->GetChild(1));
    EXPECT_FALSE(icons->GetChild(0)->ActiveSelf());
    EXPECT_TRUE(icons->GetChild(1)->ActiveSelf());

    TapButton("OnClickDescriptionItem_Close");
    EXPECT_FALSE(Shown(Window()->Popup_DescriptionItem.Root));
    EXPECT_FALSE(Shown(Window()->Popup_DescriptionItem.ClickBlock));
    EXPECT_EQ(TamNetDataCenter::GameState, eGameState::Playing);
}

TEST_F(LevelCycle, TheLastCardClosedClearsTheLevelAndTheResultFollowsTwoSecondsLater) {
    OpenGame(1, 1);
    StartPlaying();
    for (const char* name : {"Apple", "Apple", "Banana"}) {
        const auto targets = Targets(name);
        ASSERT_FALSE(targets.empty()) << name;
        EXPECT_NE(TamNetDataCenter::GameState, eGameState::Result);
        Find(targets[0]);
    }
    EXPECT_EQ(TamNetDataCenter::GameState, eGameState::Result);
    EXPECT_FLOAT_EQ(TamNetDataCenter::GameTimer, 0.0f);
    EXPECT_EQ(Slots()[0].second, "<color=#000000>2</color>/2");
    EXPECT_TRUE(Window()->GameModeWindow.CurrentMode->FindInDescendants("Apple")->GetChild(2)->ActiveSelf());
    EXPECT_EQ(Window()->LastStars(), 3);
    StepSeconds(1.8f);
    EXPECT_FALSE(Shown(Window()->Popup_Result.Root));
    StepSeconds(0.3f);
    ASSERT_TRUE(Shown(Window()->Popup_Result.Root));
    EXPECT_EQ(TamNetDataCenter::GameState, eGameState::Pause);
    Node* score = nullptr;
    Window()->Popup_Result.Root->Walk(true, [&](const Node& n) {
        if (n.CompareTag("PopupResult_Score")) score = const_cast<Node*>(&n);
        return !score;
    });
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->GetComponent<UI::Text>()->GetText(), "+ 30");
    // The stars come one by one.
    StepSeconds(1.5f);
    for (const auto& star : Window()->Popup_Result.Stars) EXPECT_TRUE(Shown(star));
}

TEST_F(LevelCycle, TimeRunningOutOpensTheRetryPopupAndExactlyZeroIsNotYetALoss) {
    OpenGame(1, 1);
    StartPlaying();
    TamNetDataCenter::GameTimer = 1.0f / 60.0f;
    Step();
    EXPECT_EQ(TamNetDataCenter::GameState, eGameState::Playing) << "0 left is not below 0";
    Step();
    EXPECT_EQ(TamNetDataCenter::GameState, eGameState::Result);
    EXPECT_FLOAT_EQ(TamNetDataCenter::GameTimer, 0.0f);
    EXPECT_TRUE(Shown(Window()->Popup_Retry.Root));
    EXPECT_EQ(Window()->Information.Timer->GetText(), "00:00");
    // Retry builds the level anew after the fade: full timer, guide again, score 0.
    TapButton("OnClickRetry_Retry");
    StepSeconds(2.2f);
    EXPECT_FLOAT_EQ(TamNetDataCenter::GameTimer, 90.0f);
    EXPECT_TRUE(Window()->IsGuidePopupShowing());
    EXPECT_FALSE(Shown(Window()->Popup_Retry.Root));
    EXPECT_EQ(Targets("Apple").size(), 2u);
}

TEST_F(LevelCycle, ThePausePopupStopsTheClockUntilItCloses) {
    OpenGame(1, 1);
    StartPlaying();
    TapButton("OnClickPause_Open");
    EXPECT_EQ(TamNetDataCenter::GameState, eGameState::Pause);
    const float frozen = TamNetDataCenter::GameTimer;
    StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(TamNetDataCenter::GameTimer, frozen);
    // A tap on the pause popup's button never reaches a target behind it.
    TapButton("OnClickPause_Close");
    EXPECT_EQ(TamNetDataCenter::GameState, eGameState::Playing);
    EXPECT_EQ(Targets("Apple").size(), 2u);
}

TEST_F(LevelCycle, ADragOrANearerNonTargetColliderSelectsNothing) {
    OpenGame(1, 1);
    StartPlaying();
    Node* apple = Targets("Apple")[0]->GetNode();
    const Vector2 at = ScreenPointOf(apple);
    Drag(at - Vector2(60, 0), {120, 0});
    EXPECT_EQ(Targets("Apple").size(), 2u);
    // The crate stands on "FindObject" in front of a stage object and carries none itself.
    Node* crate = Level()->GetNode()->FindInDescendants("Crate");
    EXPECT_EQ(Screen()->PickStageObject(Vector3(ScreenPointOf(crate), 0)), nullptr);
}

TEST_F(LevelCycle, AMissingLevelTellsThePupilAndLeadsBackToTheLobby) {
    LogCapture log;
    OpenGame(2, 4);
    EXPECT_EQ(Level(), nullptr);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "02. Levels/GameLevel02-04"));
    // The box's template loads on a worker: wait for it on the wall clock, not a frame count.
    ASSERT_TRUE(StepUntil(*h.engine, [] {
        KWindow_MessageBox* shown = KWindowManager::Instance()->MessageBox();
        return shown && shown->GetNode()->ActiveInHierarchy();
    }));
    KWindow_MessageBox* box = KWindowManager::Instance()->MessageBox();
    EXPECT_TRUE(box->GetNode()->ActiveInHierarchy());
    EXPECT_NE(box->Message().find("열 수 없어요"), std::string::npos);
    box->OnClick_OK();
    Step(2);
    EXPECT_NE(dynamic_cast<TamScene_Lobby*>(KScene::Current()), nullptr);
}

TEST_F(LevelCycle, PastTheLastLevelOfAStageThereIsNoNextLevel) {
    OpenGame(1, 1);
    TamNetDataCenter::GameLevel = 5;
    LogCapture log;
    EXPECT_FALSE(TamScene_MainGame::Instance()->OpenNextLevel());
    EXPECT_EQ(TamNetDataCenter::GameLevel, 6);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Last Level"));
    TamNetDataCenter::GameLevel = 1;
    EXPECT_TRUE(TamScene_MainGame::Instance()->OpenNextLevel());
    EXPECT_EQ(TamNetDataCenter::GameLevel, 2);
    EXPECT_EQ(Level()->GameTime(), 60.0f);
}

TEST_F(LevelCycle, LeavingDestroysTheLevelAndComingBackBuildsItAnew) {
    OpenGame(1, 1);
    StartPlaying();
    Find(Targets("Apple")[0]);
    Window()->OnClick_ToLobby();
    Step();
    EXPECT_EQ(Level(), nullptr);
    EXPECT_FALSE(Window()->GetNode()->ActiveInHierarchy());
    TamRoot::Instance()->Manager.SceneManager->ChangeScene(std::string_view("TamScene_MainGame")).Forget();
    Step();
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Targets("Apple").size(), 2u);
    EXPECT_EQ(TamNetDataCenter::Score, 0);
}

}  // namespace

namespace {

// A level whose targets are broken in the ways a designer can break them.
const char* kBrokenLevel = R"({"version": 1, "root": {"name": "GameLevel02-03", "components": [
  {"type": "Kvo.Tamarisk.TamStageGameLevel"}, {"type": "Kvo.Tamarisk.TamStageGameMode_Normal"}],
  "children": [{"name": "Screen", "components": [{"type": "Kvo.Tamarisk.TamStageGameScreen", "fields": {"CameraController": {"$ref": "cam"}}}],
    "children": [
      {"name": "Main Camera", "id": "cam", "position": [0, 0, -6], "components": [{"type": "Engine.Camera"},
        {"type": "Kvo.Tamarisk.TamCameraController", "fields": {"Setting": {"Distance": 6}}}]},
      {"name": "Mystery", "layer": "FindObject", "components": [{"type": "Engine.BoxCollider"},
        {"type": "Kvo.Tamarisk.TamStageObject", "fields": {"Setting": {"ItemKey": 9999}}}]},
      {"name": "Ghost", "position": [2, 0, 0], "components": [{"type": "Kvo.Tamarisk.TamStageObject", "fields": {"Setting": {"ItemKey": 101}}}]}
    ]}]}})";

TEST_F(LevelCycle, BrokenTargetsAreNamedInTheLogAndTheLevelStillPlays) {
    _content->AddLevel("GameLevel02-03.prefab", kBrokenLevel);
    LogCapture log;
    OpenGame(2, 3);
    ASSERT_NE(Level(), nullptr);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "GameLevel02-03/Screen/Ghost' has no collider on \"FindObject\""));
    StepSeconds(0.3f);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "no icon '01. Gui/02. Icons/02. Stage02/03. GameLevel02-03/Mystery'"));
    StartPlaying();
    // The target without a row is found like any other; its card has nothing to show.
    Tap(ScreenPointOf(Targets("Mystery")[0]->GetNode()));
    StepSeconds(1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "TamDataInfoManager::FindItem - [ItemKey: 9999] is not Valid !!"));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "TamWindow_MainGame::SetDescriptionItemInfo - [ItemKey: 9999]"));
    ASSERT_TRUE(Shown(Window()->Popup_DescriptionItem.Root));
    EXPECT_FALSE(Window()->Popup_DescriptionItem.Root->FindInDescendants("Nutrition")->ActiveSelf());
    TapButton("OnClickDescriptionItem_Close");
    EXPECT_EQ(TamNetDataCenter::GameState, eGameState::Playing);
}

}  // namespace

namespace {

TEST_F(LevelCycle, ClosingACardNeverFindsWhatLiesBehindItsButton) {
    OpenGame(1, 1);
    StartPlaying();
    Find(Targets("Banana")[0]);
    Tap(ScreenPointOf(Targets("Apple")[0]->GetNode()));
    StepSeconds(1.0f);
    ASSERT_TRUE(Shown(Window()->Popup_DescriptionItem.Root));
    StepSeconds(0.5f);
    // The other apple is moved right behind the card's button, where the closing tap lands.
    Node* button = ButtonCalling("OnClickDescriptionItem_Close");
    ASSERT_NE(button, nullptr);
    const Vector2 at = Centre(button);
    const Ray ray = Screen()->ViewCamera()->ScreenPointToRay(Vector3(at, 0));
    TamStageObject* behind = Targets("Apple")[0];
    behind->GetNode()->SetPosition(ray.origin + ray.direction * 5.0f);
    Step();
    ASSERT_EQ(Screen()->PickStageObject(Vector3(at, 0)), behind);
    Tap(at);
    EXPECT_FALSE(Shown(Window()->Popup_DescriptionItem.Root));
    EXPECT_FALSE(behind->UserFound()) << "the tap that closed the card reached the scene";
}

}  // namespace
