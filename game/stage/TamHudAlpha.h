// Sits on the main-game window's guide popup: hiding the popup starts the level. It also
// has a fade-in step for its transparency group.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"

namespace Engine::UI {
class CanvasGroup;
}

namespace Kvo::Tamarisk {

class TamHudAlpha : public Engine::Behaviour {
public:
    Engine::Ref<Engine::UI::CanvasGroup> canvasGroup;
    float Timer = 0.0f;

    // Run once a frame: after `delyTime` seconds, raises the group's alpha by the frame time.
    void DampingAlpha(float delyTime);

protected:
    void Start() override;
    void OnDisable() override;
};

}  // namespace Kvo::Tamarisk
