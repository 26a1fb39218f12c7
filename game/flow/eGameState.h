// Play state of the running level.
#pragma once

#include <cstdint>

namespace Kvo::Tamarisk {

enum class eGameState : std::int32_t {
    Pause = 0,
    Playing = 1,
    Result = 2,
    Max = 3,  // count marker
};

}  // namespace Kvo::Tamarisk
