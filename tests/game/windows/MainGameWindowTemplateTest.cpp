// The in-level window's template and slot template as the game loads them: every node the
// window's code looks up by name or by place is there, every field points where it should,
// every control calls the method it is meant to (with its fixed argument), the photo swap
// works from a real tap, and on three screen shapes every control of every popup and mode is
// a 160 px target, clear of the bottom tenth.
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/flow/eGameMode.h"
#include "game/stage/TamHudAlpha.h"
#include "game/windows/TamWindow_MainGame.h"
#include "tests/support/RenderScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Engine;
using namespace Kvo::Tamarisk;

namespace {

constexpr const char* kWindow = "01. Gui/Prefabs/TamWindow_MainGame";
constexpr const char* kSlot = "01. Gui/ToFindSlot";

// The first node named `name` at or below `from`, hidden ones included.
Node* Find(Node* from, const std::string& name) {
    if (!from) return nullptr;
    if (from->Name() == name) return from;
    for (std::size_t i = 0; i < from->ChildCount(); ++i)
        if (Node* n = Find(from->GetChild(i), name)) return n;
    return nullptr;
}

Node* Child(Node* n, std::size_t i) { return n && n->ChildCount() > i ? n->GetChild(i) : nullptr; }

template <class T>
T* FirstBelow(Node* n) {
    return n ? n->GetComponentInChildren<T>(true) : nullptr;
}

// The scene's main canvas, as the game's scene document makes it, holding the window.
class MainGameWindowTemplate : public ::testing::Test {
protected:
    explicit MainGameWindowTemplate(Vector2Int screen = {1280, 720}) : h(screen), screen(screen) {
        Node::Create("EventSystem")->AddComponent<UI::EventSystem>();
        TestSupport::AddCameraAndLight();
        canvas = Node::Create("MainCanvas");
        canvas->AddComponent<UI::RectTransform>();
        canvas->AddComponent<UI::Canvas>();
        auto* scaler = canvas->AddComponent<UI::CanvasScaler>();
        scaler->uiScaleMode = UI::eScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1920, 1080};
        scaler->screenMatchMode = UI::eScreenMatchMode::Expand;
        auto prefab = h.engine->GetResources().LoadOrThrow<Prefab>(kWindow);
        root = Instantiate(*prefab, canvas);
        window = root ? root->GetComponent<TamWindow_MainGame>() : nullptr;
    }

    UI::Rect ScreenRect(Node* n) const {
        const auto c = n->GetComponent<UI::RectTransform>()->ScreenCorners();
        const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        return {x0, y0, x1 - x0, y1 - y0};
    }
    void Tap(Node* n) {
        const UI::Rect r = ScreenRect(n);
        const Vector2 p{r.x + r.width / 2, r.y + r.height / 2};
        Input::QueuePointerDown(p);
        h.engine->Step();
        Input::QueuePointerUp(p);
        h.engine->Step();
    }

    TestSupport::HeadlessEngine h;
    Vector2Int screen;
    Node* canvas = nullptr;
    Node* root = nullptr;
    TamWindow_MainGame* window = nullptr;
};

