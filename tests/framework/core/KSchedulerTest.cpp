// The scheduler's tick: order of firing, catching up periods, deferred removal, pause
// and resume keeping the list place, cancel, failing callbacks, Finish/Reset/SetTime,
// per-event and scheduler-wide time scales, updatables, and the instance's lifetime.
#include "framework/core/KScheduler.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "framework/base/KFormat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Kvo;
using EventPtr = std::shared_ptr<KScheduledEvent>;

namespace {

class KSchedulerTest : public ::testing::Test {
protected:
    Engine::Engine engine;
    KScheduler* scheduler = KScheduler::Instance();
    std::vector<std::string> calls;

    auto Record(std::string tag) {
        return [this, tag] { calls.push_back(tag); };
    }
    std::size_t PlaceOf(const EventPtr& e) const {
        const auto& list = scheduler->ActiveEvents();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == e) return i;
        return list.size();
    }
};

}  // namespace

TEST_F(KSchedulerTest, InstanceIsOnePersistentNodeThatSurvivesSceneChanges) {
    ASSERT_NE(scheduler, nullptr);
    EXPECT_EQ(KScheduler::Instance(), scheduler);
    Engine::Node* node = scheduler->GetNode();
    EXPECT_EQ(node->Name(), "KScheduler");
    engine.GetWorld().ClearScene();
    engine.Step(0.1f);
    EXPECT_TRUE(node->IsAlive());
    EXPECT_EQ(KScheduler::Instance(), scheduler);
}

TEST(KSchedulerInstance, FindsAnExistingSchedulerInTheScene) {
    Engine::Engine engine;
    Engine::Node* placed = Engine::Node::Create("Placed");
    auto* own = placed->AddComponent<KScheduler>();
    EXPECT_EQ(KScheduler::Instance(), own);
}

TEST(KSchedulerInstance, IsRemadeForANewEngineAndNeverPointsAtADestroyedOne) {
    std::vector<std::string> calls;
    Engine::Ref<KScheduler> first;
    {
        Engine::Engine inner;
        first = KScheduler::Instance();
        ASSERT_TRUE(first);
    }
    EXPECT_FALSE(first);
    Engine::Engine again;
    KScheduler* second = KScheduler::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetNode()->GetWorld(), &again.GetWorld());
    second->Schedule(0.0f, [&] { calls.push_back("ran"); });
    again.Step(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"ran"});
}

namespace {
KScheduler* InstanceFromAWorker() {
    KScheduler* seen = reinterpret_cast<KScheduler*>(1);
    std::thread worker([&] { seen = KScheduler::Instance(); });
    worker.join();
    return seen;
}
}  // namespace

// Other threads reach the main thread through the scheduler that exists. Four workers ask
// Instance for it and post through it while the main thread runs frames; every callback
// runs on the main thread, each worker's in the order it posted them.
TEST(KSchedulerInstance, FourThreadsPostThroughTheInstanceWhileTheMainThreadRuns) {
    Engine::Engine engine;
    KScheduler* scheduler = KScheduler::Instance();
    ASSERT_NE(scheduler, nullptr);
    constexpr int kThreads = 4;
    constexpr int kPosts = 200;
    const std::thread::id mainThread = std::this_thread::get_id();
    // Written by the callbacks, so by the main thread only.
    std::vector<std::vector<int>> ran(kThreads);
    int offMainThread = 0;
    std::vector<KScheduler*> seen(kThreads, nullptr);
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i) {
                KScheduler* instance = KScheduler::Instance();
                if (i == 0) seen[t] = instance;
                if (!instance) break;
                instance->AddMainThreadCommand([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMainThread;
                    ran[t].push_back(i);
                });
            }
            ++finished;
        });
    }
    while (finished.load() < kThreads) engine.Step(0.01f);
    for (std::thread& worker : workers) worker.join();
    engine.Step(0.01f);  // what was posted after the last frame began

    std::vector<int> inOrder(kPosts);
    for (int i = 0; i < kPosts; ++i) inOrder[static_cast<std::size_t>(i)] = i;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(seen[static_cast<std::size_t>(t)], scheduler) << "worker " << t;
        EXPECT_EQ(ran[static_cast<std::size_t>(t)], inOrder) << "worker " << t;
    }
    EXPECT_EQ(offMainThread, 0);
}

