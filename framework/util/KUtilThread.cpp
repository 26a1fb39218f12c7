/*
 * Steps coroutines forward by hand and blocks a thread by polling. WaitRoutine hands its routine
 * to RunSteps, which alternates MoveNext with a look at what was yielded and recurses into nested
 * routines. A StepRoutine owns its coroutine frame, so moving it transfers the duty to destroy
 * that frame.
 */
#include "framework/util/KUtilThread.h"

#include "framework/base/KLogger.h"

#include <chrono>

namespace Kvo::KUtil {

StepRoutine& StepRoutine::operator=(StepRoutine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        // The source is left null, so its destructor cannot destroy the same frame again.
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

StepRoutine::~StepRoutine() {
    if (_handle) _handle.destroy();
}

bool StepRoutine::MoveNext() {
    if (!_handle || _handle.done()) return false;
    _handle.resume();
    // Taking the error out of the promise means it is thrown once; the body has then ended, so
    // later calls return false.
    if (auto error = std::exchange(_handle.promise().error, nullptr)) std::rethrow_exception(error);
    return !_handle.done();
}

StepRoutine::eYield StepRoutine::Yielded() const { return _handle ? _handle.promise().yielded : eYield::Nothing; }

StepRoutine StepRoutine::TakeNested() {
    // Clearing the promise's handle passes ownership on; otherwise the promise would destroy the
    // nested frame too.
    return StepRoutine(_handle ? std::exchange(_handle.promise().nested, {}) : Handle{});
}

float StepRoutine::WaitSeconds() const { return _handle ? _handle.promise().seconds : 0.0f; }

std::thread::id CurrentThreadID() { return std::this_thread::get_id(); }

void WaitSync(const std::function<bool()>& isDone, const std::function<bool()>& Pred, int sleepTimeout) {
    const auto pause = std::chrono::milliseconds(sleepTimeout > 0 ? sleepTimeout : 0);
    // The checks come before the first sleep, so a finished operation returns at once.
    while (!(isDone && isDone()) && !(Pred && Pred())) {
        if (!isDone && !Pred) return;  // nothing could ever end the wait
        std::this_thread::sleep_for(pause);
    }
}

namespace {
// False when the run is to end.
bool RunSteps(StepRoutine& routine) {
    while (routine.MoveNext()) {
        switch (routine.Yielded()) {
            case StepRoutine::eYield::Nothing:
                break;
            case StepRoutine::eYield::Nested: {
                StepRoutine nested = routine.TakeNested();
                // A false from any depth ends the outer routines as well, not just the nested one.
                if (!RunSteps(nested)) return false;
                break;
            }
            case StepRoutine::eYield::TimedWait:
                KLogger::WriteFormat("WaitRoutine: a timed wait of {0} s cannot run without frames; it was skipped "
                                     "and the routine ends here",
                                     routine.WaitSeconds());
                return false;
            case StepRoutine::eYield::Other:
                return false;
        }
    }
    return true;
}
}  // namespace

void WaitRoutine(StepRoutine func) { RunSteps(func); }

}  // namespace Kvo::KUtil
