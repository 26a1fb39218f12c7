// The window manager with the framework's own templates: loading by class name, opening,
// toggling, closing, the message box answered through real taps, button locks, the
// loading window's text, the fade, and templates that are missing or are no window.
#include "framework/presentation/KWindowManager.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "framework/core/KEventHandler.h"
#include "framework/data/assets/KAssetManager.h"
#include "framework/presentation/KSoundManager.h"
#include "framework/presentation/KWindow_Loading.h"
#include "framework/presentation/KWindow_MessageBox.h"
#include "tests/support/NodeCount.h"
#include "tests/support/StepFrames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kvo;
using Engine::Vector2;

namespace {

// Loaded from another folder: its class name names a marker template, which has no window.
class Hud_O : public KWindow_base {
public:
    static const std::string& GuiPath() {
        static const std::string path = "01. Gui/03. HeadUpDisplay/";
        return path;
    }
};
class KWindow_Nowhere : public KWindow_base {};
class KWindow_Escaping : public KWindow_base {
public:
    static const std::string& GuiPath() {
        static const std::string path = "../../tests/fixtures/";
        return path;
    }
};

class TamWindow_Lobby : public KWindow_base {};

// Records the template paths asked for instead of loading them.
class RecordingWindowManager : public KWindowManager {
public:
    std::vector<std::string> paths;
    Engine::Task<KWindow_base*> LoadWindowAsync(std::string className, std::string path) override {
        paths.push_back(className + " " + path);
        co_return nullptr;
    }
};

class KWindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::UI::UISystem::SetScreenSize({1920, 1080});
        KEventHandler::Reset();
        KAssetManager::Reset();
        KAssetManager::SetDefaultAssetType(eAssetType::EngineResources);
        KWindow_base::SetGuiPath("01. Gui/Prefabs/");
        effectBasePath = KSoundManager::EffectBasePath;
        KSoundManager::EffectBasePath = "Sound/Etc";
        Engine::Node* canvasNode = Engine::Node::Create("Canvas");
        canvasNode->AddComponent<Engine::UI::RectTransform>();
        canvasNode->AddComponent<Engine::UI::Canvas>();
        canvasNode->AddComponent<Engine::UI::CanvasScaler>();
        Engine::Node::Create("EventSystem")->AddComponent<Engine::UI::EventSystem>();
        manager = canvasNode->AddComponent<KWindowManager>();
        canvas = canvasNode;
        engine.Step();
    }
    void TearDown() override {
        KEventHandler::Reset();
        KAssetManager::Reset();
        KWindow_base::SetGuiPath("");
        KSoundManager::EffectBasePath = effectBasePath;
        Engine::UI::UISystem::Shutdown();
    }

    template <class T>
    T* Open(bool fullscreen = true) {
        auto task = manager->OpenWindowAsync<T>(fullscreen);
        EXPECT_TRUE(TestSupport::StepUntilDone(engine, task));
        return task.IsDone() ? task.Result() : nullptr;
    }
    KWindow_MessageBox* Box(eMessageBoxType type, const std::string& text, KWindowManager::AnswerCallback answer) {
        manager->ShowMessageBox(type, text, std::move(answer));
        EXPECT_TRUE(TestSupport::StepUntil(engine, [&] { return manager->MessageBox() != nullptr; }));
        engine.Step();  // laid out, so it can be tapped
        return manager->MessageBox();
    }
    void Tap(Engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const auto c = node->GetComponent<Engine::UI::RectTransform>()->ScreenCorners();
        const Vector2 centre = (c[0] + c[2]) * 0.5f;
        Engine::Input::QueuePointerDown(centre);
        engine.Step();
        Engine::Input::QueuePointerUp(centre);
        engine.Step();
    }
    std::size_t NodeCount() { return TestSupport::CountNodes(engine.GetWorld()); }

    Engine::Engine engine{Engine::EngineSettings{.contentRoot = TAMARISK_CONTENT "/Resources"},
                          std::make_unique<Engine::NullPlatform>(Vector2{1920, 1080})};
    KWindowManager* manager = nullptr;
    Engine::Node* canvas = nullptr;
    std::string effectBasePath;
};

}  // namespace

