// The ease curves: one switch over the named curves, in 32-bit floats as content expects.
#include "engine/math/Ease.h"

#include <cmath>

namespace Engine::Math {

namespace {

// At scale 1 these constants make the curve pieces meet: c3 minus c1 is 1, so the back curve ends
// at 1, and n1 / (d1 * d1) is 1, so the first bounce parabola reaches 1 at x = 1 / d1.
constexpr float PI = 3.1415927f;
constexpr float n1 = 7.5625f;     // bounce parabola factor
constexpr float d1 = 2.75f;       // bounce segment divisor
constexpr float c1 = 1.70158f;    // back overshoot
constexpr float c2 = 2.5949094f;  // back overshoot for in-out (c1 * 1.525)
constexpr float c3 = 2.70158f;    // c1 + 1
constexpr float c4 = 2.0943952f;  // 2 pi / 3, elastic period factor
constexpr float c5 = 1.3962635f;  // 2 pi / 4.5, elastic in-out period factor

float Pow2(float e) { return std::pow(2.0f, e); }

// Whole powers by multiplication: the curves run for every tween every frame, and a call
// of the library's pow costs more than the rest of a tween's update.
float PowN(float b, int n) {
    // r already holds one factor, so the loop multiplies n - 1 times; n must be at least 1, since
    // 0 would return b.
    float r = b;
    for (int i = 1; i < n; ++i) r *= b;
    return r;
}

// The bounce is evaluated on the rate itself; the other curves scale it first.
float CalEaseOutBounce(float x, float X, float Y) {
    // X scales only the parabola, never the lifts of 0.75, 0.9375 and 0.984375 added below.
    if (x < 1.0f / d1) return n1 * X * x * x + Y;
    if (x < 2.0f / d1) {
        // 1.5 / 2.75, the middle of this segment, where the parabola touches its low point of
        // 0.75. For x = 0.5, X = 1 and Y = 0, u is about -0.04545 and the result 0.765625.
        float u = x - 0.54545456f;
        return n1 * X * u * u + Y + 0.75f;
    }
    // This boundary is compared in double precision; the float constant differs in the last place.
    if (static_cast<double>(x) < 2.5 / 2.75) {
        float u = x - 0.8181818f;
        return n1 * X * u * u + Y + 0.9375f;
    }
    // 2.625 / 2.75, the middle of the last segment. At x = 1 the parabola adds 0.015625 to
    // 0.984375, which lands on 1.
    float u = x - 0.95454544f;
    return n1 * X * u * u + Y + 0.984375f;
}

float Bounce(float v) { return CalEaseOutBounce(v, 1.0f, 0.0f); }

}  // namespace

float Ease(eEaseCurveType curveType, float fRate, float XCustom, float YCustom) {
    // A NaN rate fails both comparisons and becomes 0.
    const float x = fRate > 1.0f ? 1.0f : (fRate > 0.0f ? fRate : 0.0f);
    const float X = XCustom;
    const float Y = YCustom;
    // The scaled rate can leave [0, 1], so the branches and end tests below use x and the formulas
    // mostly use s.
    const float s = X * x;
    switch (curveType) {
        default:
        case eEaseCurveType::EaseInSine:
            return Y + 1.0f - std::cos(s * PI / 2.0f);
        case eEaseCurveType::EaseOutSine:
            return std::sin(s * PI / 2.0f) + Y;
        case eEaseCurveType::EaseInOutSine:
            return Y - (std::cos(PI * s) - 1.0f) / 2.0f;
        case eEaseCurveType::EaseInQuad:
            return X * x * x + Y;
        case eEaseCurveType::EaseOutQuad:
            return Y + 1.0f - (1.0f - s) * (1.0f - s);
        case eEaseCurveType::EaseInOutQuad:
            // The halves meet at x = 0.5 with scale 1: 2 * 0.25 and 1 - 1 / 2 are both 0.5. The
            // cubic, quart and quint versions follow the same pattern.
            return x < 0.5f ? 2.0f * X * x * x + Y : 1.0f - PowN(2.0f - 2.0f * s, 2) / 2.0f + Y;
        case eEaseCurveType::EaseInCubic:
            return X * x * x * x + Y;
        case eEaseCurveType::EaseOutCubic:
            return Y + 1.0f - PowN(1.0f - s, 3);
        case eEaseCurveType::EaseInOutCubic:
            return x < 0.5f ? 4.0f * X * x * x * x + Y : 1.0f - PowN(2.0f - 2.0f * s, 3) / 2.0f + Y;
        case eEaseCurveType::EaseInQuart:
            return X * x * x * x * x + Y;
        case eEaseCurveType::EaseOutQuart:
            return Y + 1.0f - PowN(1.0f - s, 4);
        case eEaseCurveType::EaseInOutQuart:
            return x < 0.5f ? 8.0f * X * x * x * x * x + Y : 1.0f - PowN(2.0f - 2.0f * s, 4) / 2.0f + Y;
        case eEaseCurveType::EaseInQuint:
            return X * x * x * x * x * x + Y;
        case eEaseCurveType::EaseOutQuint:
            return Y + 1.0f - PowN(1.0f - s, 5);
        case eEaseCurveType::EaseInOutQuint:
            return x < 0.5f ? 16.0f * X * x * x * x * x * x + Y : 1.0f - PowN(2.0f - 2.0f * s, 5) / 2.0f + Y;
        case eEaseCurveType::EaseInExpo:
            // The power never reaches 0: without the test, x = 0 would give 1/1024. The exact ends
            // of the expo and elastic curves therefore return constants.
            return x == 0.0f ? 0.0f : Pow2(10.0f * s - 10.0f) + Y;
        case eEaseCurveType::EaseOutExpo:
            return x == 1.0f ? 1.0f : Y + 1.0f - Pow2(-10.0f * s);
        case eEaseCurveType::EaseInOutExpo:
            if (x == 0.0f) return 0.0f;
            if (x == 1.0f) return 1.0f;
            return x < 0.5f ? Pow2(20.0f * s - 10.0f) / 2.0f + Y : (2.0f - Pow2(10.0f - 20.0f * s)) / 2.0f + Y;
        case eEaseCurveType::EaseInCirc:
            // The root is real only while s stays within [-1, 1]; a larger scale can yield NaN.
            return Y + 1.0f - std::sqrt(1.0f - s * s);
        case eEaseCurveType::EaseOutCirc:
            return std::sqrt(1.0f - (s - 1.0f) * (s - 1.0f)) + Y;
        case eEaseCurveType::EaseInOutCirc:
            return x < 0.5f ? (1.0f - std::sqrt(1.0f - (2.0f * s) * (2.0f * s))) / 2.0f + Y
                            : (std::sqrt(1.0f - (2.0f - 2.0f * s) * (2.0f - 2.0f * s)) + 1.0f) / 2.0f + Y;
        case eEaseCurveType::EaseInBack:
            // The squared term outweighs the cubed one early on, so the curve dips below its
            // start: about -0.088 at x = 0.5 with scale 1.
            return X * c3 * x * x * x - X * c1 * x * x + Y;
        case eEaseCurveType::EaseOutBack: {
            float u = s - 1.0f;
            // At scale 1, u runs from -1 to 0, and the curve overshoots to about 1.088 at x = 0.5
            // before settling at 1.
            return Y + 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case eEaseCurveType::EaseInOutBack: {
            float a = 2.0f * s;
            if (x < 0.5f) return a * a * ((c2 + 1.0f) * a - c2) / 2.0f + Y;
            float b = a - 2.0f;
            return (b * b * ((c2 + 1.0f) * b + c2) + 2.0f) / 2.0f + Y;
        }
        case eEaseCurveType::EaseInElastic:
            if (x == 0.0f) return 0.0f;
            if (x == 1.0f) return 1.0f;
            // The sine repeats every 0.3 of s while the power grows towards 1. The 10.75 shift
            // puts the sine at -1 when s is 1, so the swing ends on Y + 1.
            return Y - Pow2(10.0f * s - 10.0f) * std::sin((10.0f * s - 10.75f) * c4);
        case eEaseCurveType::EaseOutElastic:
            if (x == 0.0f) return 0.0f;
            if (x == 1.0f) return 1.0f;
            return Pow2(-10.0f * s) * std::sin((10.0f * s - 0.75f) * c4) + Y + 1.0f;
        case eEaseCurveType::EaseInOutElastic: {
            if (x == 0.0f) return 0.0f;
            if (x == 1.0f) return 1.0f;
            float a = 20.0f * s;
            // At a = 10 the sine is -1, so this half and the next both give 0.5 there, before the
            // offset.
            if (x < 0.5f) return Y - Pow2(a - 10.0f) * std::sin((a - 11.125f) * c5) / 2.0f;
            return Pow2(10.0f - a) * std::sin((a - 11.125f) * c5) / 2.0f + Y + 1.0f;
        }
        case eEaseCurveType::EaseInBounce:
            // The out bounce played backwards and upside down; scale is already in s and offset is
            // added here, so Bounce takes neither.
            return Y + 1.0f - Bounce(1.0f - s);
        case eEaseCurveType::EaseOutBounce:
            return CalEaseOutBounce(x, X, Y);
        case eEaseCurveType::EaseInOutBounce: {
            float a = 2.0f * s;
            // Each half is a bounce at double speed and half height: x = 0.25 gives (1 - 0.765625)
            // / 2, about 0.117.
            return x < 0.5f ? (1.0f - Bounce(1.0f - a)) / 2.0f + Y : (Bounce(a - 1.0f) + 1.0f) / 2.0f + Y;
        }
    }
}

}  // namespace Engine::Math
