// The showcase's picking corner (its prefab, with the picker of app/tamarisk compiled in)
// behind an interface: a tap on a panel in front of the door does not open it, a 닫기
// button in front of the apple closes its panel without picking the apple or playing the
// find cue, and a tap on the bare scene picks. Real pointer events queued into Input.
#include "app/tamarisk/ShowcasePicker.cpp"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Outline.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "tests/engine/ui/UITestScene.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::UI;
using Tamarisk::App::ShowcasePicker;

namespace {

constexpr Vector2 kScreen{1280, 720};

class ShowcasePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Canvas units are screen pixels here, so panels go where the props are seen.
        ui.scaler->uiScaleMode = eScaleMode::ConstantPixelSize;
        Node* eye = Node::Create("Main Camera");
        eye->SetTag(std::string(Camera::MainCameraTag));
        eye->SetPosition({0, 3, -6});
        eye->LookAt(Vector3{0, 0.5f, 0});
        eye->AddComponent<Camera>();
        Node* corner = Instantiate(*ui.engine.GetResources().LoadOrThrow<Prefab>("Showcase/Picking"));
        ASSERT_NE(corner, nullptr);
        picker = corner->GetComponent<ShowcasePicker>();
        ASSERT_NE(picker, nullptr);
        picker->OnPicked = [this](Node* n) { picked.push_back(n->Name()); };
        apple = corner->Find("Apple");
        door = corner->Find("Door");
        ASSERT_TRUE(apple && door && door->GetComponent<Animator>());
        ui.engine.Step();
    }

    // Where the camera sees the middle of the node's first mesh, checked to be on the node.
    Vector2 ScreenOf(Node* node) {
        const auto filters = node->GetComponentsInChildren<MeshFilter>();
        EXPECT_FALSE(filters.empty());
        MeshFilter* f = filters.front();
        const Vector3 world = Vector3(f->GetNode()->LocalToWorldMatrix() * Vector4(f->SharedMesh->GetBounds().Center(), 1));
        const Vector2 at = Vector2(Camera::Main()->WorldToScreenPoint(world));
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast(Camera::Main()->ScreenPointToRay({at, 0.0f}), hit, 1000.0f) && (hit.node == node || hit.node->IsChildOf(node)))
            << node->Name() << " is not what the camera sees at (" << at.x << ", " << at.y << ")";
        return at;
    }
    Image* PanelAt(const char* name, Vector2 screen, Vector2 size) {
        return ui.Box(name, nullptr, screen - kScreen * 0.5f, size);
    }
    void Tap(Vector2 at) {
        Input::QueuePointerDown(at);
        ui.engine.Step();
        Input::QueuePointerUp(at);
        ui.engine.Step();
    }
    bool DoorOpening() {
        auto* animator = door->GetComponent<Animator>();
        return animator->IsInState("Opening") || animator->IsInState("Open");
    }
    bool AppleOutlined() {
        auto* outline = apple->GetComponent<Outline>();
        return outline && outline->Enabled();
    }

    UITest::Scene ui{kScreen};
    ShowcasePicker* picker = nullptr;
    Node* apple = nullptr;
    Node* door = nullptr;
    std::vector<std::string> picked;
};

}  // namespace

TEST_F(ShowcasePickerTest, ATapOnAPanelInFrontOfTheDoorLeavesItShut) {
    const Vector2 at = ScreenOf(door);
    Image* panel = PanelAt("Panel", at, {300, 300});
    Tap(at);
    ui.engine.Step();
    EXPECT_FALSE(DoorOpening());
    EXPECT_TRUE(picked.empty());

    panel->GetNode()->SetActive(false);
    Tap(at);
    ui.engine.Step();
    EXPECT_TRUE(DoorOpening()) << "the same tap with no panel in front opens the door";
    EXPECT_EQ(picked, std::vector<std::string>{"Door"});
}

TEST_F(ShowcasePickerTest, TheCloseButtonInFrontOfTheAppleClosesItsPanelAndPicksNothing) {
    const Vector2 at = ScreenOf(apple);
    Image* panel = PanelAt("EggPanel", at + Vector2(0, 100), {500, 400});
    auto* close = ui.Box("CloseButton", panel->GetNode(), {0, -100}, {240, 120})->GetNode()->AddComponent<Button>();
    close->onClick.AddListener([panel] { panel->GetNode()->SetActive(false); });
    ui.engine.Step();
    Tap(at);
    EXPECT_FALSE(panel->GetNode()->ActiveSelf()) << "the button was clicked";
    EXPECT_TRUE(picked.empty());
    EXPECT_FALSE(AppleOutlined());
    EXPECT_EQ(picker->GetNode()->GetComponent<AudioSource>(), nullptr) << "no find cue was played";

    Tap(at);
    EXPECT_EQ(picked, std::vector<std::string>{"Apple"}) << "the next tap, on the bare scene, picks the apple";
    EXPECT_TRUE(AppleOutlined());
    EXPECT_NE(picker->GetNode()->GetComponent<AudioSource>(), nullptr);
}
