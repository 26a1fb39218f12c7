// The interface's input: which elements lie under a screen point (canvases from the top,
// elements in reverse drawing order, through masks, CanvasGroups and each graphic's
// raycastTarget), pointer enter, leave, down, up, click and dragging delivered to the element
// under the pointer and bubbling up, the selected element, and whether the pointer is over
// the interface at all. Mouse and touch feed it alike (touches drive the mouse pointer).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"
#include "engine/ui/PointerEvents.h"

#include <vector>

namespace Engine {
class Camera;
class Node;
class Platform;
}  // namespace Engine

namespace Engine::UI {

class Canvas;
class Graphic;

struct RaycastResult {
    Ref<Node> node;
    Ref<Graphic> graphic;
    Canvas* canvas = nullptr;  // valid until the end of the frame
    int sortingOrder = 0;
    int depth = 0;             // index in the canvas's drawing order
    Vector2 screenPosition{0, 0};
};

class EventSystem : public Behaviour {
public:
    // The enabled event system (the last one enabled), or nullptr.
    static EventSystem* Current();

    // Elements under the point, the topmost first.
    static std::vector<RaycastResult> RaycastAll(Vector2 screen);
    // The topmost element under the point, if any (an empty result otherwise).
    static RaycastResult Raycast(Vector2 screen);

    // True when the pointer (the mouse, or the finger with that id) is over an element the
    // hit test sees: game input ignores such taps. -1 asks about the mouse pointer.
    // For the frame's pointer this is the answer the frame's events were delivered by.
    bool IsPointerOverInterface(int pointerId = -1) const;
    // Whether an element lies under the screen point: for the frame's pointer position, the
    // event system's answer of this frame (see Input::IsPointerOverInterface), otherwise a
    // hit test now. The framework's input readings ask this, so both give one answer.
    static bool IsPointerOverInterface(Vector2 screen);

    Node* SelectedNode() const { return _selected.Get(); }
    void SetSelectedNode(Node* node);

    // Pixels a pressed pointer must move before a drag starts (a tap with a shaky finger
    // stays a tap).
    float pixelDragThreshold = 10.0f;

    // Reads this frame's pointer input and delivers the events. Run once per frame, after
    // the input sample and before any update (UISystem::BeginFrame does it); it tells Input
    // what it took, so that only the rest reaches the scene.
    void Process();
    // The same, for a pointer the caller moves (tests and tools): position and button state.
    void ProcessPointer(int pointerId, Vector2 position, bool pressed, bool released, Vector2 scroll = {0, 0});

    // The first node from `start` up that has a component of handler type H, or nullptr.
    template <class H>
    static Node* FindHandler(Node* start);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Pointer {
        int id = 0;
        bool known = false;
        bool pressed = false;
        PointerEventData data;
        std::vector<Ref<Node>> hovered;  // the hovered element and its ancestors
    };
    Pointer& GetPointer(int id);
    void Handle(int pointerId, Vector2 position, bool pressed, bool released, Vector2 scroll, Node* target);
    void UpdateHover(Pointer& p, Node* target);

    std::vector<Pointer> _pointers;
    Ref<Node> _selected;
    int _lastFrame = -1;
};

}  // namespace Engine::UI

namespace Engine {
// The framework's input system asks these by their engine-wide names.
using UI::EventSystem;
using UI::RaycastResult;
}  // namespace Engine
