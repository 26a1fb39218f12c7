#include "game/stage/TamStageGameMode_DualScreen.h"

#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"
#include "framework/base/KLogger.h"
#include "framework/presentation/KHeadUpDisplay.h"
#include "framework/presentation/KHeadUpDisplayCanvas.h"
#include "game/flow/TamGameSound.h"
#include "game/stage/TamStageGameLevel.h"
#include "game/stage/TamStageGameScreen.h"
#include "game/stage/TamStageObject.h"

namespace Kvo::Tamarisk {

TamStageGameScreen* TamStageGameMode_DualScreen::GetStageGameScreen(std::int32_t index) const {
    TamStageGameLevel* level = StageGameLevel();
    return level && index >= 0 ? level->Screen(static_cast<std::size_t>(index)) : nullptr;
}

void TamStageGameMode_DualScreen::OnEnable() {
    TamStageGameMode::OnEnable();
    const TamStageGameScreen* right = StageGameScreenRight();
    const std::string level = StageGameLevel() ? StageGameLevel()->GetNode()->Name() : std::string("?");
    if (!right) {
        KLogger::WriteError("[TamStageGameMode_DualScreen] {0}: the level has no second screen; it cannot be cleared", level);
        return;
    }
    // Everything under the screens' parent counts; a non-target there could never be found.
    for (const auto& object : right->ToFindObjects())
        if (object && !object->ToFindObject())
            KLogger::WriteError("[TamStageGameMode_DualScreen] {0}: '{1}' is not a target but counts as a difference; "
                                "the level cannot be cleared",
                                level, object->GetNode()->Path());
}

bool TamStageGameMode_DualScreen::OnObjectSelected(TamStageObject* selectedObject, std::int32_t screenIndex) {
    if (!selectedObject || !selectedObject->ToFindObject() || selectedObject->UserFound()) return false;
    _selectedObjects[1] = selectedObject;
    selectedObject->OnUserFound();
    TamGameSound::PlayEffect_FindItem();
    if (TamStageGameScreen* screen = GetStageGameScreen(screenIndex)) {
        screen->SetHeadUpDisplay(eHeadUpDisplayType::O, selectedObject, 1.0f);
        if (KHeadUpDisplay* hud = screen->GetHeadUpDisplay(eHeadUpDisplayType::O)) hud->Timer = 1.0f;
    }
    _selectedObjects[0].Reset();
    _selectedObjects[1].Reset();
    DoSometingAfterObjectFound(selectedObject);
    return true;
}

TAMARISK_REFLECT_CLASS(TamStageGameMode_DualScreen::NNormalModeSetting,
                       "Kvo.Tamarisk.TamStageGameMode_DualScreen+NNormalModeSetting") {}

TAMARISK_REFLECT_CLASS(TamStageGameMode_DualScreen, "Kvo.Tamarisk.TamStageGameMode_DualScreen") {
    type.Base<TamStageGameMode>().Field("NormalModeSetting", &TamStageGameMode_DualScreen::NormalModeSetting);
}

}  // namespace Kvo::Tamarisk
