#include "engine/core/MainThreadDispatcher.h"

#include "engine/base/Log.h"

#include <atomic>
#include <exception>
#include <string>

namespace Engine {

namespace {
std::atomic<MainThreadDispatcher*> g_current{nullptr};
}

MainThreadDispatcher::MainThreadDispatcher() : _mainThread(std::this_thread::get_id()) {
    _previous = g_current.exchange(this);
}

MainThreadDispatcher::~MainThreadDispatcher() {
    MainThreadDispatcher* self = this;
    g_current.compare_exchange_strong(self, _previous);
}

MainThreadDispatcher* MainThreadDispatcher::Current() { return g_current.load(); }

void MainThreadDispatcher::Post(std::function<void()> callback) {
    std::lock_guard lock(_mutex);
    _queue.push_back(std::move(callback));
}

std::size_t MainThreadDispatcher::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(_mutex);
        batch.swap(_queue);
    }
    for (auto& callback : batch) {
        try {
            if (callback) callback();
        } catch (const std::exception& e) {
            Log::Error(std::string("A callback posted to the main thread failed: ") + e.what());
        } catch (...) {
            Log::Error("A callback posted to the main thread failed with an unknown exception");
        }
    }
    return batch.size();
}

}  // namespace Engine
