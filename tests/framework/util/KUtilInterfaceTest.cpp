// KUtil's interface conversions and default elements on a 1280x720 screen (two thirds of the
// reference canvas), and the text-field focus driven by real taps.
#include "framework/util/KUtilInterface.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestScene.h"

#include <gtest/gtest.h>

using namespace Kvo;
using Engine::Vector2;

namespace {

void Tap(UITest::Scene& scene, Vector2 at) {
    Engine::Input::QueuePointerDown(at);
    scene.engine.Step();
    Engine::Input::QueuePointerUp(at);
    scene.engine.Step();
}

void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

}  // namespace

TEST(KUtilInterface, ConversionsBetweenScreenCanvasAndElement) {
    UITest::Scene scene({1280, 720});
    Engine::UI::Button* button = KUtil::MakeDefaultButton(scene.canvasNode, "확인");
    scene.engine.Step();
    const Engine::UI::Rect onScreen = KUtil::RectTransformToScreenSpace(button->GetComponent<Engine::UI::RectTransform>());
    // 360x160 reference pixels at two thirds, centred.
    EXPECT_NEAR(onScreen.width, 240, 1e-3f);
    EXPECT_NEAR(onScreen.height, 160.0f * 2 / 3, 1e-3f);
    ExpectNear(onScreen.Min() + onScreen.Size() * 0.5f, {640, 360}, "centre");
    EXPECT_EQ(button->GetNode()->FindChild("Text")->GetComponent<Engine::UI::Text>()->GetText(), "확인");

    struct Case {
        Vector2 screen, canvas, unit;
    };
    const Vector2 lo = onScreen.Min(), hi = onScreen.Min() + onScreen.Size();
    for (const Case c : {Case{{640, 360}, {0, 0}, {0.5f, 0.5f}}, Case{lo, {-180, -80}, {0, 0}}, Case{hi, {180, 80}, {1, 1}},
                         Case{{1280, 720}, {960, 540}, {3.16667f, 3.875f}}}) {
        Vector2 canvasPos;
        ASSERT_TRUE(KUtil::ScreenToCanvasPosition(scene.canvas, c.screen, canvasPos));
        ExpectNear(canvasPos, c.canvas, "canvas");
        ExpectNear(KUtil::GetCanvasMouseUnitPos(button->GetComponent<Engine::UI::RectTransform>(), c.screen), c.unit, "unit");
    }
    Vector2 unused;
    EXPECT_FALSE(KUtil::ScreenToCanvasPosition(nullptr, {0, 0}, unused));

    Engine::Node* eye = Engine::Node::Create("Eye");
    eye->SetPosition({0, 0, -10});
    auto* camera = eye->AddComponent<Engine::Camera>();
    Vector2 at;
    ASSERT_TRUE(KUtil::WorldToCanvasPosition(scene.canvas, camera, {0, 0, 0}, at));
    ExpectNear(at, {0, 0}, "straight ahead is the canvas centre");
    EXPECT_FALSE(KUtil::WorldToCanvasPosition(scene.canvas, camera, {0, 0, -20}, at)) << "behind the camera";
}

TEST(KUtilInterface, ATappedTextFieldHasTheFocusUntilATapElsewhere) {
    UITest::Scene scene({1280, 720});
    KUtil::MakeDefaultPanel(scene.canvasNode);
    Engine::UI::InputField* field = KUtil::MakeDefaultInputField(scene.canvasNode, "이름을 써 보세요");
    scene.engine.Step();
    EXPECT_FALSE(KUtil::IsAnyInputFieldFocus());
    Tap(scene, {640, 360});
    EXPECT_TRUE(KUtil::IsAnyInputFieldFocus());
    EXPECT_EQ(scene.events->SelectedNode(), field->GetNode());
    Tap(scene, {100, 100});
    EXPECT_FALSE(KUtil::IsAnyInputFieldFocus()) << "the panel behind takes the tap";

    Engine::UI::RectTransform* stretched = KUtil::NewRectTransform("Fill", scene.canvasNode);
    EXPECT_EQ(stretched->AnchorMin(), Vector2(0, 0));
    EXPECT_EQ(stretched->AnchorMax(), Vector2(1, 1));
    EXPECT_EQ(stretched->SizeDelta(), Vector2(0, 0));
    EXPECT_EQ(KUtil::GetRectTransform(stretched->GetNode()), stretched);
    EXPECT_NE(KUtil::GetRectTransform(Engine::Node::Create("Bare")), nullptr);
}