// Only the main thread makes the scheduler: a worker asking before it exists, or after it
// has gone, gets none and an error, and nothing is made for it.
TEST(KSchedulerInstance, AWorkerGetsNoneBeforeTheSchedulerExistsAndAfterItHasGone) {
    Engine::Engine engine;
    const std::vector<std::string> error{
        "KScheduler.Instance was asked for on a worker thread before the scheduler exists; post to the main thread "
        "and ask there"};
    {
        Engine::LogCapture log;
        EXPECT_EQ(InstanceFromAWorker(), nullptr);
        EXPECT_EQ(log.Lines(Engine::LogLevel::Error), error);
        EXPECT_EQ(engine.GetWorld().Find("KScheduler"), nullptr);
    }
    KScheduler* scheduler = KScheduler::Instance();
    ASSERT_NE(scheduler, nullptr);
    EXPECT_EQ(InstanceFromAWorker(), scheduler);
    Engine::Object::DestroyImmediate(scheduler->GetNode());
    {
        Engine::LogCapture log;
        EXPECT_EQ(InstanceFromAWorker(), nullptr);
        EXPECT_EQ(log.Lines(Engine::LogLevel::Error), error);
    }
    KScheduler* remade = KScheduler::Instance();
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(InstanceFromAWorker(), remade);
}

