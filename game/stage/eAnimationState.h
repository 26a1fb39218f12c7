// The open/close states of a prop.
#pragma once

#include <cstdint>

namespace Kvo::Tamarisk {

enum class eAnimationState : std::int32_t { Idle = 0, Open = 1, Close = 2, Repeat = 3, Max = 4 };

}  // namespace Kvo::Tamarisk
