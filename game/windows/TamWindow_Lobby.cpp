#include "game/windows/TamWindow_Lobby.h"

#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "framework/presentation/KSceneManager.h"
#include "framework/presentation/KWindowManager.h"
#include "game/flow/TamGameSound.h"
#include "game/flow/TamNetDataCenter.h"
#include "game/flow/TamRoot.h"

namespace Kvo::Tamarisk {

TamWindow_Lobby* TamWindow_Lobby::Instance() { return s_instance.Get(); }

void TamWindow_Lobby::Awake() {
    KWindow_base::Awake();
    s_instance = this;
}

void TamWindow_Lobby::OnEnable() {
    KWindow_base::OnEnable();
    TamGameSound::PlayBGM_Lobby();
    CloseAllPopups();
}

void TamWindow_Lobby::CloseAllPopups() {
    for (Engine::Node* popup : {Popups.Stage.Get(), Popups.Level.Get()})
        if (popup) popup->SetActive(false);
}

void TamWindow_Lobby::OpenPopup(std::int32_t stage) {
    TamNetDataCenter::Stage = stage;
    CloseAllPopups();
    if (Engine::Node* popup = Popups.Stage.Get()) popup->SetActive(true);
}

void TamWindow_Lobby::OnClickStage_Select(std::int32_t stage) {
    TamGameSound::PlayEffect_ButtonClick();
    TamNetDataCenter::Stage = stage;
    CloseAllPopups();
    if (Engine::Node* popup = Popups.Level.Get()) popup->SetActive(true);
}

void TamWindow_Lobby::OnClickLevel_Select(std::int32_t level) {
    TamGameSound::PlayEffect_ButtonClick();
    TamNetDataCenter::GameLevel = level;
    auto open = [] {
        TamRoot* root = TamRoot::Instance();
        if (KSceneManager* scenes = root ? root->Manager.SceneManager.Get() : nullptr)
            scenes->ChangeScene(std::string_view("TamScene_MainGame")).Forget("[TamWindow_Lobby] OnClickLevel_Select");
    };
    if (KWindowManager* windows = KWindowManager::Instance()) windows->FadeOutIn(1.0f, open);
    else open();
}

TAMARISK_REFLECT_CLASS(TamWindow_Lobby::NPopups, "Kvo.Tamarisk.TamWindow_Lobby+NPopups") {
    type.Field("Stage", &TamWindow_Lobby::NPopups::Stage).Field("Level", &TamWindow_Lobby::NPopups::Level);
}

TAMARISK_REFLECT_CLASS(TamWindow_Lobby, "Kvo.Tamarisk.TamWindow_Lobby") {
    using T = TamWindow_Lobby;
    type.Base<KWindow_base>()
        .Field("Popups", &T::Popups)
        .Method("OpenPopup", &T::OpenPopup, {"stage"})
        .Method("OnClickStage_Select", &T::OnClickStage_Select, {"stage"})
        .Method("OnClickLevel_Select", &T::OnClickLevel_Select, {"level"})
        .Method("CloseAllPopups", &T::CloseAllPopups);
}

}  // namespace Kvo::Tamarisk
