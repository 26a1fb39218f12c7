#include "game/flow/TamScene_MainGame.h"

#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "framework/base/KFormat.h"
#include "framework/base/KLogger.h"
#include "framework/data/assets/KAssetManager.h"
#include "framework/presentation/KWindowManager.h"
#include "framework/presentation/KWindow_base.h"
#include "game/flow/ITamGameLevel.h"
#include "game/flow/ITamMainGameWindow.h"
#include "game/flow/TamGameSound.h"
#include "game/flow/TamNetDataCenter.h"
#include "game/flow/TamRoot.h"

namespace Kvo::Tamarisk {

TamScene_MainGame* TamScene_MainGame::Instance() { return s_instance.Get(); }

std::string TamScene_MainGame::LevelTemplatePath(std::int32_t stage, std::int32_t level) {
    return Format("02. Levels/GameLevel{0:00}-{1:00}", stage, level);
}

ITamGameLevel* TamScene_MainGame::GetGameLevel() const { return dynamic_cast<ITamGameLevel*>(_gameLevelRoot.Get()); }

ITamMainGameWindow* TamScene_MainGame::Window_MainGame() const {
    return dynamic_cast<ITamMainGameWindow*>(Setting.Window_MainGame.Get());
}

TamRoot* TamScene_MainGame::Root() const { return TamRoot::Instance(); }

void TamScene_MainGame::Awake() {
    KScene::Awake();
    s_instance = this;
}

void TamScene_MainGame::OnEnable() {
    KScene::OnEnable();
    if (KWindow_base* window = Setting.Window_MainGame.Get()) window->GetNode()->SetActive(true);
    OpenLevel(TamNetDataCenter::Stage, TamNetDataCenter::GameLevel);
    TamNetDataCenter::GameState = eGameState::Pause;
    TamGameSound::PlayBGM_Stage(TamNetDataCenter::Stage);
}

void TamScene_MainGame::OnDisable() {
    DestroyLevel();
    if (KWindow_base* window = Setting.Window_MainGame.Get()) window->GetNode()->SetActive(false);
    KScene::OnDisable();
}

void TamScene_MainGame::DestroyLevel() {
    ITamGameLevel* level = GetGameLevel();
    _gameLevelRoot.Reset();
    if (!level) return;
    // Switched off at once, so its screens take their markers with them and nothing of it
    // runs again this frame; the nodes themselves go at the end of the frame.
    Engine::Node* node = level->LevelNode();
    node->SetActive(false);
    Engine::Object::Destroy(node);
}

void TamScene_MainGame::OpenLevel(std::int32_t stage, std::int32_t level) {
    TamNetDataCenter::Stage = stage;
    TamNetDataCenter::GameLevel = level;
    DestroyLevel();
    const std::string path = LevelTemplatePath(stage, level);
    Engine::Node* node = KAssetManager::Instantiate(eAssetType::EngineResources, path, Engine::Vector3(0, 0, 0),
                                                    Engine::Quaternion(1, 0, 0, 0), GetNode());
    ITamGameLevel* opened = nullptr;
    if (node)
        for (const auto& component : node->Components())
            if ((opened = dynamic_cast<ITamGameLevel*>(component.get()))) break;
    if (!opened) {
        if (node) {
            KLogger::WriteError("[TamScene_MainGame] '{0}' has no level component on its root", path);
            Engine::Object::Destroy(node);
        }
        ReportLevelMissing(path);
        return;
    }
    _gameLevelRoot = dynamic_cast<Engine::Component*>(opened);
    TamNetDataCenter::InitGameLevel(opened->GameTime());
    if (ITamMainGameWindow* window = Window_MainGame()) window->RefreshWindow();
    PlayLevel();
}

void TamScene_MainGame::ReportLevelMissing(const std::string& path) {
    KLogger::WriteError("[TamScene_MainGame] OpenLevel: no level at '{0}'", path);
    if (KWindow_base* window = Setting.Window_MainGame.Get()) window->GetNode()->SetActive(false);
    TamNetDataCenter::GameState = eGameState::Pause;
    KWindowManager* windows = KWindowManager::Instance();
    if (!windows) {
        if (TamRoot* root = Root()) root->ChangeToLobby();
        return;
    }
    windows->ShowMessageBox(eMessageBoxType::OK, "이 레벨을 열 수 없어요.\n로비로 돌아갈게요.", [](eMessageBoxButton) {
        if (TamRoot* root = TamRoot::Instance()) root->ChangeToLobby();
    });
}

void TamScene_MainGame::PlayLevel() {
    TamNetDataCenter::GameState = eGameState::Pause;
    if (ITamGameLevel* level = GetGameLevel()) level->SetFrozen(true);
}

void TamScene_MainGame::PauseLevel() {
    TamNetDataCenter::GameState = eGameState::Playing;
    if (ITamGameLevel* level = GetGameLevel()) level->SetFrozen(false);
}

void TamScene_MainGame::RestartLevel() { OpenLevel(TamNetDataCenter::Stage, TamNetDataCenter::GameLevel); }

bool TamScene_MainGame::OpenNextLevel() {
    TamNetDataCenter::GameLevel += 1;
    const TamRoot* root = Root();
    const std::int32_t last = root ? root->GameSetting.MaxLevelPerStage : 5;
    if (TamNetDataCenter::GameLevel > last) {
        KLogger::Write("Last Level");
        return false;
    }
    OpenLevel(TamNetDataCenter::Stage, TamNetDataCenter::GameLevel);
    return true;
}

TAMARISK_REFLECT_CLASS(TamScene_MainGame::NSetting, "Kvo.Tamarisk.TamScene_MainGame+NSetting") {
    type.Field("Window_MainGame", &TamScene_MainGame::NSetting::Window_MainGame);
}

TAMARISK_REFLECT_CLASS(TamScene_MainGame, "Kvo.Tamarisk.TamScene_MainGame") {
    using T = TamScene_MainGame;
    type.Base<KScene>()
        .Field("Setting", &T::Setting)
        .Method("OpenLevel", &T::OpenLevel, {"stage", "level"})
        .Method("PlayLevel", &T::PlayLevel)
        .Method("PauseLevel", &T::PauseLevel)
        .Method("RestartLevel", &T::RestartLevel)
        .Method("OpenNextLevel", &T::OpenNextLevel);
}

}  // namespace Kvo::Tamarisk
