// The input system's readings and its four touch events, driven frame by frame with
// scripted pointer input on a 1280x720 surface; and the events as what the interface in
// front leaves to the scene.
#include "framework/presentation/KInputSystem.h"

#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "framework/core/KEventHandler.h"
#include "framework/core/KEvents.h"
#include "tests/engine/ui/UITestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kvo;
using Engine::Input;
using Engine::Vector2;

namespace {

class KInputSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        KEventHandler::Reset();
        for (auto name : {KEvents::OnTouchDown, KEvents::OnTouchDrag, KEvents::OnTouchUp, KEvents::OnTouchClick})
            KEventHandler::RegisterEvent<>(name, [this, name] { events.emplace_back(name); });
        node = Engine::Node::Create("Input");
        input = node->AddComponent<KInputSystem>();
        engine.Step();
    }
    void TearDown() override { KEventHandler::Reset(); }

    // One frame after queuing what the pointer did in it; returns the events it raised.
    std::vector<std::string> Frame() {
        events.clear();
        engine.Step();
        return events;
    }
    using Events = std::vector<std::string>;

    Engine::Engine engine;
    Engine::Node* node = nullptr;
    KInputSystem* input = nullptr;
    std::vector<std::string> events;
};

}  // namespace

TEST_F(KInputSystemTest, PressAndReleaseAtOnePixelIsDownUpClickInOrder) {
    Input::QueuePointerDown({100, 100});
    Input::QueuePointerUp({100, 100});
    EXPECT_EQ(Frame(), (Events{"OnTouchDown", "OnTouchUp", "OnTouchClick"}));
    EXPECT_EQ(KInputSystem::MouseMovement(), Engine::Vector3(0, 0, 0)) << "the frame of a press moves nothing";
}

TEST_F(KInputSystemTest, AClickNeedsTheReleaseExactlyWhereThePressWas) {
    Input::QueuePointerDown({100, 100});
    EXPECT_EQ(Frame(), Events{"OnTouchDown"});
    Input::QueuePointerMove({130, 100});
    EXPECT_EQ(Frame(), Events{"OnTouchDrag"});
    Input::QueuePointerMove({100, 100});
    Frame();
    Input::QueuePointerUp({100, 100});
    EXPECT_EQ(Frame(), (Events{"OnTouchUp", "OnTouchClick"})) << "moving back to the press pixel still clicks";

    Input::QueuePointerDown({200, 200});
    Frame();
    Input::QueuePointerUp({201, 200});
    EXPECT_EQ(Frame(), Events{"OnTouchUp"}) << "one pixel away is no click";
}

TEST_F(KInputSystemTest, ADragStepIsMoreThanFivePixelsInAFrameWhileHeld) {
    struct Case {
        float step;
        bool drags;
    };
    for (const Case c : {Case{5.0f, false}, Case{5.1f, true}, Case{0.0f, false}}) {
        Input::QueuePointerDown({300, 300});
        Frame();
        Input::QueuePointerMove({300 + c.step, 300});
        EXPECT_EQ(Frame() == Events{"OnTouchDrag"}, c.drags) << c.step;
        Input::QueuePointerUp({300 + c.step, 300});
        Frame();
    }
    Input::QueuePointerMove({400, 300});
    EXPECT_TRUE(Frame().empty()) << "moving with nothing held is no drag";
    EXPECT_TRUE(KInputSystem::IsMouseMoved());
}

TEST_F(KInputSystemTest, OffTheScreenThereIsNoMovementAndNoEvent) {
    Input::QueuePointerDown({50, 50});
    Frame();
    Input::QueuePointerMove({-1, 50});
    EXPECT_TRUE(Frame().empty());
    EXPECT_FALSE(KInputSystem::IsMouseMoved());
    Input::QueuePointerUp({1281, 50});
    EXPECT_TRUE(Frame().empty()) << "a release off the screen raises no OnTouchUp";
    // Both edges are on the screen.
    Input::QueuePointerDown({1280, 720});
    EXPECT_EQ(Frame(), Events{"OnTouchDown"});
}

TEST_F(KInputSystemTest, DraggingIsMoreThanTwentyPixelsFromThePressAndOutlivesTheRelease) {
    Input::QueuePointerDown({500, 500});
    Frame();
    Input::QueuePointerMove({520, 500});
    Frame();
    EXPECT_FALSE(KInputSystem::MouseDraging());
    Input::QueuePointerMove({520.5f, 500});
    Frame();
    EXPECT_TRUE(KInputSystem::MouseDraging());
    Input::QueuePointerUp({520.5f, 500});
    Frame();
    EXPECT_TRUE(KInputSystem::MouseDraging()) << "the button state is not read";
    EXPECT_EQ(KInputSystem::MousePosition(), Engine::Vector3(520.5f, 500, 0));
}

TEST_F(KInputSystemTest, ScrollReadsZeroWhileTheComponentOrItsNodeIsOff) {
    Input::QueueScroll({0, 2});
    Frame();
    EXPECT_EQ(KInputSystem::MouseScroll(), 2.0f);
    input->SetEnabled(false);
    Input::QueueScroll({0, 2});
    Frame();
    EXPECT_EQ(KInputSystem::MouseScroll(), 0.0f);
    input->SetEnabled(true);
    node->SetActive(false);
    Input::QueueScroll({0, 2});
    Frame();
    EXPECT_FALSE(KInputSystem::IsActive());
    EXPECT_EQ(KInputSystem::MouseScroll(), 0.0f);
}