TEST_F(MainGameWindowTemplate, EveryFieldPointsIntoTheTemplate) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(root->Name(), "TamWindow_MainGame");
    EXPECT_EQ(root->GetComponent<UI::Canvas>(), nullptr) << "the scene's canvas holds the window";
    for (auto* t : {window->Information.Level.Get(), window->Information.Timer.Get(), window->Information.Score.Get()})
        EXPECT_NE(t, nullptr);
    ASSERT_EQ(window->GameModeWindow.Roots.size(), 7u);
    std::set<Node*> roots;
    for (const auto& r : window->GameModeWindow.Roots) roots.insert(r.Get());
    EXPECT_EQ(roots.size(), 7u) << "one root per mode";
    EXPECT_FALSE(roots.contains(nullptr));
    const struct {
        const char* what;
        Node* node;
        const char* name;
    } popups[] = {
        {"description", window->Popup_DescriptionItem.Root.Get(), "Popup_DescriptionItem"},
        {"guide", window->Popup_Guid.Root.Get(), "Popup_Guid"},
        {"retry", window->Popup_Retry.Root.Get(), "Popup_Retry"},
        {"result", window->Popup_Result.Root.Get(), "Popup_Result"},
        {"pause", window->Popup_Pause.Root.Get(), "Popup_Pause"},
        {"props", window->Popup_Interactives.Root.Get(), "PopUp_InteractivesUI"},
    };
    for (const auto& p : popups) {
        ASSERT_NE(p.node, nullptr) << p.what;
        EXPECT_EQ(p.node->Name(), p.name) << p.what;
        EXPECT_NE(p.node->GetComponent<UI::CanvasGroup>(), nullptr) << p.what;
        // A full-screen dim behind the popup takes every tap.
        auto* dim = p.node->GetComponent<UI::Image>();
        ASSERT_NE(dim, nullptr) << p.what;
        EXPECT_TRUE(dim->RaycastTarget()) << p.what;
        // Only the guide shows when a window opens; the rest wait for their moment.
        EXPECT_EQ(p.node->ActiveSelf(), std::string(p.what) == "guide") << p.what;
    }
    Node* block = window->Popup_DescriptionItem.ClickBlock.Get();
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->ActiveSelf());
    ASSERT_NE(block->GetComponent<UI::Image>(), nullptr);
    EXPECT_TRUE(block->GetComponent<UI::Image>()->RaycastTarget());
    EXPECT_NE(window->ZoomSlider.Slider.Get(), nullptr);
    ASSERT_EQ(window->Popup_Result.Stars.size(), 3u);
    for (const auto& s : window->Popup_Result.Stars) {
        ASSERT_NE(s.Get(), nullptr);
        EXPECT_NE(s->GetComponent<UI::Image>(), nullptr);
        EXPECT_FALSE(s->ActiveSelf()) << "the stars are shown one by one";
    }
}

TEST_F(MainGameWindowTemplate, EveryModeRootHoldsItsListCounterAndWaitingHolder) {
    ASSERT_NE(window, nullptr);
    const struct {
        eGameMode mode;
        bool waits;     // keeps unfound slots in "WaitIcons"
        bool props;     // the counter panel's child 1 counts the props
    } modes[] = {
        {eGameMode::Normal, false, false},   {eGameMode::Interactive, false, true}, {eGameMode::Patrol, true, false},
        {eGameMode::ColorPalette, true, false}, {eGameMode::DualScreen, true, false}, {eGameMode::Silhouette, true, false},
        {eGameMode::Match, true, false},
    };
    for (const auto& m : modes) {
        Node* mode = window->GameModeWindow.Roots[static_cast<std::size_t>(m.mode)].Get();
        ASSERT_NE(mode, nullptr);
        SCOPED_TRACE(mode->Name());
        auto scrolls = mode->GetComponentsInChildren<UI::ScrollRect>(true);
        ASSERT_EQ(scrolls.size(), 1u);
        ASSERT_NE(scrolls[0]->content.Get(), nullptr);
        EXPECT_TRUE(scrolls[0]->vertical);
        EXPECT_FALSE(scrolls[0]->horizontal);
        EXPECT_EQ(scrolls[0]->content->GetNode()->ChildCount(), 0u) << "the code makes the slots";
        Node* panel = Find(mode, "Panel_ObjectList");
        ASSERT_NE(panel, nullptr);
        EXPECT_NE(FirstBelow<UI::Text>(Child(panel, 0)), nullptr);
        if (m.props) {
            EXPECT_NE(FirstBelow<UI::Text>(Child(panel, 1)), nullptr);
        }
        Node* waiting = Find(mode, "WaitIcons");
        EXPECT_EQ(waiting != nullptr, m.waits);
        if (waiting) {
            EXPECT_FALSE(waiting->ActiveSelf());
            EXPECT_EQ(waiting->ChildCount(), 0u);
        }
    }
}

