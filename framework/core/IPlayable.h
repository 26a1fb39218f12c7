// Something that plays over time and can be paused, resumed, stopped or finished early:
// the scheduler's events and the event timer.
#pragma once

namespace Kvo {

class IPlayable {
public:
    virtual ~IPlayable() = default;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual void Finish() = 0;
};

}  // namespace Kvo
