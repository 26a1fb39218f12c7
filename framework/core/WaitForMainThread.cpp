#include "framework/core/WaitForMainThread.h"

#include "framework/core/KMainContextUtil.h"
#include "framework/core/KScheduler.h"

namespace Kvo {

bool WaitForMainThread::await_suspend(std::coroutine_handle<> continuation) const {
    // The temporary awaiter may go: what the wait needs later lives in its shared state.
    return KAwaitExtensions::GetAwaiter(*this).await_suspend(continuation);
}

KMainThreadAwaiter::KMainThreadAwaiter(WaitForMainThread input)
    : _input(input), _state(std::make_shared<State>()) {}

void KMainThreadAwaiter::OnCompleted(std::function<void()> continuation) {
    std::shared_ptr<State> state = _state;
    state->continuation = std::move(continuation);
    auto finish = [state] {
        state->done = true;
        auto run = std::move(state->continuation);
        if (run) run();
    };
    const float delay = _input.Delay();
    if (delay <= 0.0f) {
        KScheduler::RunOnMainScheduler(std::move(finish));
        return;
    }
    // The event lists belong to the main thread: a worker hands the scheduling over.
    KScheduler::RunOnMainScheduler([delay, finish = std::move(finish)] {
        if (KScheduler* scheduler = KScheduler::Instance()) scheduler->Schedule(delay, finish);
    });
}

bool KMainThreadAwaiter::await_suspend(std::coroutine_handle<> continuation) {
    if (_input.Delay() <= 0.0f && KMainContextUtil::IsMainThread()) {
        // Already there: go on without suspending.
        _state->done = true;
        return false;
    }
    OnCompleted([continuation] { continuation.resume(); });
    return true;
}

}  // namespace Kvo
