// The handle of a timed callback on the scheduler: fires once after its duration or
// every period, and can be paused, resumed, stopped, finished early or reset.
// KScheduledEventInst<Args...> is the concrete family: the callback and its 0 to 7
// arguments are captured when the event is made.
#pragma once

#include "engine/core/Ref.h"
#include "framework/core/IPlayable.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

namespace Kvo {

class KScheduler;

// Events are shared: always make them with std::make_shared (KScheduler::Schedule does),
// because playing one hands the scheduler a shared reference to it.
class KScheduledEvent : public IPlayable, public std::enable_shared_from_this<KScheduledEvent> {
public:
    ~KScheduledEvent() override = default;
    KScheduledEvent(const KScheduledEvent&) = delete;
    KScheduledEvent& operator=(const KScheduledEvent&) = delete;

    bool IsPlay() const { return !_pause; }
    bool IsPause() const { return _pause; }
    float Duration() const { return _duration; }
    void SetDuration(float duration) { _duration = duration; }
    float CurrentTime() const { return _currentTime; }
    // 0 while paused.
    float RemainingTime() const { return _pause ? 0.0f : _duration - _currentTime; }
    float DeltaTime() const { return _deltaTime; }
    float TimeScale() const { return _timeScale; }
    // The scheduler whose lists the event joins; nullptr once it is gone.
    KScheduler* Scheduler() const { return _scheduler.Get(); }

    // Once, from the current time.
    void Play() override;
    // Every Duration from the current time.
    void Repeat();
    void Pause() override;
    void Resume() override;
    // Pauses and rewinds to 0.
    void Stop() override;
    // Pauses, rewinds and runs the callback now, in this call.
    void Finish() override;

    // Back to a new, paused one-shot of the given length, speed 1; the event keeps its
    // place in the scheduler's list if it is still there.
    void Reset(float length);
    void Reset() { Reset(_duration); }
    void ResetTime() { _currentTime = 0.0f; }
    // At most Duration.
    void SetTime(float time) { _currentTime = time < _duration ? time : _duration; }
    void SetPlaySpeed(float speed) { _timeScale = speed; }

    // The most calls one tick makes of a repeating event that is behind; past it the
    // event skips to the current time (and warns once).
    static constexpr int kMaxCatchUpCalls = 1000;

    // One tick of the event; called by the scheduler. True when the callback ran.
    bool Update(float add_time) {
        if (_pause) return false;
        _deltaTime = _timeScale * add_time;
        _currentTime += _deltaTime;
        if (_repeat ? (_duration > 0.0f && !(_currentTime >= _duration)) : !(_currentTime >= _duration)) return false;
        Fire();
        return true;
    }

    // Runs the callback.
    virtual void Execute() = 0;

protected:
    KScheduledEvent(KScheduler* scheduler, float delay);
    // KScheduler::Instance(), for the constructors without a scheduler.
    static KScheduler* DefaultScheduler();

private:
    friend class KScheduler;

    // The due part of Update, out of line so that the common not-due tick stays small.
    void Fire();
    void SetPause(bool pause);

    Engine::Ref<KScheduler> _scheduler;
    bool _pause = true;
    float _duration = 0.0f;
    float _currentTime = 0.0f;
    float _deltaTime = 0.0f;
    float _timeScale = 1.0f;
    bool _repeat = false;
    // Bookkeeping of the scheduler's lists: whether the event is in the active list (it
    // is there at most once) and how many times it is queued for removal.
    bool _listed = false;
    int _removeCount = 0;
    bool _warnedCatchUp = false;
};

template <class... Args>
class KScheduledEventInst final : public KScheduledEvent {
    static_assert(sizeof...(Args) <= 7, "a scheduled callback takes at most 7 arguments");

public:
    using ActionType = std::function<void(Args...)>;

    KScheduledEventInst(KScheduler* scheduler, float delay, ActionType action, Args... args)
        : KScheduledEvent(scheduler, delay), _action(std::move(action)), _args(std::move(args)...) {}
    KScheduledEventInst(float delay, ActionType action, Args... args)
        : KScheduledEventInst(DefaultScheduler(), delay, std::move(action), std::move(args)...) {}
    KScheduledEventInst()
        requires(sizeof...(Args) == 0)
        : KScheduledEvent(DefaultScheduler(), 0.0f) {}

    const ActionType& Action() const { return _action; }
    template <std::size_t I>
    const auto& Arg() const { return std::get<I>(_args); }
    const auto& Arg1() const requires(sizeof...(Args) >= 1) { return std::get<0>(_args); }
    const auto& Arg2() const requires(sizeof...(Args) >= 2) { return std::get<1>(_args); }
    const auto& Arg3() const requires(sizeof...(Args) >= 3) { return std::get<2>(_args); }
    const auto& Arg4() const requires(sizeof...(Args) >= 4) { return std::get<3>(_args); }
    const auto& Arg5() const requires(sizeof...(Args) >= 5) { return std::get<4>(_args); }
    const auto& Arg6() const requires(sizeof...(Args) >= 6) { return std::get<5>(_args); }
    const auto& Arg7() const requires(sizeof...(Args) >= 7) { return std::get<6>(_args); }

    void Execute() override {
        if (_action) std::apply(_action, _args);
    }

private:
    const ActionType _action;
    const std::tuple<Args...> _args;
};

}  // namespace Kvo