TEST_F(KSchedulerTest, SameDelayEventsFireNewestFirst) {
    scheduler->Schedule(1.0f, Record("A"));
    scheduler->Schedule(1.0f, Record("B"));
    scheduler->Schedule(0.5f, Record("C"));
    engine.Step(0.6f);
    EXPECT_EQ(calls, std::vector<std::string>{"C"});
    engine.Step(0.6f);
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(KSchedulerTest, ScheduleZeroFiresOnTheComingTickAndFromACallbackOnTheOneAfter) {
    scheduler->Schedule(0.0f, [&] {
        calls.push_back("outer");
        scheduler->Schedule(0.0f, Record("inner"));
    });
    engine.Step(0.0f);  // even a tick of no time fires a zero delay
    EXPECT_EQ(calls, std::vector<std::string>{"outer"});
    engine.Step(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(KSchedulerTest, ArgumentsAreCapturedWhenTheEventIsMade) {
    std::string text = "before";
    std::vector<std::string> seen;
    auto e = scheduler->Schedule(
        0.1f, [&](std::string s, int n, double d) { seen.push_back(s + ":" + std::to_string(n) + ":" + std::to_string(d)); },
        text, 7, 0.5);
    text = "after";
    auto* typed = dynamic_cast<KScheduledEventInst<std::string, int, double>*>(e.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->Arg1(), "before");
    EXPECT_EQ(typed->Arg2(), 7);
    engine.Step(0.2f);
    EXPECT_EQ(seen, std::vector<std::string>{"before:7:0.500000"});
    // Seven arguments, in order.
    std::string order;
    scheduler->Schedule(
        0.0f, [&](int a, int b, int c, int d, int e2, int f, int g) { order = Kvo::Format("{0}{1}{2}{3}{4}{5}{6}", a, b, c, d, e2, f, g); },
        1, 2, 3, 4, 5, 6, 7);
    engine.Step(0.0f);
    EXPECT_EQ(order, "1234567");
}

TEST_F(KSchedulerTest, RepeatCatchesUpEveryWholePeriodInOneTick) {
    int count = 0;
    auto e = scheduler->Repeat(0.1f, [&] { ++count; });
    ASSERT_NE(e, nullptr);
    engine.Step(0.35f);
    EXPECT_EQ(count, 3);
    EXPECT_NEAR(e->CurrentTime(), 0.05f, 1e-5f);
    EXPECT_TRUE(e->IsPlay());
    engine.Step(0.05f);
    EXPECT_EQ(count, 4);
}

TEST_F(KSchedulerTest, RepeatWithZeroDelayWarnsCallsOnceAndGivesNoEvent) {
    Engine::LogCapture capture;
    std::vector<int> got;
    auto e = scheduler->Repeat(0.0f, [&](int v) { got.push_back(v); }, 42);
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(got, std::vector<int>{42});
    EXPECT_EQ(capture.Lines(Engine::LogLevel::Warning),
              std::vector<std::string>{"[Warning] Repeat Delay is Zero. Function Call Just Once."});
    engine.Step(1.0f);
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(KSchedulerTest, AZeroPeriodRepeatFiresEveryTickAndAPeriodSetToZeroStopsCatchingUp) {
    int count = 0;
    auto e = scheduler->Schedule(0.0f, [&] { ++count; });
    e->Repeat();
    engine.Step(0.0f);
    engine.Step(0.5f);
    EXPECT_EQ(count, 2);

    // A callback that sets its period to 0 inside a catch-up ends the loop.
    int spins = 0;
    std::shared_ptr<KScheduledEvent> self;
    self = scheduler->Repeat(0.1f, [&] {
        if (++spins == 2) self->SetDuration(0.0f);
    });
    engine.Step(1.0f);
    EXPECT_EQ(spins, 2);
    self.reset();
}

// Periods far below the frame time (and below the float's resolution at the current
// time, where subtracting a period changes nothing) end each tick after a bounded number
// of calls, warn once, and keep the event running from the current time.
TEST_F(KSchedulerTest, ATinyPeriodIsCappedPerTickAndWarnsOnce) {
    const std::string warning = "[Warning] Repeat Period Too Short. Calls Capped At " +
                                std::to_string(KScheduledEvent::kMaxCatchUpCalls) + " Per Tick.";
    struct Case {
        const char* name;
        float period;      // the period Repeat is given
        float setInCall;   // a period the first call sets (0: none)
        float frame;
    };
    for (const Case& c : {Case{"a period of 1e-9", 1e-9f, 0.0f, 1.0f / 60.0f},
                          Case{"a callback that sets a period of 1e-9", 0.1f, 1e-9f, 0.35f},
                          Case{"a long frame after a tiny period", 1e-6f, 0.0f, 1000.0f}}) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture capture;
        int count = 0;
        std::shared_ptr<KScheduledEvent> self;
        self = scheduler->Repeat(c.period, [&] {
            if (++count == 1 && c.setInCall > 0.0f) self->SetDuration(c.setInCall);
        });
        engine.Step(c.frame);
        EXPECT_EQ(count, KScheduledEvent::kMaxCatchUpCalls);
        engine.Step(c.frame);
        EXPECT_EQ(count, 2 * KScheduledEvent::kMaxCatchUpCalls);
        EXPECT_TRUE(self->IsPlay());
        EXPECT_LT(self->CurrentTime(), self->Duration());
        EXPECT_EQ(capture.Lines(Engine::LogLevel::Warning), std::vector<std::string>{warning});
        KScheduler::Cancel(self);
    }
}

TEST_F(KSchedulerTest, PausedEventsLeaveTheListAtTheNextTickAndResumeAtTheEnd) {
    auto a = scheduler->Schedule(5.0f, Record("A"));
    auto b = scheduler->Schedule(5.0f, Record("B"));
    auto c = scheduler->Schedule(5.0f, Record("C"));
    engine.Step(1.0f);
    a->Pause();
    EXPECT_EQ(scheduler->RemoveEvents().size(), 1u);
    EXPECT_EQ(scheduler->ActiveEvents().size(), 3u);  // removal waits for the tick
    EXPECT_EQ(a->RemainingTime(), 0.0f);
    engine.Step(1.0f);
    EXPECT_EQ(scheduler->ActiveEvents().size(), 2u);
    EXPECT_FLOAT_EQ(a->CurrentTime(), 1.0f);
    a->Play();  // continues from the paused time, now newest
    EXPECT_EQ(PlaceOf(a), 2u);
    engine.Step(3.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B"}));
    engine.Step(1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(KSchedulerTest, PauseAndResumeInOneFrameKeepTheListPlace) {
    auto a = scheduler->Schedule(1.0f, Record("A"));
    auto b = scheduler->Schedule(1.0f, Record("B"));
    a->Pause();
    a->Resume();
    EXPECT_TRUE(scheduler->RemoveEvents().empty());
    EXPECT_EQ(PlaceOf(a), 0u);
    // Reset sets the flag without touching the lists: the place is kept as well.
    b->Reset(1.0f);
    b->Play();
    EXPECT_EQ(PlaceOf(b), 1u);
    EXPECT_EQ(scheduler->ActiveEvents().size(), 2u);
    engine.Step(1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
}

TEST_F(KSchedulerTest, PlayOnARunningEventChangesNothing) {
    auto a = scheduler->Schedule(1.0f, Record("A"));
    engine.Step(0.6f);
    a->Play();
    EXPECT_FLOAT_EQ(a->CurrentTime(), 0.6f);
    engine.Step(0.5f);
    EXPECT_EQ(calls, std::vector<std::string>{"A"});
}

TEST_F(KSchedulerTest, OneShotPlayingItselfAgainRunsAfterAnotherFullDuration) {
    EventPtr e;
    int count = 0;
    e = scheduler->Schedule(1.0f, [&] {
        ++count;
        EXPECT_TRUE(e->IsPause());  // paused before its callback
        EXPECT_EQ(e->CurrentTime(), 0.0f);
        if (count == 1) e->Play();
    });
    engine.Step(1.0f);
    EXPECT_EQ(count, 1);
    engine.Step(0.9f);
    EXPECT_EQ(count, 1);
    engine.Step(0.1f);
    EXPECT_EQ(count, 2);
    engine.Step(5.0f);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(scheduler->ActiveEvents().empty());
    e.reset();
}

TEST_F(KSchedulerTest, CancelDuringATickClearsTheHandleAndDetachesNextTick) {
    EventPtr later = scheduler->Schedule(1.0f, Record("older"));  // visited after "canceller"
    EventPtr keep = later;
    scheduler->Schedule(1.0f, [&] {
        calls.push_back("canceller");
        KScheduler::Cancel(later);
    });
    engine.Step(1.0f);
    // Not yet reached by this tick's walk, so it still gets its update.
    EXPECT_EQ(later, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"canceller", "older"}));

    // A running event that is cancelled stays detached for good.
    calls.clear();
    EventPtr running = scheduler->Repeat(0.5f, Record("tick"));
    EventPtr handle = running;
    KScheduler::Cancel(handle);
    EXPECT_EQ(handle, nullptr);
    engine.Step(0.5f);
    EXPECT_TRUE(calls.empty());
    running->Play();  // its flag already says playing: no effect
    engine.Step(1.0f);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(scheduler->ActiveEvents().empty());

    EventPtr empty;
    KScheduler::Cancel(empty);  // an empty handle only stays empty
    EXPECT_EQ(empty, nullptr);
}

TEST_F(KSchedulerTest, AFailingCallbackLeavesTheSchedulerConsistent) {
    Engine::LogCapture capture;
    scheduler->Schedule(1.0f, Record("A"));
    EventPtr failing = scheduler->Schedule(1.0f, [] { throw std::runtime_error("boom"); });
    int ticks = 0;
    scheduler->AddUpdatable(KScheduler::MakeUpdatable([&] { ++ticks; }));
    engine.Step(1.0f);
    // The failure left the tick: "A" and the updatable wait for the next frame.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(capture.ContainsFragment(Engine::LogLevel::Error, "boom"));
    EXPECT_TRUE(failing->IsPause());
    EXPECT_EQ(scheduler->RemoveEvents().size(), 1u);
    // "A" was not reached, so it has not advanced either.
    engine.Step(0.9f);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(scheduler->ActiveEvents().size(), 1u);
    engine.Step(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"A"});
    engine.Step(1.0f);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(scheduler->ActiveEvents().empty());
}

TEST_F(KSchedulerTest, FinishStopResetAndSetTime) {
    int count = 0;
    auto e = scheduler->Schedule(2.0f, [&] { ++count; });
    engine.Step(1.0f);
    e->Finish();
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(e->IsPause());
    EXPECT_EQ(e->CurrentTime(), 0.0f);
    e->Play();  // counts from 0 again with the same callback
    engine.Step(1.5f);
    EXPECT_EQ(count, 1);
    engine.Step(0.5f);
    EXPECT_EQ(count, 2);

    e->SetTime(10.0f);
    EXPECT_FLOAT_EQ(e->CurrentTime(), 2.0f);
    e->SetTime(0.5f);
    e->Stop();
    EXPECT_EQ(e->CurrentTime(), 0.0f);
    EXPECT_TRUE(e->IsPause());

    e->Repeat();
    e->SetPlaySpeed(3.0f);
    e->Reset(4.0f);
    EXPECT_TRUE(e->IsPause());
    EXPECT_EQ(e->TimeScale(), 1.0f);
    EXPECT_EQ(e->Duration(), 4.0f);
    e->Play();  // a one-shot again after Reset
    engine.Step(4.0f);
    engine.Step(4.0f);
    EXPECT_EQ(count, 3);
}

TEST_F(KSchedulerTest, EventAndSchedulerTimeScalesMultiplyTheFrameTime) {
    auto fast = scheduler->Schedule(1.0f, Record("fast"));
    fast->SetPlaySpeed(2.0f);
    scheduler->Schedule(1.0f, Record("normal"));
    engine.Step(0.25f);
    EXPECT_FLOAT_EQ(fast->DeltaTime(), 0.5f);
    engine.Step(0.25f);
    EXPECT_EQ(calls, std::vector<std::string>{"fast"});

    // The engine's scale is in its frame time; the scheduler's own scale comes on top.
    Engine::Time::SetTimeScale(0.5f);
    scheduler->SetTimeScale(0.5f);
    engine.Step(1.0f);
    EXPECT_FLOAT_EQ(scheduler->DeltaTime(), 0.25f);
    EXPECT_EQ(calls, std::vector<std::string>{"fast"});  // "normal" at 0.75 of 1
    scheduler->SetTimeScale(1.0f);
    Engine::Time::SetTimeScale(1.0f);
    engine.Step(0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"fast", "normal"}));
}

TEST_F(KSchedulerTest, UpdatablesRunNewestFirstAndLeaveAtTheNextTick) {
    auto a = KScheduler::MakeUpdatable(Record("a"));
    auto b = KScheduler::MakeUpdatable(Record("b"));
    scheduler->AddUpdatable(a);
    scheduler->AddUpdatable(b);
    engine.Step(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
    calls.clear();
    scheduler->CancelUpdatable(a);
    engine.Step(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"b"});
}

TEST_F(KSchedulerTest, ACallbackThatDestroysTheSchedulerEndsTheTickSafely) {
    EventPtr survivor = scheduler->Schedule(1.0f, Record("older"));
    scheduler->Schedule(1.0f, [&] { Engine::Object::DestroyImmediate(scheduler->GetNode()); });
    engine.Step(1.0f);
    EXPECT_TRUE(calls.empty());
    // The surviving handle no longer has a scheduler; playing it is harmless.
    EXPECT_EQ(survivor->Scheduler(), nullptr);
    survivor->Stop();
    survivor->Play();
    KScheduler* fresh = KScheduler::Instance();
    ASSERT_NE(fresh, nullptr);
    fresh->Schedule(0.0f, Record("fresh"));
    engine.Step(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"fresh"});
}

TEST_F(KSchedulerTest, AnEventNotMadeAsSharedIsRefusedWhenPlayed) {
    KScheduledEventInst<> onStack(scheduler, 1.0f, [] {});
    EXPECT_THROW(onStack.Play(), std::logic_error);
    EXPECT_TRUE(onStack.IsPause());
    EXPECT_TRUE(scheduler->ActiveEvents().empty());
}
