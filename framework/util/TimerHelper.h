// A repeating interval timer advanced by hand with the frame time.
#pragma once

namespace Kvo {

class TimerHelper {
public:
    explicit TimerHelper(float interval) : _interval(interval) {}

    // Adds dt; true when the accumulated time passes the interval (strictly), keeping
    // the remainder toward the next one. An interval of 0 or less fires on every
    // update that adds time.
    bool Update(float dt);

    float Time() const { return _time; }
    float Interval() const { return _interval; }

private:
    float _time = 0.0f;
    float _interval;
};

}  // namespace Kvo