TEST_F(MainGameWindowTemplate, TheDescriptionAndPropsPopupsHaveTheirPartsWhereTheCodeLooks) {
    ASSERT_NE(window, nullptr);
    Node* detail = Child(window->Popup_DescriptionItem.Root.Get(), 1);
    ASSERT_NE(detail, nullptr);
    for (const char* name : {"Nutrition", "Normal"}) {
        SCOPED_TRACE(name);
        Node* panel = Find(detail, name);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->ActiveSelf());
        Node* icons = Find(panel, "IconPanel");
        ASSERT_NE(icons, nullptr);
        for (std::size_t i : {0u, 1u}) {
            Node* picture = Child(icons, i);
            ASSERT_NE(picture, nullptr);
            EXPECT_NE(picture->GetComponent<UI::Image>(), nullptr);
            EXPECT_EQ(picture->ActiveSelf(), i == 0) << "the icon first, the photograph hidden";
            // Both pictures hand the photograph to the swap: it and the frame's first child flip.
            auto* button = picture->GetComponent<UI::Button>();
            ASSERT_NE(button, nullptr);
            ASSERT_EQ(button->onClick.calls.size(), 1u);
            EXPECT_EQ(button->onClick.calls[0].method, "OnClick_ChangeImage");
            EXPECT_EQ(button->onClick.calls[0].argument, UI::eCallArgument::Node);
            EXPECT_EQ(button->onClick.calls[0].nodeArgument.Get(), Child(icons, 1));
        }
        EXPECT_NE(Child(Find(panel, "DescriptionPanel"), 0)->GetComponent<UI::Text>(), nullptr);
        EXPECT_NE(Child(Find(panel, "ItemNamePanel"), 0)->GetComponent<UI::Text>(), nullptr);
    }
    Node* nutrition = Find(Find(detail, "Nutrition"), "NutritionPanel");
    ASSERT_NE(nutrition, nullptr);
    const std::vector<std::pair<std::string, std::string>> rows = {{"열량", "kcal"}, {"탄수화물", "g"}, {"당류", "g"},
                                                                   {"단백질", "g"}, {"지방", "g"}, {"나트륨", "mg"}};
    ASSERT_EQ(nutrition->ChildCount(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Node* row = nutrition->GetChild(i);
        Node* value = Child(Child(row, 0), 0);
        ASSERT_NE(value, nullptr);
        ASSERT_NE(value->GetComponent<UI::Text>(), nullptr) << "row " << i;
        EXPECT_EQ(value->GetComponent<UI::Text>()->Alignment(), UI::eTextAnchor::MiddleRight) << "numbers right-aligned";
        std::vector<std::string> labels;
        for (auto* t : row->GetComponentsInChildren<UI::Text>(true))
            if (t->GetNode() != value) labels.push_back(t->GetText());
        EXPECT_EQ(labels, (std::vector<std::string>{rows[i].first, rows[i].second})) << "row " << i;
    }
    EXPECT_EQ(Find(nutrition, "NutritionPanel"), nutrition);
    EXPECT_EQ(Find(Find(detail, "Normal"), "NutritionPanel"), nullptr);

    Node* popups = Find(root, "Popups");
    ASSERT_NE(popups, nullptr);
    EXPECT_TRUE(popups->ActiveSelf()) << "the props search starts from the active nodes";
    Node* props = Find(popups, "PopUp_InteractivesUI");
    EXPECT_EQ(props, window->Popup_Interactives.Root.Get());
    EXPECT_NE(Child(Child(props, 0), 0), nullptr) << "the icon container";

    Node* result = window->Popup_Result.Root.Get();
    std::vector<UI::Text*> tagged;
    for (auto* t : result->GetComponentsInChildren<UI::Text>(true))
        if (t->GetNode()->CompareTag("PopupResult_Score")) tagged.push_back(t);
    ASSERT_EQ(tagged.size(), 1u);
    EXPECT_EQ(tagged[0], window->Popup_Result.Score.Get());

    Node* guide = window->Popup_Guid.Root.Get();
    EXPECT_NE(guide->GetComponent<TamHudAlpha>(), nullptr);
    auto* instruction = FirstBelow<UI::Text>(guide);
    ASSERT_NE(instruction, nullptr);
    EXPECT_TRUE(instruction->RichText());
}

