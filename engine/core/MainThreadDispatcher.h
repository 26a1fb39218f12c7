// The main thread's dispatcher: any thread posts a callback, the main thread runs it
// at the start of the next frame (or when RunPending is called).
#pragma once

#include "engine/base/CurrentChain.h"

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

class MainThreadDispatcher : public CurrentChain<MainThreadDispatcher> {
public:
    // Binds to the constructing thread as the main thread.
    MainThreadDispatcher();
    ~MainThreadDispatcher();

    // Current(): the dispatcher of the running engine, or nullptr.

    // The one answer to "may this thread touch scene state": true on the thread of the
    // running engine's dispatcher, false on any other; with no engine running there is
    // no other thread to hand work to, and every thread counts as the main one (a World
    // used alone, a tool, the end of a run).
    static bool OnMainThread() {
        const MainThreadDispatcher* dispatcher = Current();
        return dispatcher == nullptr || dispatcher->IsMainThread();
    }

    void Post(std::function<void()> callback);
    // Runs what was posted before this call, in order; returns how many ran. A failing
    // callback is logged and the rest still run.
    std::size_t RunPending();
    bool IsMainThread() const { return std::this_thread::get_id() == _mainThread; }
    std::thread::id MainThreadId() const { return _mainThread; }
    void BindToCurrentThread() { _mainThread = std::this_thread::get_id(); }

private:
    std::thread::id _mainThread;
    std::mutex _mutex;
    std::vector<std::function<void()>> _queue;
};

}  // namespace Engine
