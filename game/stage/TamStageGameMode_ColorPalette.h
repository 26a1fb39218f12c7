// Colours: the pupil chooses a colour on the window's palette, then finds the objects of that
// colour. No timer, no card: the level ends when the pupil leaves it through the pause popup.
#pragma once

#include "engine/core/Ref.h"
#include "game/stage/TamStageGameMode.h"

namespace Engine {
class Camera;
}

namespace Kvo::Tamarisk {

class TamStageGameMode_ColorPalette : public TamStageGameMode {
public:
    struct NColorPaletteSetting {
        Engine::Ref<Engine::Camera> RTCam;  // kept in the settings; no rule reads it
    };
    NColorPaletteSetting ColorPaletteSetting;

    eGameMode GameMode() const override { return eGameMode::ColorPalette; }
    bool OnObjectSelected(TamStageObject* selectedObject, std::int32_t screenIndex) override;
    void SetPaletteColor(eColorType colorType) override { _currentColorType = colorType; }

    eColorType CurrentColorType() const { return _currentColorType; }
    void SetCurrentColorType(eColorType type) { _currentColorType = type; }

protected:
    // No timer: the level is never lost by time.
    void Update() override {}

private:
    eColorType _currentColorType = eColorType::None;
    TAMARISK_REFLECT_FRIEND(TamStageGameMode_ColorPalette);
};

}  // namespace Kvo::Tamarisk
