// An object's colour for the ColorPalette mode.
#pragma once

#include <cstdint>

namespace Kvo::Tamarisk {

enum class eColorType : std::int32_t { None = 0, Red = 1, Green = 2, Blue = 3, Max = 4 };

}  // namespace Kvo::Tamarisk
