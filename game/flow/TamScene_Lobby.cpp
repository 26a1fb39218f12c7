#include "game/flow/TamScene_Lobby.h"

#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"

namespace Kvo::Tamarisk {

void TamScene_Lobby::WindowActive(bool _self) {
    if (Engine::Node* window = Window_Lobby.Get()) window->SetActive(_self);
}

void TamScene_Lobby::OnEnable() {
    KScene::OnEnable();
    WindowActive(true);
}

void TamScene_Lobby::OnDisable() {
    WindowActive(false);
    KScene::OnDisable();
}

TAMARISK_REFLECT_CLASS(TamScene_Lobby, "Kvo.Tamarisk.TamScene_Lobby") {
    using T = TamScene_Lobby;
    type.Base<KScene>().Field("Window_Lobby", &T::Window_Lobby).Method("WindowActive", &T::WindowActive, {"_self"});
}

}  // namespace Kvo::Tamarisk
