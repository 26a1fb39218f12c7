#include "game/stage/TamStageGameLevel.h"

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "framework/base/KLogger.h"
#include "game/stage/TamStageGameMode.h"
#include "game/stage/TamStageGameScreen.h"
#include "game/stage/TamStageInteractive.h"

namespace Kvo::Tamarisk {

TamStageGameLevel* TamStageGameLevel::Instance() { return s_instance.Get(); }

void TamStageGameLevel::Awake() {
    s_instance = this;
    _stageGameScreens.clear();
    for (TamStageGameScreen* screen : GetNode()->GetComponentsInChildren<TamStageGameScreen>()) _stageGameScreens.emplace_back(screen);
    _stageGameMode = GetNode()->GetComponentInChildren<TamStageGameMode>();
    if (_stageGameScreens.empty())
        KLogger::WriteError("[TamStageGameLevel] '{0}' has no TamStageGameScreen; nothing can be picked", GetNode()->Path());
    if (!_stageGameMode)
        KLogger::WriteError("[TamStageGameLevel] '{0}' has no game mode; the level cannot be cleared", GetNode()->Path());
}

void TamStageGameLevel::OnEnable() {
    TamBaseObject::OnEnable();
    KLogger::Write("[TamStageGameLevel]");
}

std::vector<TamStageGameScreen*> TamStageGameLevel::StageGameScreens() const {
    std::vector<TamStageGameScreen*> screens;
    for (const auto& screen : _stageGameScreens)
        if (screen) screens.push_back(screen.Get());
    return screens;
}

TamStageGameScreen* TamStageGameLevel::Screen(std::size_t index) const {
    return index < _stageGameScreens.size() ? _stageGameScreens[index].Get() : nullptr;
}

void TamStageGameLevel::SetFrozen(bool frozen) {
    const float speed = frozen ? 0.0f : 1.0f;
    TamStageGameMode* mode = StageGameMode();
    if (mode) mode->OnLevelFrozen(frozen, frozen ? 0.0f : Engine::Time::DeltaTime());
    // Only active nodes: found objects are hidden and keep their speed.
    if (mode && mode->GameMode() == eGameMode::Interactive)
        if (TamStageGameScreen* main = Screen(0))
            for (TamStageInteractive* prop : main->GetNode()->GetComponentsInChildren<TamStageInteractive>())
                if (Engine::Animator* animator = prop->Setting.AnimatorController.Get()) animator->speed = speed;
    for (TamStageGameScreen* screen : StageGameScreens())
        for (Engine::Animator* animator : screen->GetNode()->GetComponentsInChildren<Engine::Animator>()) animator->speed = speed;
}

TAMARISK_REFLECT_CLASS(TamStageGameLevel::NSetting, "Kvo.Tamarisk.TamStageGameLevel+NSetting") {
    type.Field("GameTime", &TamStageGameLevel::NSetting::GameTime);
}

TAMARISK_REFLECT_CLASS(TamStageGameLevel, "Kvo.Tamarisk.TamStageGameLevel") {
    type.Base<TamBaseObject>().Field("Setting", &TamStageGameLevel::Setting);
}

}  // namespace Kvo::Tamarisk