TEST_F(KWindowManagerTest, OpeningTwiceLoadsOnceAndBringsTheWindowToTheFront) {
    auto* loading = Open<KWindow_Loading>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetNode()->Parent(), canvas);
    auto* box = Open<KWindow_MessageBox>(false);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(canvas->GetChild(canvas->ChildCount() - 1), box->GetNode());

    loading->GetNode()->SetActive(false);
    EXPECT_EQ(Open<KWindow_Loading>(), loading);
    EXPECT_EQ(manager->WindowCount(), 2u);
    EXPECT_TRUE(manager->IsOpend<KWindow_Loading>());
    EXPECT_EQ(canvas->GetChild(canvas->ChildCount() - 1), loading->GetNode()) << "in front of the message box";
    EXPECT_EQ(manager->FindWindow<KWindow_base>(), loading) << "subclasses count, in order of loading";
}

TEST_F(KWindowManagerTest, TwoOpensInTheSameFrameMakeOneWindow) {
    auto first = manager->OpenWindowAsync<KWindow_Loading>();
    auto second = manager->OpenWindowAsync<KWindow_Loading>();
    ASSERT_TRUE(TestSupport::StepUntil(engine, [&] { return first.IsDone() && second.IsDone(); }));
    EXPECT_NE(first.Result(), nullptr);
    EXPECT_EQ(first.Result(), second.Result());
    EXPECT_EQ(manager->WindowCount(), 1u);
}

TEST_F(KWindowManagerTest, ToggleKeepsTheInstanceAndCloseDestroysIt) {
    manager->ToggleWindow<KWindow_MessageBox>(100, 50);
    ASSERT_TRUE(TestSupport::StepUntil(engine, [&] { return manager->IsOpend<KWindow_MessageBox>(); }));
    auto* box = manager->FindWindow<KWindow_MessageBox>();
    manager->ToggleWindow<KWindow_MessageBox>(300, -20);
    EXPECT_FALSE(manager->IsOpend<KWindow_MessageBox>());
    EXPECT_EQ(manager->FindWindow<KWindow_MessageBox>(), box) << "deactivated, not destroyed";
    manager->ToggleWindow<KWindow_MessageBox>(300, -20);
    engine.Step();
    EXPECT_TRUE(manager->IsOpend<KWindow_MessageBox>());
    EXPECT_EQ(manager->FindWindow<KWindow_MessageBox>(), box);
    EXPECT_EQ(box->RectTransform()->AnchoredPosition(), Vector2(300, -20));

    manager->CloseWindow<KWindow_MessageBox>();
    EXPECT_EQ(manager->FindWindow<KWindow_MessageBox>(), nullptr);
    engine.Step();
    auto* again = Open<KWindow_MessageBox>(false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(manager->WindowCount(), 1u) << "a new copy replaces the destroyed one";
}

TEST_F(KWindowManagerTest, MissingTemplatesAndTemplatesWithoutAWindowGiveNoneAndLeaveNothing) {
    struct Case {
        const char* name;
        std::function<Engine::Task<KWindow_base*>()> open;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"missing", [&]() -> Engine::Task<KWindow_base*> { co_return co_await manager->OpenWindowAsync<KWindow_Nowhere>(); },
         "[Error]Cant Found Window-KWindow_Nowhere"},
        {"no window component", [&]() -> Engine::Task<KWindow_base*> { co_return co_await manager->OpenWindowAsync<Hud_O>(); },
         "[Error]Cant Found Window-Hud_O"},
        {"outside the content root",
         [&]() -> Engine::Task<KWindow_base*> { co_return co_await manager->OpenWindowAsync<KWindow_Escaping>(); },
         "[Error]Cant Found Window-KWindow_Escaping"},
    };
    for (const Case& c : cases) {
        const std::size_t before = NodeCount();
        Engine::LogCapture log;
        auto task = c.open();
        ASSERT_TRUE(TestSupport::StepUntilDone(engine, task)) << c.name;
        engine.Step();
        EXPECT_EQ(task.Result(), nullptr) << c.name;
        EXPECT_TRUE(log.ContainsFragment(Engine::LogLevel::Error, c.line)) << c.name;
        EXPECT_EQ(NodeCount(), before) << c.name << ": nothing is left half-built";
        EXPECT_EQ(manager->WindowCount(), 0u) << c.name;
    }
}

