// Waiting for the main thread: `co_await KScheduler::WaitMainThread()` (or a
// WaitForMainThread with a delay) from an Engine::Task coroutine or a Routine resumes the
// coroutine on the main thread: at once when it already runs there, otherwise from the
// main thread's dispatcher at the start of the next frame; with a positive delay, from a
// scheduled event that many seconds later.
#pragma once

#include <atomic>
#include <coroutine>
#include <functional>
#include <memory>

namespace Kvo {

class WaitForMainThread {
public:
    WaitForMainThread() = default;
    explicit WaitForMainThread(float delay) : _delay(delay) {}

    float Delay() const { return _delay; }

    // Awaitable directly; each await makes its own KMainThreadAwaiter.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> continuation) const;
    void await_resume() const noexcept {}

private:
    float _delay = 0.0f;
};

class KMainThreadAwaiter {
public:
    explicit KMainThreadAwaiter(WaitForMainThread input);

    const WaitForMainThread& Input() const { return _input; }
    bool IsCompleted() const { return _state->done.load(); }
    // Runs the continuation on the main thread once the wait is over (in this call when
    // it is made on the main thread with no delay). A wait with a positive delay is a
    // scheduled event and is registered from the main thread.
    void OnCompleted(std::function<void()> continuation);
    void GetResult() const {}

    bool await_ready() const { return IsCompleted(); }
    bool await_suspend(std::coroutine_handle<> continuation);
    void await_resume() const {}

private:
    // Shared with the callback that ends the wait, so the awaiter itself (which lives in
    // the waiting coroutine's frame) is never touched once the wait is handed off.
    struct State {
        std::atomic<bool> done{false};
        std::function<void()> continuation;
    };

    WaitForMainThread _input;
    std::shared_ptr<State> _state;
};

class KAwaitExtensions {
public:
    static KMainThreadAwaiter GetAwaiter(const WaitForMainThread& wait) { return KMainThreadAwaiter(wait); }
};

}  // namespace Kvo
