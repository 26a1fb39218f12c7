// Which touches a camera controller follows: all, or only those on one half of the display.
#pragma once

#include <cstdint>

namespace Kvo::Tamarisk {

enum class eTouchRange : std::int32_t { All = 0, Left = 1, Right = 2, Max = 3 };

}  // namespace Kvo::Tamarisk
