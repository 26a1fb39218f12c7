// Spot the difference: two screens side by side, the differences the targets. Each screen
// lists every stage object under the screens' common parent; the level counts by screen 1
// (the right one), and the O marker shows on the screen the pupil tapped.
#pragma once

#include "engine/core/Ref.h"
#include "game/stage/TamStageGameMode.h"

#include <array>

namespace Kvo::Tamarisk {

class TamStageGameMode_DualScreen : public TamStageGameMode {
public:
    struct NNormalModeSetting {};
    NNormalModeSetting NormalModeSetting;

    eGameMode GameMode() const override { return eGameMode::DualScreen; }
    bool OnObjectSelected(TamStageObject* selectedObject, std::int32_t screenIndex) override;
    TamStageGameScreen* GetStageGameScreen(std::int32_t index) const;

protected:
    void OnEnable() override;

private:
    std::array<Engine::Ref<TamStageObject>, 2> _selectedObjects;
    TAMARISK_REFLECT_FRIEND(TamStageGameMode_DualScreen);
};

}  // namespace Kvo::Tamarisk
