// The hit test and event delivery: canvas order, drawing order, raycastTarget, CanvasGroups,
// masks; enter, leave, down, up and click in order and bubbling to the first handler; a drag
// taken by a parent cancels the click; the pointer-over-interface query.
#include "tests/engine/ui/UITestScene.h"

#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectMask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::UI;

namespace {

std::vector<std::string> g_log;

// Writes "node:Event" for every event it hears.
class Recorder : public Behaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
public:
    void OnPointerEnter(PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(PointerEventData&) override { Note("Exit"); }
    void OnPointerDown(PointerEventData&) override { Note("Down"); }
    void OnPointerUp(PointerEventData&) override { Note("Up"); }
    void OnPointerClick(PointerEventData&) override { Note("Click"); }

private:
    void Note(const char* what) { g_log.push_back(GetNode()->Name() + ":" + what); }
};

class Dragger : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData&) override { g_log.push_back(GetNode()->Name() + ":BeginDrag"); }
    void OnDrag(PointerEventData&) override { g_log.push_back(GetNode()->Name() + ":Drag"); }
    void OnEndDrag(PointerEventData&) override { g_log.push_back(GetNode()->Name() + ":EndDrag"); }
};

class EventSystemTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    std::string Top(Vector2 p) {
        Node* n = EventSystem::Raycast(p).node.Get();
        return n ? n->Name() : "";
    }
    UITest::Scene scene;
};

struct HitCase {
    const char* name;
    void (*arrange)(Image* back, Image* front, UITest::Scene& scene);
    const char* expected;
};

