/*
 * Interpolates linearly: SetTarget zeroes the progress and Lerp advances it; start 2, target 6,
 * progress 0.25 give 3.
 */
#include "framework/util/LerpHelper.h"

#include <algorithm>

namespace Kvo {

void LerpHelper::SetTarget(float startValue, float target) {
    _prevValue = startValue;
    _target = target;
    _time = 0.0f;
}

float LerpHelper::Lerp(float dt) {
    _time = std::clamp(_time + dt, 0.0f, 1.0f);
    _value = _prevValue + (_target - _prevValue) * _time;
    return _value;
}

}  // namespace Kvo
