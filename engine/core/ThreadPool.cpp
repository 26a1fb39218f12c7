/*
 * Keeps a fixed set of threads that take jobs from one shared queue in the order they were added.
 * Enqueue, the workers and the destructor share the queue and the stop flag under one mutex, and a
 * condition variable wakes idle workers.
 */
#include "engine/core/ThreadPool.h"

#include "engine/base/Log.h"

namespace Engine {

ThreadPool::ThreadPool(MainThreadDispatcher& dispatcher, unsigned threads) : _dispatcher(dispatcher) {
    if (threads == 0) threads = 1;
    for (unsigned i = 0; i < threads; ++i) _threads.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _jobs.clear();
    }
    _wake.notify_all();
    for (auto& t : _threads) t.join();
}

void ThreadPool::Enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping) return;
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void ThreadPool::WorkerLoop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // An exception that left a thread function would end the program through std::terminate,
        // so a failed job is logged and the worker goes on.
        try {
            job();
        } catch (const std::exception& e) {
            Log::Error(std::string("A worker job failed: ") + e.what());
        } catch (...) {
            Log::Error("A worker job failed with an unknown exception");
        }
    }
}

}  // namespace Engine
