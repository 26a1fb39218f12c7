// The lobby scene: a branch of the one engine scene that the scene manager switches on
// and off; activating it shows the lobby window.
#pragma once

#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"
#include "framework/presentation/KScene.h"

namespace Kvo::Tamarisk {

class TamScene_Lobby : public KScene {
public:
    // The lobby window's node; may be unset.
    Engine::Ref<Engine::Node> Window_Lobby;

    // Shows (true) or hides (false) the lobby window; nothing when it is unset.
    void WindowActive(bool _self);

protected:
    void OnEnable() override;
    void OnDisable() override;

    TAMARISK_REFLECT_FRIEND(TamScene_Lobby);
};

}  // namespace Kvo::Tamarisk
