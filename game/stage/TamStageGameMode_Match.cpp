#include "game/stage/TamStageGameMode_Match.h"

#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "framework/base/KLogger.h"
#include "framework/core/KScheduler.h"
#include "framework/presentation/KHeadUpDisplay.h"
#include "framework/presentation/KHeadUpDisplayCanvas.h"
#include "game/flow/TamGameSound.h"
#include "game/stage/TamStageGameLevel.h"
#include "game/stage/TamStageGameScreen.h"
#include "game/stage/TamStageObject.h"

namespace Kvo::Tamarisk {

void TamStageGameMode_Match::OnEnable() {
    TamStageGameMode::OnEnable();
    TamStageGameScreen* screen = StageGameScreen();
    if (!screen) return;
    const std::string level = StageGameLevel() ? StageGameLevel()->GetNode()->Name() : std::string("?");
    for (const auto& [name, count] : screen->ToFindObjectsMaxCount()) {
        if (count == 1) {
            for (const auto& object : screen->ToFindObjects())
                if (object && object->GetNode()->Name() == name) object->SetUserFound(true);
        } else if (count > 2) {
            // A third copy can never be matched, so the level could never be cleared.
            KLogger::WriteError("[TamStageGameMode_Match] {0}: the name '{1}' is borne by {2} targets; a pair is two",
                                level, name, count);
        }
    }
}

void TamStageGameMode_Match::OnDisable() {
    if (TamStageGameScreen* screen = StageGameScreen())
        for (auto type : {eHeadUpDisplayType::X, eHeadUpDisplayType::O, eHeadUpDisplayType::Succeed})
            screen->SetHeadUpDisplay(type, nullptr, 0);
    TamStageGameMode::OnDisable();
}

bool TamStageGameMode_Match::OnObjectSelected(TamStageObject* selectedObject, std::int32_t /*screenIndex*/) {
    if (!selectedObject) return false;
    if (selectedObject == _currentObject.Get() || (_currentObject && _nextObject)) return false;
    TamStageGameScreen* screen = StageGameScreen();
    if (!_currentObject) {
        _currentObject = selectedObject;
        KLogger::Write("현재{0}", selectedObject->GetNode()->Name());
        if (screen) screen->SetHeadUpDisplay(eHeadUpDisplayType::O, selectedObject, -1);
        return false;
    }
    _nextObject = selectedObject;
    KLogger::Write("다음{0}", selectedObject->GetNode()->Name());
    KScheduler* scheduler = KScheduler::Instance();
    const Engine::Ref<TamStageGameMode_Match> self(this);
    if (_currentObject->ObjectId() == selectedObject->ObjectId()) {
        TamGameSound::PlayEffect_FindItem();
        if (screen) screen->SetHeadUpDisplay(eHeadUpDisplayType::Succeed, selectedObject, -1);
        if (scheduler) scheduler->Schedule(OutcomeSeconds, [self] {
            if (self) self->CompletePair();
        });
        return true;
    }
    TamGameSound::PlayEffect_WrongItem();
    if (screen) screen->SetHeadUpDisplay(eHeadUpDisplayType::X, selectedObject, -1);
    if (scheduler) scheduler->Schedule(OutcomeSeconds, [self] {
        if (self) self->ResetPair();
    });
    return false;
}

void TamStageGameMode_Match::CompletePair() {
    TamStageObject* first = _currentObject.Get();
    TamStageObject* second = _nextObject.Get();
    if (!first || !second) return;
    if (TamStageGameScreen* screen = StageGameScreen())
        for (auto type : {eHeadUpDisplayType::O, eHeadUpDisplayType::Succeed})
            if (KHeadUpDisplay* hud = screen->GetHeadUpDisplay(type)) hud->Timer = 0.0f;
    first->OnUserFound();
    second->OnUserFound();
    _currentObject.Reset();
    _nextObject.Reset();
    DoSometingAfterObjectFound(second);
}

void TamStageGameMode_Match::ResetPair() {
    if (!_currentObject || !_nextObject) return;
    if (TamStageGameScreen* screen = StageGameScreen())
        for (auto type : {eHeadUpDisplayType::O, eHeadUpDisplayType::X})
            if (KHeadUpDisplay* hud = screen->GetHeadUpDisplay(type)) hud->Timer = 0.0f;
    _currentObject.Reset();
    _nextObject.Reset();
}

TAMARISK_REFLECT_CLASS(TamStageGameMode_Match::NNormalModeSetting, "Kvo.Tamarisk.TamStageGameMode_Match+NNormalModeSetting") {}

TAMARISK_REFLECT_CLASS(TamStageGameMode_Match, "Kvo.Tamarisk.TamStageGameMode_Match") {
    using T = TamStageGameMode_Match;
    type.Base<TamStageGameMode>()
        .Field("NormalModeSetting", &T::NormalModeSetting)
        .Field("MatchObjectMaxID", &T::MatchObjectMaxID);
}

}  // namespace Kvo::Tamarisk
