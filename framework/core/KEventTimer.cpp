/*
 * Keeps one scheduled event and reuses it: the first Play creates it, later ones reset it to
 * Duration and resume it. When it fires, Finish stops the timer and raises EventName on the node.
 */
#include "framework/core/KEventTimer.h"

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "framework/core/KEventHandler.h"
#include "framework/core/KScheduler.h"

namespace Kvo {

void KEventTimer::Play() {
    if (_scheduledEvent) {
        _scheduledEvent->Reset(Duration);
        _scheduledEvent->Resume();
        return;
    }
    KScheduler* scheduler = KScheduler::Instance();
    if (!scheduler) return;
    // A Ref: the event may outlive the timer; it then fires into nothing.
    _scheduledEvent = scheduler->Schedule(Duration, [timer = Engine::Ref<KEventTimer>(this)] {
        if (KEventTimer* t = timer.Get()) t->Finish();
    });
}

void KEventTimer::Pause() {
    if (_scheduledEvent) _scheduledEvent->Pause();
}

void KEventTimer::Resume() {
    if (_scheduledEvent) _scheduledEvent->Resume();
}

void KEventTimer::Stop() {
    if (!_scheduledEvent) return;
    _scheduledEvent->Pause();
    _scheduledEvent->SetTime(0.0f);
}

void KEventTimer::Finish() {
    // Rewinding comes before the raise so that a handler may call Play; a later Stop would cancel
    // that restart.
    Stop();
    KEventHandler::ExecuteEvent(GetNode(), EventName);
}

}  // namespace Kvo