TEST_F(KWindowManagerTest, TheTemplatePathIsTheGuiPathAndTheClassNameWithTheBackEndsExtension) {
    auto* recording = Engine::Node::Create("Recording")->AddComponent<RecordingWindowManager>();
    struct Case {
        eAssetType type;
        const char* asked;
    };
    for (const Case c : {Case{eAssetType::EngineResources, "TamWindow_Lobby 01. Gui/Prefabs/TamWindow_Lobby"},
                         Case{eAssetType::AddressableAsset, "TamWindow_Lobby 01. Gui/Prefabs/TamWindow_Lobby.prefab"}}) {
        KAssetManager::SetDefaultAssetType(c.type);
        recording->paths.clear();
        Engine::LogCapture log;
        auto task = recording->OpenWindowAsync<TamWindow_Lobby>();
        ASSERT_TRUE(TestSupport::StepUntilDone(engine, task));
        EXPECT_EQ(recording->paths, std::vector<std::string>{c.asked});
        EXPECT_EQ(log.Lines(Engine::LogLevel::Error), std::vector<std::string>{"[Error]Cant Found Window-TamWindow_Lobby"});
    }
}

TEST_F(KWindowManagerTest, AYesNoBoxShowsTwoButtonsAndATapOnNoAnswersOnce) {
    std::vector<eMessageBoxButton> answers;
    Engine::LogCapture log;
    KWindow_MessageBox* box = Box(eMessageBoxType::YESNO, "공룡을 더 찾아볼까요?", [&](eMessageBoxButton b) { answers.push_back(b); });
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->_button_yes->ActiveSelf());
    EXPECT_TRUE(box->_button_no->ActiveSelf());
    EXPECT_FALSE(box->_button_ok->ActiveSelf());
    EXPECT_EQ(box->Message(), "공룡을 더 찾아볼까요?");

    Tap(box->_button_no.Get());
    EXPECT_EQ(answers, std::vector<eMessageBoxButton>{eMessageBoxButton::NO});
    EXPECT_FALSE(box->GetNode()->ActiveSelf());
    EXPECT_TRUE(log.Lines(Engine::LogLevel::Error).empty()) << "the button sound is found under Sound/Etc";
    manager->CloseMessageBox(eMessageBoxButton::OK);
    EXPECT_EQ(answers.size(), 1u) << "the callback is for the first close after its show";
}

TEST_F(KWindowManagerTest, BoxesAnsweredOneAfterTheOtherCallEachCallbackWithItsAnswer) {
    std::vector<std::string> calls;
    KWindow_MessageBox* box = Box(eMessageBoxType::OK, "잘했어요!", [&](eMessageBoxButton b) { calls.push_back("first " + std::to_string(int(b))); });
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->_button_yes->ActiveSelf());
    EXPECT_TRUE(box->_button_ok->ActiveSelf());
    Tap(box->_button_ok.Get());
    EXPECT_EQ(Box(eMessageBoxType::YESNO, "다시 할까요?", [&](eMessageBoxButton b) { calls.push_back("second " + std::to_string(int(b))); }),
              box) << "the box is loaded once and reused";
    Tap(box->_button_yes.Get());
    EXPECT_EQ(calls, (std::vector<std::string>{"first 0", "second 1"}));

    // Shown twice before an answer: both callbacks get it.
    calls.clear();
    Box(eMessageBoxType::None, "연결을 확인하고 있어요", [&](eMessageBoxButton) { calls.push_back("a"); });
    Box(eMessageBoxType::YESNO, "다시 연결할까요?", [&](eMessageBoxButton) { calls.push_back("b"); });
    EXPECT_EQ(box->Message(), "다시 연결할까요?");
    Tap(box->_button_yes.Get());
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(KWindowManagerTest, AButtonLockTimesOutOrIsReleased) {
    auto* box = Open<KWindow_MessageBox>(false);
    ASSERT_NE(box, nullptr);
    auto* ok = box->_button_ok->GetComponent<Engine::UI::Button>();
    box->SetType(eMessageBoxType::OK);
    struct Case {
        int framesBeforeUnlock;  // -1: never unlocked
        bool timedOut;
        bool unlockResult;
    };
    // 0.1 s frames against a 0.5 s lock.
    for (const Case c : {Case{-1, true, true}, Case{2, false, false}}) {
        int reports = 0;
        const auto id = box->ButtonLock(0.5f, [&] { ++reports; });
        engine.Step(0.1f);
        EXPECT_FALSE(ok->Interactable());
        const int frames = c.framesBeforeUnlock < 0 ? 8 : c.framesBeforeUnlock;
        for (int i = 0; i < frames; ++i) engine.Step(0.1f);
        EXPECT_EQ(box->ButtonUnlock(id), c.unlockResult);
        EXPECT_TRUE(ok->Interactable());
        for (int i = 0; i < 8; ++i) engine.Step(0.1f);
        EXPECT_EQ(reports, c.timedOut ? 1 : 0);
    }
    EXPECT_TRUE(box->ButtonUnlock(123456789)) << "a lock never made";
}

