// Task<T>: an awaitable result that carries a value or an exception. A task
// coroutine starts at once and runs until its first wait; whoever awaits it resumes
// when it completes. TaskCompletionSource<T> completes a task by hand (thread pool
// work, callbacks). Completion and continuations belong to the main thread.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

namespace Detail {

class TaskStateBase {
public:
    bool IsDone() const {
        std::lock_guard lock(_mutex);
        return _done;
    }
    std::exception_ptr Error() const {
        std::lock_guard lock(_mutex);
        return _error;
    }
    // Runs now when already complete, otherwise at completion.
    void OnDone(std::function<void()> continuation);
    void StoreError(std::exception_ptr error) {
        std::lock_guard lock(_mutex);
        if (!_done && !_error) _error = error;
    }
    // Marks the task done and runs the continuations, outside the lock; only the first call counts.
    void Complete();

protected:
    mutable std::mutex _mutex;
    bool _done = false;
    bool _hasResult = false;
    std::exception_ptr _error;
    std::vector<std::function<void()>> _continuations;
};

template <class T>
class TaskState : public TaskStateBase {
public:
    void StoreValue(T value) {
        std::lock_guard lock(_mutex);
        if (!_done && !_hasResult) {
            _value.emplace(std::move(value));
            _hasResult = true;
        }
    }
    const T& Value() const { return *_value; }

private:
    std::optional<T> _value;
};

template <>
class TaskState<void> : public TaskStateBase {};

struct TaskFinalAwaiter {
    std::shared_ptr<TaskStateBase>& state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept {
        // The frame goes first, then waiters run: a continuation may drop the last Task.
        auto keep = std::move(state);
        h.destroy();
        keep->Complete();
    }
    void await_resume() const noexcept {}
};

}  // namespace Detail

// Thrown by Result() on a task that has not completed.
class TaskNotCompleteError : public std::logic_error {
public:
    TaskNotCompleteError() : std::logic_error("The task has not completed yet; await it or check IsDone() first") {}
};

void LogTaskFailure(const std::string& what, std::exception_ptr error);

template <class T = void>
class Task {
    using State = Detail::TaskState<T>;

public:
    struct PromiseBase {
        std::shared_ptr<State> state = std::make_shared<State>();
        std::shared_ptr<Detail::TaskStateBase> finalState;
        Task get_return_object() { return Task(state); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        Detail::TaskFinalAwaiter final_suspend() noexcept {
            finalState = std::move(state);
            return {finalState};
        }
        void unhandled_exception() noexcept { state->StoreError(std::current_exception()); }
    };
    struct promise_type;

    Task() = default;

    static Task FromException(std::exception_ptr error) {
        auto state = std::make_shared<State>();
        state->StoreError(error);
        state->Complete();
        return Task(state);
    }

    bool IsValid() const { return _state != nullptr; }
    bool IsDone() const { return _state && _state->IsDone(); }
    bool IsFaulted() const { return IsDone() && _state->Error() != nullptr; }
    std::exception_ptr Error() const { return _state ? _state->Error() : nullptr; }

    // The value, or the task's exception rethrown.
    decltype(auto) Result() const {
        if (!IsDone()) throw TaskNotCompleteError();
        if (auto e = _state->Error()) std::rethrow_exception(e);
        if constexpr (!std::is_void_v<T>) return _state->Value();
    }

    void OnCompleted(std::function<void()> continuation) const { _state->OnDone(std::move(continuation)); }

    // Fire and forget: a failure goes to the error log, prefixed with what.
    void Forget(std::string what = "A task") const {
        if (!_state) return;
        std::weak_ptr<State> weak = _state;
        _state->OnDone([weak, what = std::move(what)] {
            if (auto s = weak.lock())
                if (auto e = s->Error()) LogTaskFailure(what, e);
        });
    }

    bool await_ready() const { return IsDone(); }
    void await_suspend(std::coroutine_handle<> h) const {
        _state->OnDone([h] { h.resume(); });
    }
    decltype(auto) await_resume() const { return Result(); }

private:
    template <class U>
    friend class TaskCompletionSource;
    explicit Task(std::shared_ptr<State> state) : _state(std::move(state)) {}
    std::shared_ptr<State> _state;
};

template <class T>
struct Task<T>::promise_type : Task<T>::PromiseBase {
    template <class U>
    void return_value(U&& value) {
        this->state->StoreValue(T(std::forward<U>(value)));
    }
};

template <>
struct Task<void>::promise_type : Task<void>::PromiseBase {
    void return_void() {}
};

// Completes a task from outside a coroutine; the first result wins.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : _state(std::make_shared<Detail::TaskState<T>>()) {}
    Task<T> GetTask() const { return Task<T>(_state); }
    template <class... U>
    void SetResult(U&&... value) {
        if constexpr (!std::is_void_v<T>) _state->StoreValue(T(std::forward<U>(value)...));
        _state->Complete();
    }
    void SetException(std::exception_ptr error) {
        _state->StoreError(error);
        _state->Complete();
    }
    bool IsDone() const { return _state->IsDone(); }

private:
    std::shared_ptr<Detail::TaskState<T>> _state;
};

}  // namespace Engine
