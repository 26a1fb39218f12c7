#pragma once
// Stepping the engine until work on another thread has come back to the main thread.
//
// A worker finishes on its own time: under sanitizers and a loaded CI machine a fixed
// number of frames is not a bound on anything, so the wait is on the wall clock and each
// round gives the processor away instead of sleeping a fixed slice.

#include <chrono>
#include <thread>

#include "engine/Engine.h"
#include "engine/core/Task.h"

namespace TestSupport {

inline constexpr std::chrono::seconds kWorkerDeadline{30};

// Steps frames until `done()` holds; false when the deadline passes first.
template <class Predicate>
bool StepUntil(Engine::Engine& engine, Predicate done,
               std::chrono::steady_clock::duration deadline = kWorkerDeadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        engine.Step();
        std::this_thread::yield();
    }
    return true;
}

template <class T>
bool StepUntilDone(Engine::Engine& engine, const Engine::Task<T>& task,
                   std::chrono::steady_clock::duration deadline = kWorkerDeadline) {
    return StepUntil(engine, [&] { return task.IsDone(); }, deadline);
}

}  // namespace TestSupport
