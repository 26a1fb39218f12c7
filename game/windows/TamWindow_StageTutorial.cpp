#include "game/windows/TamWindow_StageTutorial.h"

#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/Prefab.h"
#include "framework/base/KLogger.h"
#include "framework/data/assets/KAssetManager.h"
#include "game/flow/TamRoot.h"
#include "game/flow/TamScene_MainGame.h"
#include "game/stage/TamStageGameLevel.h"
#include "game/stage/TamStageGameMode.h"

namespace Kvo::Tamarisk {

TamWindow_StageTutorial* TamWindow_StageTutorial::Instance() { return s_instance.Get(); }

void TamWindow_StageTutorial::Awake() { s_instance = this; }

std::int32_t TamWindow_StageTutorial::TutorialIndex(eGameMode mode) {
    switch (mode) {
        case eGameMode::Normal: return static_cast<std::int32_t>(TutoType::Normal);
        case eGameMode::Interactive: return static_cast<std::int32_t>(TutoType::Interactive);
        case eGameMode::Patrol: return static_cast<std::int32_t>(TutoType::Patrol);
        case eGameMode::DualScreen: return static_cast<std::int32_t>(TutoType::DualScreen);
        case eGameMode::Silhouette: return static_cast<std::int32_t>(TutoType::Silhouette);
        case eGameMode::Match: return static_cast<std::int32_t>(TutoType::Match);
        default: return static_cast<std::int32_t>(TutoType::Max);
    }
}

Engine::Node* TamWindow_StageTutorial::MakeTutorial(const std::string& path) {
    auto prefab = KAssetManager::Load<Engine::Prefab>(eAssetType::EngineResources, path, true);
    if (!prefab) return nullptr;
    Engine::Node* tutorial = Engine::Instantiate(*prefab, GetNode());
    Setting.CurrentTutorial = tutorial;
    return tutorial;
}

void TamWindow_StageTutorial::SetStageTutorial() {
    TamScene_MainGame* scene = TamScene_MainGame::Instance();
    eGameMode mode = eGameMode::Max;
    if (scene)
        if (auto* level = dynamic_cast<TamStageGameLevel*>(scene->GetGameLevel()))
            if (TamStageGameMode* gameMode = level->StageGameMode()) mode = gameMode->GameMode();
    const std::int32_t index = TutorialIndex(mode);
    if (index >= static_cast<std::int32_t>(Setting.Tutorials.size())) {
        KLogger::WriteError("[TamWindow_StageTutorial] no tutorial {0}", index);
        return;
    }
    MakeTutorial(Setting.Tutorials[static_cast<std::size_t>(index)]);
    if (scene) scene->PlayLevel();
}

void TamWindow_StageTutorial::LobbyGameTutorial() { MakeTutorial(Setting.Lobby_Tutorial); }

void TamWindow_StageTutorial::DestroyStageTutorial() {
    TamRoot* root = TamRoot::Instance();
    TamScene_MainGame* scene = TamScene_MainGame::Instance();
    if (!root || !scene) return;
    const TamScene_MainGame* gameScene = root->Manager.Scene_MainGame.Get();
    if (gameScene && gameScene->GetNode()->ActiveInHierarchy()) scene->PauseLevel();
}

TAMARISK_REFLECT_CLASS(TamWindow_StageTutorial::NSetting, "Kvo.Tamarisk.TamWindow_StageTutorial+NSetting") {
    using T = TamWindow_StageTutorial::NSetting;
    type.Field("Tutorials", &T::Tutorials).Field("CurrentTutorial", &T::CurrentTutorial).Field("Lobby_Tutorial", &T::Lobby_Tutorial);
}

TAMARISK_REFLECT_CLASS(TamWindow_StageTutorial, "Kvo.Tamarisk.TamWindow_StageTutorial") {
    using T = TamWindow_StageTutorial;
    type.Base<Engine::Behaviour>()
        .Field("Setting", &T::Setting)
        .Method("SetStageTutorial", &T::SetStageTutorial)
        .Method("LobbyGameTutorial", &T::LobbyGameTutorial);
}

}  // namespace Kvo::Tamarisk
