#include "game/stage/TamStageGameMode_ColorPalette.h"

#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "game/stage/TamStageObject.h"

namespace Kvo::Tamarisk {

bool TamStageGameMode_ColorPalette::OnObjectSelected(TamStageObject* selectedObject, std::int32_t /*screenIndex*/) {
    if (!selectedObject || !selectedObject->ToFindObject() || selectedObject->UserFound()) return false;
    if (selectedObject->ColorType() != _currentColorType) return false;
    selectedObject->OnUserFound();
    return true;
}

TAMARISK_REFLECT_CLASS(TamStageGameMode_ColorPalette::NColorPaletteSetting,
                       "Kvo.Tamarisk.TamStageGameMode_ColorPalette+NColorPaletteSetting") {
    type.Field("RTCam", &TamStageGameMode_ColorPalette::NColorPaletteSetting::RTCam);
}

TAMARISK_REFLECT_CLASS(TamStageGameMode_ColorPalette, "Kvo.Tamarisk.TamStageGameMode_ColorPalette") {
    using T = TamStageGameMode_ColorPalette;
    type.Base<TamStageGameMode>()
        .Field("ColorPaletteSetting", &T::ColorPaletteSetting)
        .Property("CurrentColorType", &T::CurrentColorType, &T::SetCurrentColorType);
}

}  // namespace Kvo::Tamarisk
