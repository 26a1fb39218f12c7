#include "game/stage/TamStageGameMode_Normal.h"

#include "engine/reflect/Reflect.h"

namespace Kvo::Tamarisk {

TAMARISK_REFLECT_CLASS(TamStageGameMode_Normal::NNormalModeSetting,
                       "Kvo.Tamarisk.TamStageGameMode_Normal+NNormalModeSetting") {}

TAMARISK_REFLECT_CLASS(TamStageGameMode_Normal, "Kvo.Tamarisk.TamStageGameMode_Normal") {
    type.Base<TamStageGameMode>().Field("NormalModeSetting", &TamStageGameMode_Normal::NormalModeSetting);
}

}  // namespace Kvo::Tamarisk
