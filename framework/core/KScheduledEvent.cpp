#include "framework/core/KScheduledEvent.h"

#include "framework/base/KLogger.h"
#include "framework/core/KScheduler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Kvo {

KScheduledEvent::KScheduledEvent(KScheduler* scheduler, float delay) : _scheduler(scheduler), _duration(delay) {}

KScheduler* KScheduledEvent::DefaultScheduler() { return KScheduler::Instance(); }

void KScheduledEvent::Play() {
    _repeat = false;
    SetPause(false);
}

void KScheduledEvent::Repeat() {
    _repeat = true;
    SetPause(false);
}

void KScheduledEvent::Pause() { SetPause(true); }

void KScheduledEvent::Resume() { SetPause(false); }

void KScheduledEvent::Stop() {
    SetPause(true);
    _currentTime = 0.0f;
}

void KScheduledEvent::Finish() {
    SetPause(true);
    _currentTime = 0.0f;
    _deltaTime = 0.0f;
    Execute();
}

void KScheduledEvent::Reset(float length) {
    _repeat = false;
    _currentTime = 0.0f;
    _deltaTime = 0.0f;
    // Straight to the flag: the lists are left alone, so a listed event keeps its place.
    _pause = true;
    _timeScale = 1.0f;
    _duration = length;
}

void KScheduledEvent::Fire() {
    // The callback may drop the last handle to this event or even destroy the scheduler
    // that lists it; the event stays alive until its callback has returned.
    const std::shared_ptr<KScheduledEvent> keep = weak_from_this().lock();
    if (!_repeat) {
        // Paused before the callback: a callback that plays the event again restarts it
        // from 0, and a callback that fails leaves it paused and queued for removal.
        SetPause(true);
        _currentTime = 0.0f;
        _deltaTime = 0.0f;
        Execute();
        return;
    }
    if (!(_duration > 0.0f)) {
        Execute();
        return;
    }
    // Catches up on every whole period of this tick. Time and period are read again after
    // each call; a callback that sets the period to 0 ends the catching up instead of
    // spinning for ever. A period far below the frame time (or below half the float's
    // resolution at the current time, where the subtraction no longer changes anything)
    // would never end either: past a cap the event drops the backlog and carries on from
    // the current time.
    int calls = 0;
    while (_duration > 0.0f && _currentTime >= _duration) {
        if (calls == kMaxCatchUpCalls) {
            _currentTime = std::fmod(_currentTime, _duration);
            if (!_warnedCatchUp) {
                _warnedCatchUp = true;
                KLogger::WriteWarning("[Warning] Repeat Period Too Short. Calls Capped At {0} Per Tick.",
                                      kMaxCatchUpCalls);
            }
            return;
        }
        _currentTime -= _duration;
        ++calls;
        Execute();
    }
}

void KScheduledEvent::SetPause(bool pause) {
    if (pause == _pause) return;
    KScheduler* scheduler = _scheduler.Get();
    std::shared_ptr<KScheduledEvent> self;
    if (scheduler) {
        self = weak_from_this().lock();
        if (!self)
            throw std::logic_error(
                "A KScheduledEvent joins its scheduler by shared reference: make it with std::make_shared "
                "(or KScheduler::Schedule) before playing or pausing it");
    }
    _pause = pause;
    if (!scheduler) return;
    if (pause) {
        scheduler->_remove_events.push_back(std::move(self));
        ++_removeCount;
        return;
    }
    if (_removeCount > 0) {
        auto& queued = scheduler->_remove_events;
        auto it = std::find(queued.begin(), queued.end(), self);
        if (it != queued.end()) {
            queued.erase(it);
            --_removeCount;
        }
    }
    if (_listed) return;
    scheduler->_active_events.push_back(std::move(self));
    _listed = true;
}

}  // namespace Kvo
