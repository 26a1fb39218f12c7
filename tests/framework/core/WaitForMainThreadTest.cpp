// Getting back onto the main thread: awaiting WaitMainThread() from a task or a routine
// on the main thread goes on at once; from a worker thread it goes on in the main
// thread's next frame; a wait with a delay is a scheduled event.
#include "framework/core/WaitForMainThread.h"

#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "framework/core/KMainContextUtil.h"
#include "framework/core/KScheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Kvo;

namespace {

Engine::Task<int> HopToMain(std::thread::id& resumedOn, int value) {
    co_await KScheduler::WaitMainThread();
    resumedOn = std::this_thread::get_id();
    co_return value * 2;
}

struct Host : Engine::Behaviour {};

Engine::Routine WaitThenMark(float delay, int& stage) {
    stage = 1;
    co_await KScheduler::Wait(delay);
    stage = 2;
}

Engine::Routine HopInRoutine(int& stage) {
    co_await KScheduler::WaitMainThread();
    stage = 1;
}

}  // namespace

TEST(WaitForMainThread, OnTheMainThreadATaskGoesOnAtOnce) {
    Engine::Engine engine;
    std::thread::id resumedOn;
    Engine::Task<int> task = HopToMain(resumedOn, 21);
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), 42);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    // The scheduler exists after WaitMainThread, on its persistent node.
    EXPECT_NE(KScheduler::Instance(), nullptr);
    EXPECT_EQ(engine.GetWorld().Find("KScheduler"), KScheduler::Instance()->GetNode());
}

TEST(WaitForMainThread, FromAWorkerThreadATaskGoesOnInTheMainThreadsNextFrame) {
    Engine::Engine engine;
    KScheduler::Instance();
    std::thread::id resumedOn;
    std::thread::id workerId;
    Engine::Task<int> task;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        EXPECT_FALSE(KMainContextUtil::IsMainThread());
        task = HopToMain(resumedOn, 5);
    });
    worker.join();
    EXPECT_FALSE(task.IsDone());  // nothing runs it until the main thread's next frame
    engine.Step(0.0f);
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), 10);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    EXPECT_NE(resumedOn, workerId);
    EXPECT_EQ(KMainContextUtil::MainThreadId(), KMainContextUtil::CurrentThreadId());
}

TEST(WaitForMainThread, AWorkerMayMakeTheFirstRequestBeforeTheSchedulerExists) {
    Engine::Engine engine;
    std::thread::id resumedOn;
    Engine::Task<int> task;
    std::thread worker([&] { task = HopToMain(resumedOn, 1); });
    worker.join();
    engine.Step(0.0f);
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    // The main thread made the scheduler for it.
    EXPECT_NE(engine.GetWorld().Find("KScheduler"), nullptr);
}

TEST(WaitForMainThread, RoutinesWaitOnTheMainThreadAndOnTheSchedulersClock) {
    Engine::Engine engine;
    auto* host = Engine::Node::Create("host")->AddComponent<Host>();
    int hop = 0;
    host->StartRoutine(HopInRoutine(hop));
    EXPECT_EQ(hop, 1);

    int stage = 0;
    host->StartRoutine(WaitThenMark(0.5f, stage));
    EXPECT_EQ(stage, 1);
    engine.Step(0.3f);
    EXPECT_EQ(stage, 1);
    engine.Step(0.3f);
    EXPECT_EQ(stage, 2);
}

TEST(WaitForMainThread, AStoppedRoutineIsNeverResumedByItsWait) {
    Engine::Engine engine;
    auto* host = Engine::Node::Create("host")->AddComponent<Host>();
    int stage = 0;
    host->StartRoutine(WaitThenMark(0.5f, stage));
    host->GetNode()->SetActive(false);  // ends the routine; its frame is gone
    engine.Step(1.0f);
    engine.Step(1.0f);
    EXPECT_EQ(stage, 1);
}

TEST(WaitForMainThread, TheAwaiterByHand) {
    Engine::Engine engine;
    KMainThreadAwaiter awaiter = KAwaitExtensions::GetAwaiter(KScheduler::Wait(0.25f));
    EXPECT_FLOAT_EQ(awaiter.Input().Delay(), 0.25f);
    EXPECT_FALSE(awaiter.IsCompleted());
    int ran = 0;
    awaiter.OnCompleted([&] { ++ran; });
    engine.Step(0.2f);
    EXPECT_EQ(ran, 0);
    engine.Step(0.1f);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(awaiter.IsCompleted());

    KMainThreadAwaiter now = KAwaitExtensions::GetAwaiter(KScheduler::WaitMainThread());
    now.OnCompleted([&] { ++ran; });
    EXPECT_EQ(ran, 2);  // on the main thread, in the caller's call
    EXPECT_TRUE(now.IsCompleted());
}