TEST(KInputSystemInterfaceTest, ThePointerIsOverTheInterfaceWhereAnElementIsHit) {
    UITest::Scene ui({1920, 1080});
    ui.Box("Button", nullptr, {0, 0}, {400, 200});
    Engine::Node::Create("Input")->AddComponent<KInputSystem>();
    Input::QueuePointerMove({960, 540});
    ui.engine.Step();
    EXPECT_TRUE(KInputSystem::IsPointerOverUI());
    EXPECT_TRUE(KInputSystem::IsPointerOverUIObject({1150, 630}));
    EXPECT_FALSE(KInputSystem::IsPointerOverUIObject({1170, 540})) << "right of the 400 px box";
    Input::QueuePointerMove({100, 100});
    ui.engine.Step();
    EXPECT_FALSE(KInputSystem::IsPointerOverUI());
}

// The touch events are what the interface leaves to the scene: a 1920x1080 screen with a
// panel on its left half and a close button in the panel that hides it on a click.
class KInputSystemOnePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        KEventHandler::Reset();
        for (auto name : {KEvents::OnTouchDown, KEvents::OnTouchDrag, KEvents::OnTouchUp, KEvents::OnTouchClick})
            KEventHandler::RegisterEvent<>(name, [this, name] {
                events.emplace_back(name);
                if (name == std::string(KEvents::OnTouchClick)) overAtClick = KInputSystem::IsPointerOverUI();
            });
        panel = ui.Box("Panel", nullptr, {-480, 0}, {960, 1080});
        auto* close = ui.Box("Close", panel->GetNode(), {0, 0}, {300, 160})->GetNode()->AddComponent<Engine::UI::Button>();
        close->onClick.AddListener([this] { panel->GetNode()->SetActive(false); });
        Engine::Node::Create("Input")->AddComponent<KInputSystem>();
        ui.engine.Step();
    }
    void TearDown() override { KEventHandler::Reset(); }
    std::vector<std::string> Tap(Vector2 at) {
        events.clear();
        Input::QueuePointerDown(at);
        ui.engine.Step();
        Input::QueuePointerUp(at);
        ui.engine.Step();
        return events;
    }
    using Events = std::vector<std::string>;

    UITest::Scene ui{{1920, 1080}};
    Engine::UI::Image* panel = nullptr;
    std::vector<std::string> events;
    bool overAtClick = false;
};

TEST_F(KInputSystemOnePathTest, ATapOnThePanelOrItsButtonRaisesNoTouchEvent) {
    EXPECT_TRUE(Tap({200, 900}).empty()) << "a tap on the panel is the interface's";
    EXPECT_TRUE(Tap({480, 540}).empty()) << "nor is the click that closes the panel a tap on what lay behind it";
    EXPECT_FALSE(panel->GetNode()->ActiveSelf());
    EXPECT_EQ(Tap({480, 540}), (Events{"OnTouchDown", "OnTouchUp", "OnTouchClick"})) << "with the panel gone the scene has it";
    EXPECT_FALSE(overAtClick);
}

TEST_F(KInputSystemOnePathTest, ADragThatBeganOnThePanelIsNoSceneDrag) {
    events.clear();
    Input::QueuePointerDown({200, 900});
    ui.engine.Step();
    for (float x : {400.0f, 800.0f, 1400.0f}) {
        Input::QueuePointerMove({x, 900});
        ui.engine.Step();
    }
    Input::QueuePointerUp({1400, 900});
    ui.engine.Step();
    EXPECT_TRUE(events.empty()) << "the press, its drag onto the scene and its release stay the interface's";
    EXPECT_TRUE(KInputSystem::MouseDraging()) << "the readings still follow the pointer";

    Input::QueuePointerDown({1400, 900});
    ui.engine.Step();
    Input::QueuePointerMove({200, 900});
    ui.engine.Step();
    Input::QueuePointerUp({200, 900});
    ui.engine.Step();
    EXPECT_EQ(events, (Events{"OnTouchDown", "OnTouchDrag", "OnTouchUp"})) << "a press on the scene stays the scene's over the panel";
}

TEST_F(KInputSystemOnePathTest, PointerOverTheInterfaceAgreesWithTheEventSystemInTheFrameOfTheClick) {
    struct Probe : Engine::Behaviour {
        std::vector<std::pair<bool, bool>> answers;  // the input system's, the event system's
        void Update() override {
            if (Input::GetMouseButtonUp(0))
                answers.emplace_back(KInputSystem::IsPointerOverUI(), Engine::UI::EventSystem::Current()->IsPointerOverInterface());
        }
    };
    auto* probe = Engine::Node::Create("Probe")->AddComponent<Probe>();
    Tap({480, 540});
    ASSERT_FALSE(panel->GetNode()->ActiveSelf());
    ASSERT_EQ(probe->answers.size(), 1u);
    EXPECT_TRUE(probe->answers[0].first) << "the click was on the button, though it has closed the panel since";
    EXPECT_TRUE(probe->answers[0].second);
}
