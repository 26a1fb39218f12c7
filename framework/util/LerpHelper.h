// A value that moves linearly from a start to a target over one unit of the time
// that Lerp's dt is measured in.
#pragma once

namespace Kvo {

class LerpHelper {
public:
    LerpHelper() = default;

    // Restarts the transition; Value keeps its last result until the next Lerp.
    void SetTarget(float startValue, float target);
    // Advances the progress by dt (limited to [0, 1]) and returns the new Value.
    float Lerp(float dt);
    float Value() const { return _value; }

    float _target = 0.0f;  // end value; public so that a running transition can be retargeted

private:
    float _time = 0.0f;       // progress in [0, 1]
    float _prevValue = 0.0f;  // start value
    float _value = 0.0f;
};

}  // namespace Kvo
