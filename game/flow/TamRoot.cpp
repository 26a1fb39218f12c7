#include "game/flow/TamRoot.h"

#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "framework/base/KLogger.h"
#include "framework/data/assets/KAssetManager.h"
#include "framework/presentation/KSceneManager.h"
#include "framework/presentation/KSoundManager.h"
#include "framework/presentation/KWindow_base.h"
#include "game/flow/TamDataInfoManager.h"
#include "game/flow/TamNetDataCenter.h"
#include "game/flow/TamScene_Lobby.h"
#include "game/flow/TamScene_MainGame.h"

#include <exception>

namespace Kvo::Tamarisk {

TamRoot* TamRoot::Instance() { return s_instance.Get(); }

TamScene_Lobby* TamRoot::Scene_Lobby() const { return Manager.Scene_Lobby.Get(); }
TamScene_MainGame* TamRoot::Scene_MainGame() const { return Manager.Scene_MainGame.Get(); }

void TamRoot::Awake() {
    s_instance = this;
    // Without its table the game still starts: every item lookup then logs and gives none,
    // which the slots and cards survive.
    if (!GameSetting.BinData) {
        KLogger::WriteError("[TamRoot] GameSetting.BinData is not set; the item table is empty");
    } else {
        try {
            TamDataInfoManager::LoadAll(*GameSetting.BinData);
        } catch (const std::exception& e) {
            KLogger::WriteError("[TamRoot] the item table could not be read: {0}", std::string(e.what()));
        }
    }
    KAssetManager::SetDefaultAssetType(eAssetType::EngineResources);
    KWindow_base::SetGuiPath("01. Gui/Prefabs/");
    TamNetDataCenter::InitVirtualDatas();
}

void TamRoot::Start() { changeStartScene(); }

void TamRoot::ChangeToLobby() { ChangeScene("TamScene_Lobby"); }

void TamRoot::changeStartScene() { ChangeScene(GameSetting.StartScene); }

void TamRoot::ChangeScene(const std::string& name) {
    KSceneManager* manager = Manager.SceneManager.Get();
    if (!manager) {
        KLogger::WriteError("[TamRoot] no scene manager to change to '{0}'", name);
        return;
    }
    manager->ChangeScene(std::string_view(name), {}, {}, false).Forget("[TamRoot] ChangeScene");
}

TAMARISK_REFLECT_CLASS(TamRoot::NManager, "Kvo.Tamarisk.TamRoot+NManager") {
    using T = TamRoot::NManager;
    type.Field("SceneManager", &T::SceneManager)
        .Field("SoundManager", &T::SoundManager)
        .Field("Scene_Lobby", &T::Scene_Lobby)
        .Field("Scene_MainGame", &T::Scene_MainGame)
        .Field("MainCanvas", &T::MainCanvas);
}

TAMARISK_REFLECT_CLASS(TamRoot::NGameSetting, "Kvo.Tamarisk.TamRoot+NGameSetting") {
    using T = TamRoot::NGameSetting;
    type.Field("Sound", &T::Sound)
        .Field("GameSpeed", &T::GameSpeed)
        .Field("MaxLevelPerStage", &T::MaxLevelPerStage)
        .Field("StartScene", &T::StartScene)
        .Field("BinData", &T::BinData);
}

TAMARISK_REFLECT_CLASS(TamRoot, "Kvo.Tamarisk.TamRoot") {
    using T = TamRoot;
    type.Base<Engine::Behaviour>()
        .Field("Manager", &T::Manager)
        .Field("GameSetting", &T::GameSetting)
        .Method("ChangeToLobby", &T::ChangeToLobby);
}

}  // namespace Kvo::Tamarisk
