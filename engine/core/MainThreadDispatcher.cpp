#include "engine/core/MainThreadDispatcher.h"

#include "engine/base/Log.h"

#include <exception>
#include <string>

namespace Engine {

MainThreadDispatcher::MainThreadDispatcher() : _mainThread(std::this_thread::get_id()) {}

MainThreadDispatcher::~MainThreadDispatcher() = default;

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