TEST_F(MainGameWindowTemplate, EveryControlCallsItsHandler) {
    ASSERT_NE(window, nullptr);
    // Handler -> (controls calling it, their fixed int arguments).
    std::map<std::string, std::vector<int>> calls;
    for (auto* button : root->GetComponentsInChildren<UI::Button>(true))
        for (const auto& c : button->onClick.calls) {
            EXPECT_EQ(c.target.Get(), window) << button->GetNode()->Path();
            calls[c.method].push_back(c.argument == UI::eCallArgument::Int ? c.intArgument : -1);
        }
    const std::map<std::string, std::vector<int>> expected = {
        {"OnClickPause_Open", {-1}}, {"OnClickPause_Close", {-1}}, {"OnClickPause_Retry", {-1}},
        {"OnClickPause_SelectStage", {-1}}, {"OnClickPause_Help", {-1}}, {"OnClickRetry_Retry", {-1}}, {"OnClickRetry_Return", {-1}},
        {"OnClickRetry_Close", {-1}}, {"OnClickResult_NextLevel", {-1}}, {"OnClickResult_Return", {-1}},
        {"OnClickResult_Close", {-1}}, {"OnClickDescriptionItem_Close", {-1}}, {"OnClick_ChangeImage", {-1, -1, -1, -1}},
        {"HintButtonClick", {-1}}, {"OnClick_CameraReset", {-1}}, {"OnClick_OpenInteractiveCountBtn", {-1}},
        {"OnClick_CloseInteractiveCountBtn", {-1}}, {"OnClick_ColorPalette", {1, 2, 3}},
    };
    EXPECT_EQ(calls, expected);
    auto* slider = window->ZoomSlider.Slider.Get();
    ASSERT_NE(slider, nullptr);
    ASSERT_EQ(slider->onValueChanged.calls.size(), 1u);
    EXPECT_EQ(slider->onValueChanged.calls[0].method, "OnValueChanged_CameraZoomInOut");
    EXPECT_EQ(slider->onValueChanged.calls[0].target.Get(), window);
}

TEST_F(MainGameWindowTemplate, ATapOnEitherPictureSwapsTheIconAndThePhotograph) {
    ASSERT_NE(window, nullptr);
    Node* popup = window->Popup_DescriptionItem.Root.Get();
    Node* panel = Find(popup, "Nutrition");
    Node* icons = Find(panel, "IconPanel");
    ASSERT_TRUE(popup && panel && icons);
    popup->SetActive(true);
    panel->SetActive(true);
    h.engine->RunFrames(30);
    Node* icon = icons->GetChild(0);
    Node* photo = icons->GetChild(1);
    for (bool photoShown : {true, false, true}) {
        Tap(photoShown ? icon : photo);
        EXPECT_EQ(photo->ActiveSelf(), photoShown);
        EXPECT_EQ(icon->ActiveSelf(), !photoShown);
    }
}

