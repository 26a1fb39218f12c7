// The named ease curves that tweens, animation and the framework's utilities share:
// a rate in [0, 1] mapped to a progress value. Content stores the curve numbers.
#pragma once

#include <cstdint>

namespace Engine {

enum class eEaseCurveType : std::int32_t {
    EaseInSine = 0,
    EaseOutSine = 1,
    EaseInOutSine = 2,
    EaseInQuad = 3,
    EaseOutQuad = 4,
    EaseInOutQuad = 5,
    EaseInCubic = 6,
    EaseOutCubic = 7,
    EaseInOutCubic = 8,
    EaseInQuart = 9,
    EaseOutQuart = 10,
    EaseInOutQuart = 11,
    EaseInQuint = 12,
    EaseOutQuint = 13,
    EaseInOutQuint = 14,
    EaseInExpo = 15,
    EaseOutExpo = 16,
    EaseInOutExpo = 17,
    EaseInCirc = 18,
    EaseOutCirc = 19,
    EaseInOutCirc = 20,
    EaseInBack = 21,
    EaseOutBack = 22,
    EaseInOutBack = 23,
    EaseInElastic = 24,
    EaseOutElastic = 25,
    EaseInOutElastic = 26,
    EaseInBounce = 27,
    EaseOutBounce = 28,
    EaseInOutBounce = 29,
    Max = 30,  // count, not a curve
};

namespace Math {

// The curve's value at rate (limited to [0, 1]). scale multiplies the rate (or the value,
// for the polynomial "in" curves and the bounce's parabolas); offset is added to the value,
// except at the exact ends of the expo and elastic curves. With scale 1 and offset 0 every
// curve runs from 0 to 1. Unknown curve numbers behave as EaseInSine.
float Ease(eEaseCurveType curve, float rate, float scale = 1.0f, float offset = 0.0f);

}  // namespace Math
}  // namespace Engine
