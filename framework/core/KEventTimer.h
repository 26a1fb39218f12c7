// Raises an entity event on its own node a set time after it becomes active (or after
// Play); deactivation stops and rewinds it.
#pragma once

#include "engine/core/Component.h"
#include "framework/core/IPlayable.h"
#include "framework/core/KScheduledEvent.h"

#include <memory>
#include <string>

namespace Kvo {

class KEventTimer : public Engine::Behaviour, public IPlayable {
public:
    // Seconds from play to the event.
    float Duration = 1.0f;
    std::string EventName = "OnEventTimerEnd";

    // Counts from 0 again.
    void Play() override;
    void Pause() override;
    void Resume() override;
    // Stops, then raises EventName on the timer's node.
    void Finish() override;
    // Pauses and rewinds.
    void Stop() override;
    bool IsPlay() const { return _scheduledEvent && _scheduledEvent->IsPlay(); }

protected:
    void OnEnable() override { Play(); }
    void OnDisable() override { Stop(); }

private:
    // Made on the first play and reused.
    std::shared_ptr<KScheduledEvent> _scheduledEvent;
};

}  // namespace Kvo
