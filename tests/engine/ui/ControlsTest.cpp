// Controls driven by scripted pointers: the scroll view's clamping, elastic edges, wheel and
// inertia; the slider's click, drag, range and whole numbers; the toggle.
#include "tests/engine/ui/UITestScene.h"

#include "engine/input/Input.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::UI;

namespace {

// A 400x400 view in the middle of the screen (760-1160, 340-740) over a content of the given height.
struct ScrollScene : UITest::Scene {
    explicit ScrollScene(float contentHeight, eMovementType type) {
        Image* view = Box("View", nullptr, {0, 0}, {400, 400});
        view->GetNode()->AddComponent<RectMask>();
        scroll = view->GetNode()->AddComponent<ScrollRect>();
        content = Element("Content", view->GetNode(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, contentHeight});
        scroll->content = content;
        scroll->movementType = type;
    }
    void Drag(Vector2 from, Vector2 to, int steps = 4) {
        events->ProcessPointer(0, from, true, false);
        for (int i = 1; i <= steps; ++i) events->ProcessPointer(0, from + (to - from) * (float(i) / steps), false, false);
        events->ProcessPointer(0, to, false, true);
    }
    float Y() const { return content->AnchoredPosition().y; }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

struct ClampCase {
    const char* name;
    float contentHeight;
    Vector2 dragFrom, dragTo;
    float wheel;
    float expectedY;
};

class ScrollClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ScrollClampTest, ClampedContentStaysInsideTheView) {
    const ClampCase& c = GetParam();
    ScrollScene scene(c.contentHeight, eMovementType::Clamped);
    if (c.dragFrom != c.dragTo) scene.Drag(c.dragFrom, c.dragTo);
    if (c.wheel != 0) scene.events->ProcessPointer(0, {960, 540}, false, false, {0, c.wheel});
    EXPECT_NEAR(scene.Y(), c.expectedY, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Ui, ScrollClampTest,
    ::testing::Values(
        ClampCase{"DragWithinTheContent", 2000, {960, 400}, {960, 700}, 0, 300},
        ClampCase{"DragUpByMostOfTheView", 2000, {960, 350}, {960, 730}, 0, 380},
        ClampCase{"WheelFarPastTheBottom", 2000, {960, 350}, {960, 730}, -40, 1600},
        ClampCase{"DragPastTheTop", 2000, {960, 700}, {960, 350}, 0, 0},
        ClampCase{"WheelUpAtTheTop", 2000, {0, 0}, {0, 0}, 3, 0},
        ClampCase{"WheelDownThreeSteps", 2000, {0, 0}, {0, 0}, -3, 150},
        ClampCase{"ContentSmallerThanTheViewStaysAtTheTop", 100, {960, 700}, {960, 400}, 0, 0},
        ClampCase{"ContentSmallerCannotBeLifted", 100, {960, 400}, {960, 700}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScrollRectTest, ElasticEdgesGiveWayLessThanThePointerAndPullBack) {
    ScrollScene scene(2000, eMovementType::Elastic);
    scene.events->ProcessPointer(0, {960, 700}, true, false);
    scene.events->ProcessPointer(0, {960, 400}, false, false);  // 300 down at the top
    EXPECT_LT(scene.Y(), -1);
    EXPECT_GT(scene.Y(), -300);
    scene.events->ProcessPointer(0, {960, 400}, false, true);
    for (int i = 0; i < 90; ++i) scene.engine.Step();
    EXPECT_NEAR(scene.Y(), 0, 0.5);
}

TEST(ScrollRectTest, AFlingCoastsThenStopsInsideTheContent) {
    ScrollScene scene(2000, eMovementType::Elastic);
    Input::QueuePointerDown({960, 360});
    scene.engine.Step();
    for (int i = 1; i <= 4; ++i) {
        Input::QueuePointerMove({960, 360 + i * 40.0f});
        scene.engine.Step();
    }
    Input::QueuePointerUp({960, 520});
    scene.engine.Step();
    const float released = scene.Y();
    scene.engine.Step();
    EXPECT_GT(scene.Y(), released);  // still moving
    for (int i = 0; i < 600; ++i) scene.engine.Step();
    EXPECT_EQ(scene.scroll->Velocity(), Vector2(0, 0));
    EXPECT_GE(scene.Y(), 0);
    EXPECT_LE(scene.Y(), 1600 + 0.5f);
    EXPECT_NEAR(scene.scroll->VerticalNormalizedPosition(), 1 - scene.Y() / 1600, 1e-3);
}

TEST(SliderTest, ClickAndDragSetTheValueAlongTheBar) {
    UITest::Scene scene;
    Image* bar = scene.Box("Bar", nullptr, {0, 0}, {1000, 60});  // 460-1460
    auto* slider = bar->GetNode()->AddComponent<Slider>();
    RectTransform* fill = scene.Element("Fill", bar->GetNode(), {0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    slider->SetFillRect(fill);
    slider->SetRange(0, 10);
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    scene.events->ProcessPointer(0, {710, 540}, true, false);  // a quarter
    EXPECT_NEAR(slider->Value(), 2.5f, 1e-4);
    scene.events->ProcessPointer(0, {1260, 545}, false, false);
    scene.events->ProcessPointer(0, {1700, 545}, false, true);  // past the end
    EXPECT_NEAR(slider->Value(), 10, 1e-4);
    EXPECT_NEAR(fill->AnchorMax().x, 1, 1e-5);
    EXPECT_EQ(heard.front(), 2.5f);

    slider->SetWholeNumbers(true);
    slider->SetNormalizedValue(0.33f);
    EXPECT_EQ(slider->Value(), 3);
    EXPECT_NEAR(fill->AnchorMax().x, 0.3f, 1e-5);

    // Equal ends: no division by zero, the bar reads empty.
    slider->SetRange(5, 5);
    EXPECT_EQ(slider->Value(), 5);
    EXPECT_EQ(slider->NormalizedValue(), 0);
}

TEST(ToggleTest, AClickFlipsItAndShowsTheCheckMark) {
    UITest::Scene scene;
    Image* box = scene.Box("Box", nullptr, {0, 0}, {160, 160});
    auto* toggle = box->GetNode()->AddComponent<Toggle>();
    Image* check = scene.Box("Check", box->GetNode(), {0, 0}, {100, 100});
    check->SetRaycastTarget(false);
    toggle->SetCheckMark(check);
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    EXPECT_FALSE(check->Enabled());
    scene.events->ProcessPointer(0, {960, 540}, true, false);
    scene.events->ProcessPointer(0, {960, 540}, false, true);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->Enabled());
    toggle->SetIsOn(false, true);
    EXPECT_EQ(heard, std::vector<bool>{true});
}

}  // namespace
