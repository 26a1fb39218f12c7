// Scripted input: per-frame down and up flags, held state, touches driving the pointer.
#include "engine/Engine.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

using namespace Engine;

// Queues scripted pointer, key and touch events and reads them back through the static Input
// calls. Queued events take effect at the next Step, so each check follows one. Down and up edges
// last a single frame, while held state stays until the release.
TEST(InputTest, PressAndReleaseAreSeenForOneFrameEach) {
    Engine::Engine engine;
    Input::QueuePointerDown({10, 20});
    engine.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), (Vector3{10, 20, 0}));
    // With nothing queued, this frame drops the down edge but keeps the button held.
    engine.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Input::QueuePointerUp({12, 20});
    engine.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    // A tap inside one frame shows both edges in that frame.
    Input::QueuePointerDown({1, 1});
    Input::QueuePointerUp({1, 1});
    Input::QueueKeyDown(KeyCode::Escape);
    engine.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetMouseButtonDown(7));
}

TEST(InputTest, TouchesKeepTheirPhasesAndDriveThePointer) {
    Engine::Engine engine;
    Input::QueueTouch(InputEvent::Type::TouchBegan, 0, {5, 5});
    Input::QueueTouch(InputEvent::Type::TouchBegan, 1, {50, 50});
    engine.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Input::QueueTouch(InputEvent::Type::TouchMoved, 1, {60, 50});
    // Finger 0 had no event, so it turns Stationary; finger 1 went from x 50 to 60, a delta of 10.
    engine.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, (Vector2{10, 0}));
    Input::QueueTouch(InputEvent::Type::TouchEnded, 0, {6, 5});
    engine.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // An ended touch is still listed in the frame that ends it and goes in the next, leaving
    // finger 1.
    engine.Step();
    EXPECT_EQ(Input::TouchCount(), 1);
}
