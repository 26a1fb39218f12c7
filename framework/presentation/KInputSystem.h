// The pointer (the mouse, or the primary touch) as four global events and a few readings:
// once per frame the position is sampled, the movement since the last on-screen frame
// worked out, and OnTouchDown, OnTouchDrag, OnTouchUp and OnTouchClick raised with no
// arguments. Listeners read positions from the class-wide readings. The events carry only
// what the interface left to the scene: a press on an interface element, its drag and its
// release raise none (the interface sees each frame's pointer first; see Engine::Input).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/ReflectFriend.h"

namespace Kvo {

class KInputSystem : public Engine::Behaviour {
public:
    // The instance made last (none once it is destroyed). The readings below need one.
    static KInputSystem* Instance();

    static Engine::Vector3 MousePosition();
    static Engine::Vector3 MouseMovement();
    // The instance's node is active and the component enabled.
    static bool IsActive();
    static bool IsMouseMoved();
    // An interface element lies under the pointer: in the frame's own pointer position, the
    // answer the interface's events of this frame went by; elsewhere a hit test now.
    static bool IsPointerOverUI();
    static bool IsPointerOverUIObject(Engine::Vector2 touchPos);
    // The vertical wheel movement of this frame while active, else 0.
    static float MouseScroll();
    // More than 20 pixels from where the last press began (the button state is not read).
    static bool MouseDraging();

    // Movement above this many pixels in a frame while held is a drag step.
    static constexpr float DragStepPixels = 5.0f;
    static constexpr float DragDistancePixels = 20.0f;

protected:
    void Awake() override;
    void Update() override;

private:
    static KInputSystem& Current();

    Engine::Vector3 _mousePosition{0, 0, 0};
    Engine::Vector3 _mouseMovement{0, 0, 0};
    Engine::Vector3 _mouseDownPosition{0, 0, 0};
    Engine::Vector3 _prevMouseDownPosition{0, 0, 0};

    static Engine::Ref<KInputSystem> s_instance;
    TAMARISK_REFLECT_FRIEND(KInputSystem);
};

}  // namespace Kvo
