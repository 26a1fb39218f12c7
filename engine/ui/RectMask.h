// Clips the elements under it to its rectangle (the view of a scroll list): drawing cuts
// them with the draw list's clip rectangle and the hit test ignores points outside it.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFriend.h"

namespace Engine::UI {

class RectMask : public Behaviour {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine::UI