TEST_F(KWindowManagerTest, TheLoadingWindowShowsTheNearestWholePercent) {
    auto* loading = Open<KWindow_Loading>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(KWindow_Loading::Instance(), loading);
    EXPECT_EQ(loading->LoadingPercent->GetText(), "0 %");
    struct Case {
        float progress;
        const char* text;
    };
    for (const Case c : {Case{0.456f, "46 %"}, Case{1.0f, "100 %"}, Case{0.004f, "0 %"}, Case{0.0f, "0 %"}}) {
        loading->SetProgress(c.progress);
        EXPECT_EQ(loading->LoadingPercent->GetText(), c.text) << c.progress;
        EXPECT_FLOAT_EQ(loading->LoadingSlider->Value(), c.progress);
    }
    EXPECT_FALSE(loading->ToggleOpenClose()) << "active, so the flip closes it";
    EXPECT_FALSE(loading->ToggleOpenClose(loading->GetNode())) << "the state before the flip";
}

TEST_F(KWindowManagerTest, TheFadeDarkensCallsBackOnceAndClears) {
    Engine::Node* fadeNode = Engine::Node::Create("Fade", canvas);
    fadeNode->AddComponent<Engine::UI::RectTransform>();
    auto* image = fadeNode->AddComponent<Engine::UI::Image>();
    fadeNode->SetActive(false);
    manager->_fade_image = image;
    int calls = 0;
    float alphaAtCall = -1;
    manager->FadeOutIn(1.0f, [&] { ++calls; alphaAtCall = image->GetColor().a; });
    EXPECT_TRUE(fadeNode->ActiveSelf());
    for (int i = 0; i < 30 && calls == 0; ++i) engine.Step(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(alphaAtCall, 1.0f, 0.11f) << "the last alpha reached within the bounds";
    for (int i = 0; i < 30 && fadeNode->ActiveSelf(); ++i) engine.Step(0.1f);
    EXPECT_FALSE(fadeNode->ActiveSelf());
    EXPECT_LT(image->GetColor().a, 0.11f);
    EXPECT_EQ(calls, 1);
}

TEST_F(KWindowManagerTest, FindingWaitsForALoadAndClosingAllKeepsTheWindowsUntilDestroyed) {
    auto found = manager->FindWindowAsync<KWindow_Loading>();
    for (int i = 0; i < 3; ++i) engine.Step();
    EXPECT_FALSE(found.IsDone()) << "waits without limit";
    manager->OpenWindow<KWindow_Loading>();
    ASSERT_TRUE(TestSupport::StepUntilDone(engine, found));
    EXPECT_EQ(found.Result(), manager->FindWindow<KWindow_Loading>());

    auto* box = Open<KWindow_MessageBox>(false);
    ASSERT_NE(box, nullptr);
    manager->CloseAllWindows();
    EXPECT_FALSE(manager->IsOpend<KWindow_Loading>());
    EXPECT_FALSE(manager->IsOpend<KWindow_MessageBox>());
    EXPECT_EQ(manager->WindowCount(), 2u);
    Engine::Ref<KWindow_MessageBox> held(box);
    manager->DestroyAllWindows();
    EXPECT_EQ(manager->WindowCount(), 0u);
    engine.Step();
    EXPECT_FALSE(held);
    manager->CloseWindow(nullptr, true);
}

namespace {

// A window made in code: a background, two buttons under "Top" and one under "Bottom".
class KWindow_Groups : public KWindow_base {};

Engine::UI::Button* AddButton(Engine::Node* parent, const char* name, Vector2 at) {
    Engine::Node* node = Engine::Node::Create(name, parent);
    auto* rect = node->AddComponent<Engine::UI::RectTransform>();
    rect->SetSizeDelta({200, 160});
    rect->SetAnchoredPosition(at);
    node->AddComponent<Engine::UI::Image>();
    return node->AddComponent<Engine::UI::Button>();
}

}  // namespace

TEST_F(KWindowManagerTest, GroupsFocusAndListItems) {
    Engine::Node* node = Engine::Node::Create("Groups", canvas);
    node->AddComponent<Engine::UI::RectTransform>()->SetSizeDelta({1200, 800});
    node->AddComponent<Engine::UI::Image>();
    auto* window = node->AddComponent<KWindow_Groups>();
    Engine::Node* top = Engine::Node::Create("Top", node);
    top->AddComponent<Engine::UI::RectTransform>()->SetSizeDelta({1200, 200});
    Engine::Node* bottom = Engine::Node::Create("Bottom", node);
    bottom->AddComponent<Engine::UI::RectTransform>()->SetSizeDelta({1200, 200});
    std::vector<Engine::UI::Button*> topButtons{AddButton(top, "A", {-300, 200}), AddButton(top, "B", {0, 200})};
    Engine::UI::Button* lower = AddButton(bottom, "C", {300, -200});
    engine.Step();

    window->DisableGroupButton();
    EXPECT_FALSE(window->DisabledGroupName()) << "nothing selected: nothing happens";
    Tap(topButtons[1]->GetNode());
    window->DisableGroupButton();
    EXPECT_EQ(window->DisabledGroupName().value_or(""), "Top");
    for (auto* b : topButtons) EXPECT_FALSE(b->Interactable());
    EXPECT_TRUE(lower->Interactable());
    window->EnableGroupButton();
    for (auto* b : topButtons) EXPECT_TRUE(b->Interactable());
    EXPECT_FALSE(window->DisabledGroupName());

    std::vector<KWindow_base*> focused;
    KWindow_base::OnFocusWindow = [&](KWindow_base* w) { focused.push_back(w); };
    const Vector2 background{960 - 500, 540};
    Engine::Input::QueuePointerDown(background);
    engine.Step();
    Engine::Input::QueuePointerUp(background);
    engine.Step();
    window->UsingFocusWindow = false;
    Engine::Input::QueuePointerDown(background);
    engine.Step();
    Engine::Input::QueuePointerUp(background);
    engine.Step();
    KWindow_base::OnFocusWindow = nullptr;
    EXPECT_EQ(focused, std::vector<KWindow_base*>{window});

    auto row = Engine::Prefab::Parse(
        R"({"version": 1, "root": {"name": "Row", "components": [{"type": "Engine.UI.RectTransform"},
            {"type": "Engine.UI.Text", "fields": {"text": "row"}}]}})",
        "tests/Row", &engine.GetResources());
    ASSERT_NE(row, nullptr);
    for (const char* name : {"트리케라톱스", "안킬로사우루스", "프테라노돈"}) {
        auto* text = KWindow_base::AddListItem<Engine::UI::Text>(*row, bottom);
        ASSERT_NE(text, nullptr);
        text->SetText(name);
        EXPECT_EQ(text->GetNode()->LocalScale(), Engine::Vector3(1, 1, 1));
    }
    const std::size_t before = NodeCount();
    EXPECT_EQ(KWindow_base::AddListItem<Engine::UI::Button>(*row, bottom), nullptr) << "no such component";
    EXPECT_EQ(NodeCount(), before) << "and no copy left behind";
    KWindow_base::RemoveListItem<Engine::UI::Text>(bottom, [](Engine::UI::Text* t) { return t->GetText() == "안킬로사우루스"; });
    engine.Step();
    std::vector<std::string> names;
    for (auto* t : KWindow_base::GetListItems<Engine::UI::Text>(bottom)) names.push_back(t->GetText());
    EXPECT_EQ(names, (std::vector<std::string>{"트리케라톱스", "프테라노돈"})) << "the button C has no text and is skipped";
    KWindow_base::ClearListItem(bottom);
    engine.Step();
    EXPECT_EQ(bottom->ChildCount(), 0u);
}
