// Routines: coroutines that run across frames on a behaviour.
//
//   Routine Blink(Node* n) {
//       for (;;) { n->SetActive(!n->ActiveSelf()); co_await WaitForSeconds{0.5f}; }
//   }
//   behaviour->StartRoutine(Blink(node));
//
// A routine waits on the scaled clock (WaitForSeconds, at least one frame even for 0),
// unscaled time (WaitForSecondsRealtime), the next frame (NextFrame), a condition
// (WaitUntil, WaitWhile), another routine (runs to its end first), a Task, or any other
// awaitable. It is resumed in the frame's routine step, after the updates. It ends
// when its behaviour leaves the active hierarchy or is destroyed: its frame is
// destroyed then, so locals of the routine must not be awaited on elsewhere.
#pragma once

#include "engine/core/Task.h"

#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

class Behaviour;
class RoutineRunner;

template <class T>
inline constexpr bool IsTask = false;
template <class T>
inline constexpr bool IsTask<Task<T>> = true;

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

namespace Detail {

struct WaitNone {};
struct WaitFrame {
    int afterFrame;
};
struct WaitScaled {
    int afterFrame;
    double until;
};
struct WaitRealtime {
    int afterFrame;
    double until;
};
struct WaitCondition {
    std::function<bool()> ready;
};
// Set by whatever an outside awaitable resumes; read by the runner.
struct WaitSignal {
    std::shared_ptr<std::atomic<bool>> flag;
};
using RoutineWait = std::variant<WaitNone, WaitFrame, WaitScaled, WaitRealtime, WaitCondition, WaitSignal>;

// A coroutine handed to outside awaitables in place of the routine: resuming it
// only raises a flag, so a routine that was stopped meanwhile is never touched.
struct SignalCoroutine {
    struct promise_type {
        SignalCoroutine get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};
SignalCoroutine MakeSignal(std::shared_ptr<std::atomic<bool>> flag);

}  // namespace Detail

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // A routine that was never started is simply dropped.
    ~Routine();

    // Awaiting another routine runs it to its end first (its failure is rethrown here).
    struct ChildAwaiter {
        Handle child;
        bool await_ready();
        void await_suspend(Handle parent);
        void await_resume();
    };

private:
    friend class RoutineRunner;
    friend class Behaviour;
    explicit Routine(Handle h) : _handle(h) {}
    Handle Release() { return std::exchange(_handle, {}); }
    Handle _handle;
};

struct Routine::promise_type {
    Detail::RoutineWait wait;
    Handle child;   // owned: the routine this one is waiting on
    Handle parent;  // not owned
    std::exception_ptr error;

    ~promise_type() {
        if (child) child.destroy();
    }
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct SimpleWait {
        promise_type* promise;
        Detail::RoutineWait wait;
        bool await_ready() const { return false; }
        void await_suspend(Handle) { promise->wait = std::move(wait); }
        void await_resume() const {}
    };

    SimpleWait await_transform(WaitForSeconds w);
    SimpleWait await_transform(WaitForSecondsRealtime w);
    SimpleWait await_transform(NextFrame);

    struct ConditionWait {
        promise_type* promise;
        std::function<bool()> ready;
        bool await_ready() const { return ready(); }
        void await_suspend(Handle) { promise->wait = Detail::WaitCondition{std::move(ready)}; }
        void await_resume() const {}
    };
    ConditionWait await_transform(WaitUntil w) { return {this, std::move(w.condition)}; }
    ConditionWait await_transform(WaitWhile w) {
        return {this, [c = std::move(w.condition)] { return !c(); }};
    }

    ChildAwaiter await_transform(Routine&& r) { return {r.Release()}; }

    template <class T>
    struct TaskWait {
        promise_type* promise;
        Task<T> task;
        bool await_ready() const { return task.IsDone(); }
        void await_suspend(Handle) {
            promise->wait = Detail::WaitCondition{[t = task] { return t.IsDone(); }};
        }
        decltype(auto) await_resume() const { return task.Result(); }
    };
    template <class T>
    TaskWait<T> await_transform(Task<T> task) {
        return {this, std::move(task)};
    }

    template <class A>
    struct OutsideWait {
        promise_type* promise;
        A inner;
        bool await_ready() { return inner.await_ready(); }
        bool await_suspend(Handle) {
            auto flag = std::make_shared<std::atomic<bool>>(false);
            promise->wait = Detail::WaitSignal{flag};
            auto signal = Detail::MakeSignal(flag).handle;
            using R = decltype(inner.await_suspend(signal));
            if constexpr (std::is_void_v<R>) {
                inner.await_suspend(signal);
                return true;
            } else if constexpr (std::is_same_v<R, bool>) {
                if (inner.await_suspend(signal)) return true;
                signal.destroy();
                promise->wait = Detail::WaitNone{};
                return false;
            } else {
                static_assert(std::is_void_v<R> || std::is_same_v<R, bool>,
                              "awaitables that transfer to another coroutine are not supported in routines");
                return true;
            }
        }
        decltype(auto) await_resume() { return inner.await_resume(); }
    };
    template <class A>
        requires(!IsTask<std::decay_t<A>> && !std::is_same_v<std::decay_t<A>, Routine> &&
                 requires(A a) { a.await_ready(); })
    OutsideWait<std::decay_t<A>> await_transform(A&& awaitable) {
        return {this, std::forward<A>(awaitable)};
    }
};

namespace Detail {
struct RoutineEntry {
    Routine::Handle root;
    Behaviour* owner = nullptr;  // valid while the entry runs: owners stop their routines as they go
    bool running = false;
    bool stopped = false;
    bool finished = false;
};
}  // namespace Detail

// A handle to a started routine: reads as not running once it has ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;

private:
    friend class RoutineRunner;
    explicit RoutineHandle(std::weak_ptr<Detail::RoutineEntry> entry) : _entry(std::move(entry)) {}
    std::weak_ptr<Detail::RoutineEntry> _entry;
};

// The routines of one world, resumed once per frame.
class RoutineRunner {
public:
    RoutineRunner();
    ~RoutineRunner();

    RoutineHandle Start(Behaviour* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(Behaviour* owner);
    // Resumes the routines whose waits are over; routines started during the step
    // are first checked in the next frame.
    void Step();
    std::size_t RunningCount() const;

private:
    using Entry = Detail::RoutineEntry;
    void Advance(Entry& entry);
    // Resumes h and, as routines end, the routines that were waiting on them.
    void Resume(Entry& entry, Routine::Handle h);
    void Finish(Entry& entry);
    void Destroy(Entry& entry);

    std::vector<std::shared_ptr<Entry>> _entries;
};

}  // namespace Engine
