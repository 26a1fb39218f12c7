// What pointer events carry, and the interfaces a component implements to receive them.
// Events go to the element under the pointer and bubble up to the first node with a
// component that handles that kind of event.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {
class Camera;
class Node;
class Platform;
}  // namespace Engine

namespace Engine::UI {


struct PointerEventData {
    int pointerId = 0;          // 0 is the mouse or the first finger
    int button = 0;             // 0 left, 1 right, 2 middle
    Vector2 position{0, 0};     // screen pixels, origin bottom left
    Vector2 delta{0, 0};        // since the last event of this pointer
    Vector2 pressPosition{0, 0};
    Vector2 scrollDelta{0, 0};
    int clickCount = 0;
    bool dragging = false;
    // Where the pointer went down, what took the press, and what is being dragged.
    Ref<Node> pointerPressRaycast;
    Ref<Node> pointerPress;
    Ref<Node> pointerDrag;
    Ref<Node> pointerEnter;
    // A handler that takes an event sets this to stop it going further up (scroll events).
    bool used = false;
};

struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData&) = 0; };
// The element became or stopped being the selected one (text fields take the keyboard).
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    // False for elements that a press leaves the selection alone (the keys of an on-screen
    // keyboard, which must not take the focus from the text field they type into).
    virtual bool TakesSelection() const { return true; }
};
struct IDeselectHandler { virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };

}  // namespace Engine::UI
