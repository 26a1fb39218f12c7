// Plain search: the base mode's rules, nothing more.
#pragma once

#include "game/stage/TamStageGameMode.h"

namespace Kvo::Tamarisk {

class TamStageGameMode_Normal : public TamStageGameMode {
public:
    struct NNormalModeSetting {};
    NNormalModeSetting NormalModeSetting;

    eGameMode GameMode() const override { return eGameMode::Normal; }
};

}  // namespace Kvo::Tamarisk
