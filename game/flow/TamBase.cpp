#include "game/flow/TamBase.h"

#include "engine/reflect/Reflect.h"
#include "game/flow/eGameMode.h"

namespace Kvo::Tamarisk {

TAMARISK_REFLECT_ENUM(eGameMode, "Kvo.Tamarisk.eGameMode", Normal, Interactive, Patrol, ColorPalette, DualScreen,
                      Silhouette, Match, Max);

}  // namespace Kvo::Tamarisk