TEST(MainGameSlotTemplate, HoldsTheIconCountNameAndCompletionMark) {
    TestSupport::HeadlessEngine h({1280, 720});
    auto prefab = h.engine->GetResources().LoadOrThrow<Prefab>(kSlot);
    Node* slot = Instantiate(*prefab);
    ASSERT_NE(slot, nullptr);
    const auto images = slot->GetComponentsInChildren<UI::Image>(true);
    ASSERT_GE(images.size(), 2u);
    EXPECT_EQ(images[0]->GetNode(), slot) << "the card";
    EXPECT_EQ(images[1]->GetNode()->Name(), "Icon");
    auto* count = FirstBelow<UI::Text>(slot);
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->RichText());
    EXPECT_EQ(count->GetNode()->Parent()->Name(), "Count");
    Node* name = Find(slot, "NameKR");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Parent(), slot);
    ASSERT_NE(FirstBelow<UI::Text>(name), nullptr);
    EXPECT_GE(FirstBelow<UI::Text>(name)->FontSize(), 43);
    ASSERT_GT(slot->ChildCount(), 2u);
    EXPECT_EQ(slot->GetChild(2)->Name(), "Done");
    EXPECT_FALSE(slot->GetChild(2)->ActiveSelf());
    // Five slots and their gaps fill more than the screen's height: at most five show at once.
    const Vector2 size = slot->GetComponent<UI::RectTransform>()->SizeDelta();
    EXPECT_GE(size.y * 5, 1080 * 0.9f);
    EXPECT_LE(size.y * 3, 1080);
}

// Each popup and each mode shown alone on a screen shape: its controls are 160 px targets,
// inside the screen and out of its bottom tenth.
class MainGameWindowOnScreen : public MainGameWindowTemplate, public ::testing::WithParamInterface<Vector2Int> {
protected:
    MainGameWindowOnScreen() : MainGameWindowTemplate(GetParam()) {}
};

TEST_P(MainGameWindowOnScreen, EveryShownControlIsALargeTargetAboveTheBottomTenth) {
    ASSERT_NE(window, nullptr);
    const float scale = std::min(screen.x / 1920.0f, screen.y / 1080.0f);
    std::vector<std::pair<std::string, std::vector<Node*>>> views;
    for (const auto& r : window->GameModeWindow.Roots) views.push_back({r->Name(), {r.Get()}});
    for (Node* p : {window->Popup_DescriptionItem.Root.Get(), window->Popup_Retry.Root.Get(), window->Popup_Result.Root.Get(),
                    window->Popup_Pause.Root.Get(), window->Popup_Interactives.Root.Get()})
        views.push_back({p->Name(), {p}});
    for (const auto& [name, nodes] : views) {
        SCOPED_TRACE(name);
        for (const auto& r : window->GameModeWindow.Roots) r->SetActive(false);
        window->CloseAllPopups();
        window->Popup_Guid.Root->SetActive(false);
        for (Node* n : nodes) n->SetActive(true);
        if (name == "Popup_DescriptionItem") Find(nodes[0], "Nutrition")->SetActive(true);
        // Half a second: the popup's panel has scaled in.
        h.engine->RunFrames(30);
        int shown = 0;
        for (auto* control : root->GetComponentsInChildren<UI::Selectable>(false)) {
            if (!control->GetNode()->ActiveInHierarchy()) continue;
            // A popup's dim covers the rest: only the popup's own controls count there.
            if (name.starts_with("Popup") && !control->GetNode()->IsChildOf(nodes[0])) continue;
            ++shown;
            const UI::Rect r = ScreenRect(control->GetNode());
            const std::string what = control->GetNode()->Path();
            EXPECT_GE(std::min(r.width, r.height) / scale, 159.5f) << what;
            EXPECT_GE(r.x, -0.5f) << what;
            EXPECT_LE(r.x + r.width, screen.x + 0.5f) << what;
            // Screen y grows upwards: the bottom edge stays above the lowest tenth.
            EXPECT_GE(r.y, screen.y * 0.1f - 0.5f) << what;
            EXPECT_LE(r.y + r.height, screen.y + 0.5f) << what;
        }
        EXPECT_GE(shown, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, MainGameWindowOnScreen,
                         ::testing::Values(Vector2Int{1280, 720}, Vector2Int{1280, 800}, Vector2Int{2340, 1080}),
                         [](const auto& info) { return std::to_string(info.param.x) + "x" + std::to_string(info.param.y); });

}  // namespace
