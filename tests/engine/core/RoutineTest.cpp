// Routines and tasks: waits on the scaled clock and frames, ending on deactivation,
// nesting, failures, tasks across the thread pool.
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "tests/support/StepFrames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace Engine;

namespace {

// Starts coroutines on a component or the worker pool, steps the engine frame by frame and checks
// when each one resumes, ends or fails. A routine belongs to the component that started it and
// ends with it or when its node is deactivated; a task carries a value or an exception to whoever
// awaits it. Steps run on the test's own thread, so work on other threads needs frames until its
// result arrives.
class Host : public Behaviour {};

class RoutineTest : public ::testing::Test {
protected:
    // Each Step moves the clock by 0.1 s at normal scale. The engine is declared first because the
    // node below is created in its world.
    Engine::Engine engine{EngineSettings{.fixedDeltaTime = 0.1f}};
    Node* node = Node::Create("host");
    Host* host = node->AddComponent<Host>();
};

// Logs 1 at the start and then the frame number at each resume. The log is held by reference and
// must outlive the routine.
Routine Steps(std::vector<int>& log, float wait) {
    log.push_back(1);
    co_await WaitForSeconds{wait};
    log.push_back(Time::FrameCount());
    co_await NextFrame{};
    log.push_back(Time::FrameCount());
}

}  // namespace

TEST_F(RoutineTest, RunsToItsFirstWaitInTheCallAndZeroWaitResumesOnALaterFrame) {
    std::vector<int> log;
    host->StartRoutine(Steps(log, 0.0f));
    EXPECT_EQ(log, (std::vector<int>{1})) << "a zero wait must not resume during the call";
    engine.Step();
    // The second 1 is the number of the frame in which the zero wait ended.
    EXPECT_EQ(log, (std::vector<int>{1, 1}));
    engine.Step();
    EXPECT_EQ(log, (std::vector<int>{1, 1, 2}));
}

TEST_F(RoutineTest, WaitForSecondsCountsTheScaledClock) {
    std::vector<int> log;
    engine.Step();  // frame 1, t = 0.1
    // Started at t = 0.1, the wait is due at 0.4. Frames 2 and 3 reach only 0.3, so it resumes in
    // frame 4.
    host->StartRoutine(Steps(log, 0.3f));
    engine.RunFrames(2);
    EXPECT_EQ(log.size(), 1u);
    engine.Step();  // frame 4, t = 0.4
    EXPECT_EQ(log, (std::vector<int>{1, 4}));

    Time::SetTimeScale(0.5f);
    std::vector<int> slow;
    host->StartRoutine(Steps(slow, 0.1f));
    engine.Step();
    EXPECT_EQ(slow.size(), 1u) << "half speed: 0.05 s per frame";
    engine.Step();
    EXPECT_EQ(slow.size(), 2u);
    // The scale is set through a static call, so it is put back before the test ends.
    Time::SetTimeScale(1.0f);
}

TEST_F(RoutineTest, EndsWhenItsNodeIsDeactivatedOrItsComponentDestroyed) {
    int ticks = 0;
    auto counter = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    RoutineHandle handle = host->StartRoutine(counter());
    engine.RunFrames(2);
    // One tick inside StartRoutine and one in each of the two frames.
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(handle.IsRunning());
    node->SetActive(false);
    EXPECT_FALSE(handle.IsRunning());
    node->SetActive(true);
    engine.RunFrames(2);
    EXPECT_EQ(ticks, 3) << "reactivation does not bring a routine back";

    host->StartRoutine(counter());
    host->SetEnabled(false);
    engine.Step();
    // The new routine ticked once in the call, making 4, and once more in the frame although its
    // behaviour was disabled.
    EXPECT_EQ(ticks, 5) << "disabling the behaviour alone keeps its routines";
    Object::DestroyImmediate(host);
    engine.Step();
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(engine.GetWorld().Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveNodeIsRefused) {
    node->SetActive(false);
    LogCapture log;
    bool ran = false;
    auto body = [&]() -> Routine {
        ran = true;
        co_return;
    };
    RoutineHandle h = host->StartRoutine(body());
    // Calling body() only creates the routine; StartRoutine runs it up to the first wait, and a
    // refused start runs none of it.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "could not be started because node 'host' is not active"));
}

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndAndPassFailuresUp) {
    std::vector<std::string> log;
    auto inner = [&](int n) -> Routine {
        log.push_back("inner " + std::to_string(n));
        co_await NextFrame{};
        if (n == 2) throw std::runtime_error("inner broke");
        log.push_back("inner done " + std::to_string(n));
    };
    auto outer = [&]() -> Routine {
        co_await inner(1);
        log.push_back("between");
        try {
            // A failure in a nested routine comes out of the co_await, where the outer one can
            // catch it. The outer one's own exception has no one above it, so it is logged with
            // the node's name.
            co_await inner(2);
        } catch (const std::exception& e) {
            log.push_back(std::string("caught ") + e.what());
        }
        throw std::logic_error("outer broke");
    };
    LogCapture capture;
    host->StartRoutine(outer());
    engine.RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"inner 1", "inner done 1", "between", "inner 2", "caught inner broke"}));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "A routine failed on node 'host': outer broke"));
    EXPECT_EQ(engine.GetWorld().Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StoppingARoutineFromInsideItself) {
    int steps = 0;
    RoutineHandle self;
    auto body = [&]() -> Routine {
        ++steps;
        co_await NextFrame{};
        ++steps;
        // self is set by now, since StartRoutine returned at the first wait. The body runs on to
        // its next wait and is not resumed from there, so steps stays at 2.
        host->StopRoutine(self);
        co_await NextFrame{};
        ++steps;
    };
    self = host->StartRoutine(body());
    engine.RunFrames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(self.IsRunning());
}

