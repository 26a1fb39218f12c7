// Ways of waiting on the calling thread: polling until an operation is done, and
// running a step-wise routine to its end without frames.
#pragma once

#include "engine/core/Routine.h"

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>
#include <utility>

namespace Kvo::KUtil {

// A routine that advances one step per resumption, for WaitRoutine:
//
//   KUtil::StepRoutine Load() {
//       co_yield nullptr;                       // a plain step
//       co_yield LoadPart();                    // a nested routine, run to its end first
//       co_yield Engine::WaitForSeconds{1.0f};  // a timed wait: WaitRoutine stops here
//   }
//
// Anything else yielded also ends a WaitRoutine run.
class [[nodiscard]] StepRoutine {
public:
    enum class eYield { Nothing, Nested, TimedWait, Other };
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    StepRoutine(StepRoutine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    StepRoutine& operator=(StepRoutine&& other) noexcept;
    StepRoutine(const StepRoutine&) = delete;
    StepRoutine& operator=(const StepRoutine&) = delete;
    ~StepRoutine();

    // Runs to the next yield; false once the body has ended. A failure of the body is
    // rethrown here.
    bool MoveNext();
    // What the last step yielded.
    eYield Yielded() const;
    // The routine yielded by the last step (Nested), handed over to the caller.
    StepRoutine TakeNested();
    // The seconds of the timed wait yielded by the last step (TimedWait).
    float WaitSeconds() const;

private:
    explicit StepRoutine(Handle handle) : _handle(handle) {}
    Handle _handle;
};

struct StepRoutine::promise_type {
    eYield yielded = eYield::Nothing;
    Handle nested;  // owned until taken
    float seconds = 0.0f;
    std::exception_ptr error;

    promise_type() = default;
    promise_type(const promise_type&) = delete;
    promise_type& operator=(const promise_type&) = delete;
    ~promise_type() { DropNested(); }

    StepRoutine get_return_object() { return StepRoutine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always yield_value(std::nullptr_t) {
        Set(eYield::Nothing);
        return {};
    }
    std::suspend_always yield_value(StepRoutine routine) {
        Set(eYield::Nested);
        nested = std::exchange(routine._handle, {});
        return {};
    }
    std::suspend_always yield_value(Engine::WaitForSeconds wait) {
        Set(eYield::TimedWait);
        seconds = wait.seconds;
        return {};
    }
    template <class T>
    std::suspend_always yield_value(const T&) {
        Set(eYield::Other);
        return {};
    }

private:
    void Set(eYield kind) {
        DropNested();
        yielded = kind;
    }
    void DropNested() {
        if (nested) std::exchange(nested, {}).destroy();
    }
};

// The calling thread's id.
std::thread::id CurrentThreadID();

// Blocks the calling thread, sleeping sleepTimeout milliseconds between checks, until
// isDone() or Pred() (when given) is true. The operation must complete elsewhere: on
// the main thread, work that completes through the main thread never does.
void WaitSync(const std::function<bool()>& isDone, const std::function<bool()>& Pred = {}, int sleepTimeout = 10);
// The same for an operation with IsDone(), such as an Engine::Task.
template <class Op>
    requires requires(const Op& op) { op.IsDone(); }
void WaitSync(const Op& op, const std::function<bool()>& Pred = {}, int sleepTimeout = 10) {
    WaitSync([&op] { return static_cast<bool>(op.IsDone()); }, Pred, sleepTimeout);
}

// Runs the routine to its end on the calling thread: plain steps continue, a nested
// routine runs to its end first, and a timed wait (logged as skipped) or any other
// yielded object ends the whole run. A failure of a step is rethrown.
void WaitRoutine(StepRoutine func);

}  // namespace Kvo::KUtil
