// Waiting on the calling thread: WaitSync's two ways out, and WaitRoutine's handling of
// plain steps, nested routines, timed waits and other yields.
#include "framework/util/KUtilThread.h"

#include "engine/base/Log.h"
#include "engine/core/Task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Kvo;
using KUtil::StepRoutine;

namespace {

TEST(KUtilThreadTest, WaitSyncEndsWhenTheOperationIsDoneOrThePredicateHolds) {
    int checks = 0;
    KUtil::WaitSync([&] { return ++checks == 3; }, {}, 0);
    EXPECT_EQ(checks, 3);

    int predicateCalls = 0;
    KUtil::WaitSync([] { return false; }, [&] { return ++predicateCalls == 2; }, 0);
    EXPECT_EQ(predicateCalls, 2);

    Engine::TaskCompletionSource<int> source;
    std::thread worker([&] { source.SetResult(5); });
    KUtil::WaitSync(source.GetTask(), {}, 0);
    worker.join();
    EXPECT_EQ(source.GetTask().Result(), 5);
}

TEST(KUtilThreadTest, CurrentThreadIdIsTheCallers) {
    EXPECT_EQ(KUtil::CurrentThreadID(), std::this_thread::get_id());
    std::thread::id seen;
    std::thread other([&] { seen = KUtil::CurrentThreadID(); });
    const std::thread::id otherId = other.get_id();
    other.join();
    EXPECT_EQ(seen, otherId);
}

StepRoutine Inner(std::vector<std::string>& log) {
    log.push_back("inner 1");
    co_yield nullptr;
    log.push_back("inner 2");
}

StepRoutine Outer(std::vector<std::string>& log) {
    log.push_back("outer 1");
    co_yield nullptr;
    co_yield Inner(log);
    log.push_back("outer 2");
}

StepRoutine TimedInside(std::vector<std::string>& log) {
    log.push_back("timed 1");
    co_yield Engine::WaitForSeconds{2.5f};
    log.push_back("never");
}

StepRoutine OuterWithTimedWait(std::vector<std::string>& log) {
    co_yield TimedInside(log);
    log.push_back("never either");
}

StepRoutine YieldsSomethingElse(std::vector<std::string>& log) {
    log.push_back("before");
    co_yield 42;
    log.push_back("never");
}

StepRoutine Fails() {
    co_yield nullptr;
    throw std::runtime_error("step failed");
}

TEST(KUtilThreadTest, WaitRoutineRunsNestedRoutinesToTheirEndInOrder) {
    std::vector<std::string> log;
    KUtil::WaitRoutine(Outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer 1", "inner 1", "inner 2", "outer 2"}));
}

TEST(KUtilThreadTest, ATimedWaitAnywhereEndsTheWholeRunWithALogLine) {
    std::vector<std::string> log;
    Engine::LogCapture capture;
    KUtil::WaitRoutine(OuterWithTimedWait(log));
    EXPECT_EQ(log, (std::vector<std::string>{"timed 1"}));
    ASSERT_EQ(capture.Lines(Engine::LogLevel::Info).size(), 1u);
    EXPECT_TRUE(capture.ContainsFragment(Engine::LogLevel::Info, "timed wait of 2.5 s"));
}

TEST(KUtilThreadTest, AnyOtherYieldEndsTheRunAndFailuresReachTheCaller) {
    std::vector<std::string> log;
    KUtil::WaitRoutine(YieldsSomethingElse(log));
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
    EXPECT_THROW(KUtil::WaitRoutine(Fails()), std::runtime_error);
}

}  // namespace
