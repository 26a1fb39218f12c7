#include "framework/presentation/KInputSystem.h"

#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/EventSystem.h"
#include "framework/core/KEventHandler.h"
#include "framework/core/KEvents.h"
#include "framework/util/KUtilInterface.h"

#include <cassert>

namespace Kvo {

Engine::Ref<KInputSystem> KInputSystem::s_instance;

KInputSystem* KInputSystem::Instance() { return s_instance.Get(); }

KInputSystem& KInputSystem::Current() {
    KInputSystem* instance = s_instance.Get();
    assert(instance && "KInputSystem readings need a KInputSystem component in the running scene");
    return *instance;
}

Engine::Vector3 KInputSystem::MousePosition() { return Current()._mousePosition; }
Engine::Vector3 KInputSystem::MouseMovement() { return Current()._mouseMovement; }

bool KInputSystem::IsActive() {
    const KInputSystem& self = Current();
    return self.GetNode()->ActiveInHierarchy() && self.Enabled();
}

bool KInputSystem::IsMouseMoved() { return glm::length(Current()._mouseMovement) != 0.0f; }

bool KInputSystem::IsPointerOverUI() {
    const Engine::Vector3 p = Current()._mousePosition;
    // The interface's own answer for the frame's pointer, so that a listener of this frame's
    // touch events and the interface agree (a button that closed its panel on this click
    // still counts as under the pointer).
    return Engine::EventSystem::IsPointerOverInterface({p.x, p.y});
}

bool KInputSystem::IsPointerOverUIObject(Engine::Vector2 touchPos) { return KUtil::IsPointerOverUIObject(touchPos); }

float KInputSystem::MouseScroll() { return IsActive() ? Engine::Input::MouseScrollDelta().y : 0.0f; }

bool KInputSystem::MouseDraging() {
    const KInputSystem& self = Current();
    return glm::distance(self._mouseDownPosition, self._mousePosition) > DragDistancePixels;
}

void KInputSystem::Awake() { s_instance = this; }

void KInputSystem::Update() {
    _mousePosition = Engine::Input::MousePosition();
    _mousePosition.z = 0.0f;

    Engine::Vector2 screen{0, 0};
    if (auto* engine = Engine::Engine::Current()) screen = engine->GetPlatform().DrawableSize();
    // Both edges count as on the screen.
    if (_mousePosition.x < 0 || _mousePosition.y < 0 || _mousePosition.x > screen.x || _mousePosition.y > screen.y) {
        _mouseMovement = {0, 0, 0};
        return;
    }

    // The readings follow every press; the events only those the interface left to the
    // scene (a press on a button, its drag and its release are the interface's).
    if (Engine::Input::GetMouseButtonDown(0)) {
        _mouseDownPosition = _prevMouseDownPosition = _mousePosition;
        if (!Engine::Input::IsPointerTaken()) KEventHandler::ExecuteEvent(KEvents::OnTouchDown);
    }

    _mouseMovement = _mousePosition - _prevMouseDownPosition;
    _prevMouseDownPosition = _mousePosition;

    if (Engine::Input::GetSceneButton() && glm::length(_mouseMovement) > DragStepPixels)
        KEventHandler::ExecuteEvent(KEvents::OnTouchDrag);

    if (Engine::Input::GetSceneButtonUp()) {
        KEventHandler::ExecuteEvent(KEvents::OnTouchUp);
        const Engine::Vector3 d = _mousePosition - _mouseDownPosition;
        if (glm::dot(d, d) < 9.9999994e-11f) KEventHandler::ExecuteEvent(KEvents::OnTouchClick);
    }
}

TAMARISK_REFLECT_CLASS(KInputSystem, "Kvo.KInputSystem") { type.Base<Engine::Behaviour>(); }

}  // namespace Kvo