class HitTestCases : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTestCases, TheTopmostVisibleTargetTakesThePoint) {
    UITest::Scene scene;
    Image* back = scene.Box("Back", nullptr, {0, 0}, {400, 400});
    Image* front = scene.Box("Front", nullptr, {0, 0}, {100, 100});
    GetParam().arrange(back, front, scene);
    Node* hit = EventSystem::Raycast({960, 540}).node.Get();
    EXPECT_EQ(hit ? hit->Name() : std::string("none"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ui, HitTestCases,
    ::testing::Values(
        HitCase{"LaterDrawnIsOnTop", [](Image*, Image*, UITest::Scene&) {}, "Front"},
        HitCase{"NotARaycastTarget", [](Image*, Image* f, UITest::Scene&) { f->SetRaycastTarget(false); }, "Back"},
        HitCase{"GroupThatDoesNotBlock", [](Image*, Image* f, UITest::Scene&) { f->GetNode()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, "Back"},
        HitCase{"GroupAboveThatDoesNotBlock", [](Image*, Image*, UITest::Scene& s) { s.canvasNode->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, "none"},
        HitCase{"InactiveNode", [](Image*, Image* f, UITest::Scene&) { f->GetNode()->SetActive(false); }, "Back"},
        HitCase{"OutsideItsMask", [](Image* b, Image* f, UITest::Scene&) {
            f->GetRectTransform()->SetParent(b->GetRectTransform());
            f->GetRectTransform()->SetAnchoredPosition({0, 0});
            b->GetRectTransform()->SetSizeDelta({400, 400});
            b->GetRectTransform()->SetAnchoredPosition({250, 0});  // the mask's left edge at 1010
            b->GetNode()->AddComponent<RectMask>();
            f->GetRectTransform()->SetAnchoredPosition({-220, 0});  // the front box spans 940-1040
        }, "none"},
        HitCase{"HigherSortingOrderWins", [](Image*, Image*, UITest::Scene&) {
            Node* other = Node::Create("Top");
            other->AddComponent<Canvas>()->SetSortingOrder(5);
            auto* rt = other->GetComponent<RectTransform>();
            Node* cover = Node::Create("Cover", other);
            auto* crt = cover->AddComponent<RectTransform>();
            crt->SetAnchors({0, 0}, {1, 1});
            crt->SetSizeDelta({0, 0});
            cover->AddComponent<Image>();
            (void)rt;
        }, "Cover"},
        // A nested canvas that sorts on its own goes under (or over) the rest of its canvas.
        HitCase{"NestedCanvasSortedBelow", [](Image*, Image* f, UITest::Scene&) {
            auto* layer = f->GetNode()->AddComponent<Canvas>();
            layer->SetOverrideSorting(true);
            layer->SetSortingOrder(-1);
        }, "Back"},
        HitCase{"NestedCanvasSortedAboveALaterCanvas", [](Image* b, Image*, UITest::Scene&) {
            Node* other = Node::Create("Later");
            other->AddComponent<Canvas>()->SetSortingOrder(3);
            Node* cover = Node::Create("Cover", other);
            auto* crt = cover->AddComponent<RectTransform>();
            crt->SetAnchors({0, 0}, {1, 1});
            crt->SetSizeDelta({0, 0});
            cover->AddComponent<Image>();
            auto* layer = b->GetNode()->AddComponent<Canvas>();
            layer->SetOverrideSorting(true);
            layer->SetSortingOrder(4);
        }, "Back"},
        HitCase{"NestedCanvasWithoutOverrideIsPartOfItsParent", [](Image*, Image* f, UITest::Scene&) {
            f->GetNode()->AddComponent<Canvas>()->SetSortingOrder(-1);
        }, "Front"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventSystemTest, EventsReachTheFirstHandlerUpTheTreeInOrder) {
    Image* panel = scene.Box("Panel", nullptr, {0, 0}, {400, 400});
    panel->GetNode()->AddComponent<Recorder>();
    Image* label = scene.Box("Label", panel->GetNode(), {0, 0}, {100, 100});  // no handler: bubbles to Panel
    (void)label;
    scene.events->ProcessPointer(0, {10, 10}, false, false);
    scene.events->ProcessPointer(0, {960, 540}, false, false);
    scene.events->ProcessPointer(0, {960, 540}, true, false);
    scene.events->ProcessPointer(0, {962, 541}, false, true);
    scene.events->ProcessPointer(0, {10, 10}, false, false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Panel:Enter", "Panel:Down", "Panel:Up", "Panel:Click", "Panel:Exit"}));
}

TEST_F(EventSystemTest, ReleasingElsewhereIsNoClick) {
    Image* a = scene.Box("A", nullptr, {-300, 0}, {200, 200});
    a->GetNode()->AddComponent<Recorder>();
    scene.events->ProcessPointer(0, {660, 540}, true, false);
    scene.events->ProcessPointer(0, {1500, 540}, false, true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:Enter", "A:Down", "A:Exit", "A:Up"}));
}

TEST_F(EventSystemTest, ADragTakenByAParentCancelsTheButtonsClick) {
    Image* list = scene.Box("List", nullptr, {0, 0}, {600, 600});
    list->GetNode()->AddComponent<Dragger>();
    Image* row = scene.Box("Row", list->GetNode(), {0, 0}, {200, 100});
    auto* button = row->GetNode()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    scene.events->ProcessPointer(0, {960, 540}, true, false);
    scene.events->ProcessPointer(0, {960, 560}, false, false);
    scene.events->ProcessPointer(0, {960, 545}, false, true);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"List:BeginDrag", "List:Drag", "List:Drag", "List:EndDrag"}));

    // A still tap clicks.
    scene.events->ProcessPointer(0, {960, 540}, true, false);
    scene.events->ProcessPointer(0, {960, 540}, false, true);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ButtonsTintByStateAndDisabledOnesDoNotClick) {
    Image* image = scene.Box("Ok", nullptr, {0, 0}, {200, 100});
    auto* button = image->GetNode()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    scene.events->ProcessPointer(0, {960, 540}, false, false);
    EXPECT_EQ(image->Tint(), button->colors.highlightedColor);
    scene.events->ProcessPointer(0, {960, 540}, true, false);
    EXPECT_EQ(image->Tint(), button->colors.pressedColor);
    EXPECT_NEAR(image->GetNode()->LocalScale().x, 0.95f, 1e-6);
    scene.events->ProcessPointer(0, {960, 540}, false, true);
    EXPECT_NEAR(image->GetNode()->LocalScale().x, 1.0f, 1e-6);
    EXPECT_EQ(clicks, 1);

    image->GetNode()->AddComponent<CanvasGroup>()->SetInteractable(false);
    scene.engine.Step();
    EXPECT_EQ(image->Tint(), button->colors.disabledColor);
    scene.events->ProcessPointer(0, {960, 540}, true, false);
    scene.events->ProcessPointer(0, {960, 540}, false, true);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PointerOverTheInterfaceFollowsTheMouseThroughFrames) {
    scene.Box("Panel", nullptr, {0, 0}, {200, 200});
    Input::QueuePointerMove({960, 540});
    scene.engine.Step();
    EXPECT_TRUE(scene.events->IsPointerOverInterface());
    Input::QueuePointerMove({20, 20});
    scene.engine.Step();
    EXPECT_FALSE(scene.events->IsPointerOverInterface());
    // A tap (touch) drives the same pointer.
    Input::QueueTouch(InputEvent::Type::TouchBegan, 0, {960, 540});
    scene.engine.Step();
    EXPECT_TRUE(scene.events->IsPointerOverInterface(0));
}

}  // namespace
