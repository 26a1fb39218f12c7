// The one path of the pointer: the interface sees each frame's press first and takes what
// lands on an element, with its drag and release; the scene's share of the pointer
// (Input::GetSceneButton*) is what it leaves; and the pointer-over answer of a frame is
// the one the frame's events went by. Driven by real pointer events queued into Input.
#include "tests/engine/ui/UITestScene.h"

#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::UI;

namespace {

// What the scene would see of the pointer, read in an ordinary update (after the interface).
class SceneProbe : public Behaviour {
public:
    struct Frame {
        bool down = false, held = false, up = false, taken = false, over = false;
    };
    std::vector<Frame> frames;

protected:
    void Update() override {
        frames.push_back({Input::GetSceneButtonDown(), Input::GetSceneButton(), Input::GetSceneButtonUp(), Input::IsPointerTaken(),
                          EventSystem::IsPointerOverInterface(Vector2(Input::MousePosition()))});
    }
};

class PointerPath : public ::testing::Test {
protected:
    PointerPath() : scene({1280, 720}) {
        scene.scaler->uiScaleMode = eScaleMode::ConstantPixelSize;
        // A panel on the left half with a close button in it; the right half is scene.
        panel = scene.Box("Panel", nullptr, {-320, 0}, {640, 720});
        close = scene.Box("Close", panel->GetNode(), {0, 0}, {200, 120})->GetNode()->AddComponent<Button>();
        close->onClick.AddListener([this] {
            ++clicks;
            panel->GetNode()->SetActive(false);
        });
        probe = Node::Create("Probe")->AddComponent<SceneProbe>();
        scene.engine.Step();
        probe->frames.clear();
    }
    const SceneProbe::Frame& Step() {
        scene.engine.Step();
        return probe->frames.back();
    }

    UITest::Scene scene;
    Image* panel = nullptr;
    Button* close = nullptr;
    SceneProbe* probe = nullptr;
    int clicks = 0;
};

constexpr Vector2 kOnClose{320, 360};
constexpr Vector2 kOnPanel{100, 600};
constexpr Vector2 kOnScene{1000, 360};

}  // namespace

TEST_F(PointerPath, APressOnTheInterfaceIsTakenToItsReleaseAndOneOnTheSceneIsLeft) {
    struct Case {
        const char* what;
        Vector2 press, release;
        bool sceneGetsIt;
    };
    for (const Case& c : {Case{"a tap on the panel", kOnPanel, kOnPanel, false},
                          Case{"a press on the panel dragged out onto the scene", kOnPanel, kOnScene, false},
                          Case{"a tap on the scene", kOnScene, kOnScene, true},
                          Case{"a press on the scene dragged onto the panel", kOnScene, kOnPanel, true}}) {
        SCOPED_TRACE(c.what);
        probe->frames.clear();
        Input::QueuePointerDown(c.press);
        const auto pressed = Step();
        EXPECT_EQ(pressed.down, c.sceneGetsIt);
        EXPECT_EQ(pressed.taken, !c.sceneGetsIt);
        Input::QueuePointerMove(c.release);
        const auto held = Step();
        EXPECT_EQ(held.held, c.sceneGetsIt) << "the frames it is held belong to whoever took the press";
        Input::QueuePointerUp(c.release);
        const auto released = Step();
        EXPECT_EQ(released.up, c.sceneGetsIt) << "the release goes with the press";
        EXPECT_FALSE(released.down || released.held);
        const auto after = Step();
        EXPECT_FALSE(after.taken) << "a press ended gives the pointer back";
    }
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerPath, APressAndReleaseInOneFrameIsOneTapForWhoeverIsUnderIt) {
    Input::QueuePointerDown(kOnScene);
    Input::QueuePointerUp(kOnScene);
    const auto scene = Step();
    EXPECT_TRUE(scene.down && scene.up);

    Input::QueuePointerDown(kOnPanel);
    Input::QueuePointerUp(kOnPanel);
    const auto interface = Step();
    EXPECT_FALSE(interface.down || interface.up);
    EXPECT_TRUE(interface.taken && interface.over);
}

TEST_F(PointerPath, AFingerGoesTheSameWayAsTheMouse) {
    Input::QueueTouch(InputEvent::Type::TouchBegan, 0, kOnClose);
    const auto pressed = Step();
    EXPECT_TRUE(pressed.taken);
    Input::QueueTouch(InputEvent::Type::TouchEnded, 0, kOnClose);
    const auto released = Step();
    EXPECT_FALSE(released.up);
    EXPECT_EQ(clicks, 1) << "the tap clicked the button";

    Input::QueueTouch(InputEvent::Type::TouchBegan, 0, kOnScene);
    Input::QueueTouch(InputEvent::Type::TouchEnded, 0, kOnScene);
    const auto scene = Step();
    EXPECT_TRUE(scene.down && scene.up);
}

TEST_F(PointerPath, TheButtonThatClosesItsPanelStillCountsAsUnderThePointerInThatFrame) {
    Input::QueuePointerDown(kOnClose);
    Step();
    Input::QueuePointerUp(kOnClose);
    const auto released = Step();
    ASSERT_EQ(clicks, 1);
    ASSERT_FALSE(panel->GetNode()->ActiveSelf());
    EXPECT_TRUE(released.over) << "the frame's events went to the button, so the pointer was over the interface";
    EXPECT_TRUE(scene.events->IsPointerOverInterface()) << "the event system's own test agrees in the same frame";
    EXPECT_FALSE(released.up) << "the click was the interface's: the scene sees no release";
    EXPECT_FALSE(EventSystem::IsPointerOverInterface({kOnClose.x + 1, kOnClose.y})) << "another point is tested as it is now";

    const auto next = Step();
    EXPECT_FALSE(next.over) << "with the panel gone, the next frame finds nothing there";
}

TEST_F(PointerPath, WithoutAnEventSystemTheSceneGetsEveryPress) {
    scene.events->SetEnabled(false);
    Input::QueuePointerDown(kOnPanel);
    Input::QueuePointerUp(kOnPanel);
    const auto frame = Step();
    EXPECT_TRUE(frame.down && frame.up);
    EXPECT_FALSE(frame.taken);
}
