/*
 * Holds the completion side of a task: continuations are stored until the result is in, then run
 * once, and failures are turned into log lines.
 */
#include "engine/core/Task.h"

#include "engine/base/Log.h"

namespace Engine {

namespace Detail {

void TaskStateBase::OnDone(std::function<void()> continuation) {
    {
        std::lock_guard lock(_mutex);
        if (!_done) {
            _continuations.push_back(std::move(continuation));
            return;
        }
    }
    // Called after the lock is released, because a continuation may query this same task and the
    // mutex is not recursive.
    continuation();
}

void TaskStateBase::Complete() {
    std::vector<std::function<void()>> continuations;
    {
        std::lock_guard lock(_mutex);
        if (_done) return;
        _done = true;
        continuations.swap(_continuations);
    }
    for (auto& c : continuations) c();
}

}  // namespace Detail

void LogTaskFailure(const std::string& what, std::exception_ptr error) {
    try {
        // Rethrowing is how the exception's type is recovered; error must not be null.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(what + " failed: " + e.what());
    } catch (...) {
        Log::Error(what + " failed with an unknown exception");
    }
}

}  // namespace Engine
