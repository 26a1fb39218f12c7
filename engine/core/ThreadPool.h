// Worker threads for file and decoding work. Run() gives a Task whose completion
// is handed to the main thread's dispatcher, so awaiting code resumes on the main thread.
#pragma once

#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Task.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace Engine {

class ThreadPool {
public:
    ThreadPool(MainThreadDispatcher& dispatcher, unsigned threads);
    // Waits for the running jobs; queued jobs that have not started are dropped.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Runs job on a worker; nothing comes back.
    void Enqueue(std::function<void()> job);

    // Runs work on a worker; the task completes on the main thread with its result or exception.
    template <class F, class R = std::invoke_result_t<F&>>
    Task<R> Run(F work) {
        TaskCompletionSource<R> source;
        Task<R> task = source.GetTask();
        Enqueue([this, source, work = std::move(work)]() mutable {
            std::exception_ptr error;
            if constexpr (std::is_void_v<R>) {
                try {
                    work();
                } catch (...) {
                    error = std::current_exception();
                }
                _dispatcher.Post([source, error] {
                    if (error) source.SetException(error);
                    else source.SetResult();
                });
            } else {
                std::optional<R> value;
                try {
                    value.emplace(work());
                } catch (...) {
                    error = std::current_exception();
                }
                _dispatcher.Post([source, error, value = std::move(value)]() mutable {
                    if (error) source.SetException(error);
                    else source.SetResult(std::move(*value));
                });
            }
        });
        return task;
    }

    unsigned ThreadCount() const { return static_cast<unsigned>(_threads.size()); }

private:
    void WorkerLoop();

    MainThreadDispatcher& _dispatcher;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

}  // namespace Engine
