#include "game/stage/TamStageGameMode.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "framework/base/KLogger.h"
#include "framework/core/KScheduler.h"
#include "game/flow/ITamMainGameWindow.h"
#include "game/flow/TamGameSound.h"
#include "game/flow/TamNetDataCenter.h"
#include "game/stage/TamStageGameLevel.h"
#include "game/stage/TamStageGameScreen.h"
#include "game/stage/TamStageObject.h"

namespace Kvo::Tamarisk {

TamStageGameLevel* TamStageGameMode::StageGameLevel() const { return TamStageGameLevel::Instance(); }

TamStageGameScreen* TamStageGameMode::StageGameScreen() const {
    TamStageGameLevel* level = StageGameLevel();
    return level ? level->Screen(0) : nullptr;
}

TamStageGameScreen* TamStageGameMode::StageGameScreenRight() const {
    TamStageGameLevel* level = StageGameLevel();
    return level ? level->Screen(1) : nullptr;
}

void TamStageGameMode::OnEnable() {
    TamBaseObject::OnEnable();
    if (ITamMainGameWindow* window = ITamMainGameWindow::Instance()) window->InitGameMode(GameMode());
}

void TamStageGameMode::Update() {
    if (!CheckGameOver()) return;
    TamNetDataCenter::GameTimer = 0.0f;
    if (ITamMainGameWindow* window = ITamMainGameWindow::Instance()) window->OpenRetryPopup();
    TamNetDataCenter::GameState = eGameState::Result;
}

bool TamStageGameMode::CheckGameOver() {
    if (TamNetDataCenter::GameState != eGameState::Playing) return false;
    TamNetDataCenter::GameTimer -= Engine::Time::DeltaTime();
    return TamNetDataCenter::GameTimer < 0.0f;
}

bool TamStageGameMode::CheckGameClear() {
    const TamStageGameScreen* screen = GameMode() == eGameMode::DualScreen ? StageGameScreenRight() : StageGameScreen();
    if (!screen) return true;
    for (const auto& object : screen->ToFindObjects())
        if (object && !object->UserFound()) return false;
    return true;
}

bool TamStageGameMode::OnObjectSelected(TamStageObject* selectedObject, std::int32_t /*screenIndex*/) {
    if (!selectedObject || !selectedObject->ToFindObject() || selectedObject->UserFound()) return false;
    selectedObject->OnUserFound();
    if (TamStageGameScreen* screen = StageGameScreen()) screen->SetHeadUpDisplay(eHeadUpDisplayType::O, selectedObject, 1.0f);
    TamGameSound::PlayEffect_FindItem();
    DoSometingAfterObjectFound(selectedObject);
    return true;
}

void TamStageGameMode::DoSometingAfterObjectFound(TamStageObject* obj) {
    ITamMainGameWindow* window = ITamMainGameWindow::Instance();
    if (!window || !obj) return;
    window->ManageItemSlot(obj->GetNode()->Name());
    window->AddScore(obj->Setting.Score);
    window->ShowDescriptionClickBlock();
    KScheduler* scheduler = KScheduler::Instance();
    if (!scheduler) return;
    const std::int32_t itemKey = obj->ItemKey();
    // A card for a level that is gone by then (the pupil left within the delay) is not shown.
    const Engine::Ref<TamStageGameMode> self(this);
    scheduler->Schedule(DescriptionDelay, [self, itemKey] {
        if (!self) return;
        if (ITamMainGameWindow* current = ITamMainGameWindow::Instance()) current->OnClickDescriptionItem_Open(itemKey);
    });
}

TAMARISK_REFLECT_CLASS(TamStageGameMode::NSetting, "Kvo.Tamarisk.TamStageGameMode+NSetting") {}

TAMARISK_REFLECT_CLASS(TamStageGameMode, "Kvo.Tamarisk.TamStageGameMode") {
    using T = TamStageGameMode;
    type.Base<TamBaseObject>()
        .Field("Setting", &T::Setting)
        .Method("CheckGameClear", &T::CheckGameClear)
        .Method("CheckGameOver", &T::CheckGameOver);
}

}  // namespace Kvo::Tamarisk
