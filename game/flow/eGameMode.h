// The seven ways a level is played; a level's mode is one subclass of TamStageGameMode.
#pragma once

#include <cstdint>

namespace Kvo::Tamarisk {

enum class eGameMode : std::int32_t {
    Normal = 0,
    Interactive = 1,
    Patrol = 2,
    ColorPalette = 3,
    DualScreen = 4,
    Silhouette = 5,
    Match = 6,
    Max = 7,  // count marker
};

}  // namespace Kvo::Tamarisk
