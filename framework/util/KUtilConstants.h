// Class-wide constants of KUtil: angles in radians and the ease-curve shape factors.
#pragma once

namespace Kvo::KUtil {

inline constexpr float PI = 3.1415927f;
inline constexpr float HALF_PI = 1.5707964f;
inline constexpr float TWO_PI = 6.2831855f;
inline constexpr float QUARTER_PI = 0.7853982f;
inline constexpr float OVER_SIX_PI = 0.5235988f;

inline constexpr float n1 = 7.5625f;      // bounce parabola factor
inline constexpr float d1 = 2.75f;        // bounce segment divisor
inline constexpr float c1 = 1.70158f;     // back overshoot
inline constexpr float c2 = 2.5949094f;   // back overshoot for in-out (c1 * 1.525)
inline constexpr float c3 = 2.70158f;     // c1 + 1
inline constexpr float c4 = 2.0943952f;   // 2 pi / 3, elastic period factor
inline constexpr float c5 = 1.3962635f;   // 2 pi / 4.5, elastic in-out period factor

}  // namespace Kvo::KUtil
