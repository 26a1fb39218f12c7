#include "framework/util/TimerHelper.h"

#include <cmath>

namespace Kvo {

bool TimerHelper::Update(float dt) {
    _time += dt;
    if (_time <= _interval) return false;
    // A remainder by zero would leave the timer NaN and silent for good.
    _time = _interval > 0.0f ? std::fmod(_time, _interval) : 0.0f;
    return true;
}

}  // namespace Kvo