TEST_F(RoutineTest, WaitUntilAndTasksFromTheThreadPool) {
    bool flag = false;
    std::vector<std::string> log;
    // Holds the worker back, so the second frame is sure to find the task unfinished and log only
    // "flag".
    std::atomic<bool> release{false};
    Task<int> work = engine.Workers().Run([&] {
        while (!release.load()) std::this_thread::yield();
        EXPECT_FALSE(engine.Dispatcher().IsMainThread());
        return 42;
    });
    auto body = [&]() -> Routine {
        co_await WaitUntil{[&] { return flag; }};
        log.push_back("flag");
        int v = co_await work;
        EXPECT_TRUE(engine.Dispatcher().IsMainThread());
        log.push_back("value " + std::to_string(v));
    };
    host->StartRoutine(body());
    engine.Step();
    EXPECT_TRUE(log.empty());
    flag = true;
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"flag"}));
    release = true;
    // The worker finishes in its own time, so frames are stepped until the value arrives rather
    // than a fixed number.
    ASSERT_TRUE(TestSupport::StepUntil(engine, [&] { return log.size() >= 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"flag", "value 42"}));
}

namespace {
Task<int> Double(Task<int> source) {
    int v = co_await source;
    co_return v * 2;
}
Task<> Fails() {
    // Does not suspend; it makes this function a coroutine, so the throw ends up in the returned
    // task instead of reaching the caller.
    co_await std::suspend_never{};
    throw std::runtime_error("no luck");
}
}  // namespace

TEST_F(RoutineTest, TasksCarryValuesAndExceptions) {
    TaskCompletionSource<int> source;
    Task<int> doubled = Double(source.GetTask());
    EXPECT_FALSE(doubled.IsDone());
    EXPECT_THROW(doubled.Result(), TaskNotCompleteError);
    // Resumes Double within this call, so the result of 42 is there without a frame.
    source.SetResult(21);
    ASSERT_TRUE(doubled.IsDone());
    EXPECT_EQ(doubled.Result(), 42);

    Task<> failing = Fails();
    EXPECT_TRUE(failing.IsFaulted());
    EXPECT_THROW(failing.Result(), std::runtime_error);

    LogCapture log;
    // Nobody reads a forgotten task, so its failure goes to the log under the given label.
    Fails().Forget("Loading the table");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Loading the table failed: no luck"));

    Task<int> thrown = engine.Workers().Run([]() -> int { throw std::runtime_error("worker broke"); });
    ASSERT_TRUE(TestSupport::StepUntilDone(engine, thrown));
    EXPECT_TRUE(thrown.IsFaulted());
}

namespace {
// An outside awaitable that resumes whoever waits on it when Fire() is called.
struct Gate {
    // Room for one waiter; a second one would replace the first.
    std::coroutine_handle<> waiter;
    bool open = false;
    struct Awaiter {
        Gate& gate;
        bool await_ready() const { return gate.open; }
        void await_suspend(std::coroutine_handle<> h) { gate.waiter = h; }
        void await_resume() const {}
    };
    Awaiter operator co_await() { return {*this}; }
    void Fire() {
        open = true;
        // The handle is cleared before the resume, so a second Fire does not resume the same
        // coroutine again.
        if (auto w = std::exchange(waiter, {})) w.resume();
    }
};
}  // namespace

TEST_F(RoutineTest, OutsideAwaitablesResumeInTheRoutineStepAndNeverTouchAStoppedRoutine) {
    Gate gate;
    int after = 0;
    auto body = [&]() -> Routine {
        co_await gate.operator co_await();
        ++after;
    };
    host->StartRoutine(body());
    gate.Fire();
    EXPECT_EQ(after, 0) << "the routine resumes in the frame's routine step";
    engine.Step();
    EXPECT_EQ(after, 1);

    Gate second;
    RoutineHandle h = host->StartRoutine([&]() -> Routine {
        co_await second.operator co_await();
        ++after;
    }());
    host->StopRoutine(h);
    // The gate was not told about the stop and still holds the handle from the wait, so Fire does
    // call resume on it.
    second.Fire();  // must not resume a destroyed frame
    engine.Step();
    EXPECT_EQ(after, 1);
}
