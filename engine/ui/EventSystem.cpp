#include "engine/ui/EventSystem.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Engine::UI {

namespace {
// Enabled event systems in order of enabling; the last is current.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// Calls `call` on every active handler of type H on the node. The list is taken first and
// each handler's liveness checked before its turn, since a handler may destroy others.
template <class H, class F>
void Deliver(Node* node, F&& call) {
    if (!node) return;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : node->Components())
        if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) handlers.emplace_back(c.get());
    for (const Ref<Component>& r : handlers)
        if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) call(*dynamic_cast<H*>(c));
}
}  // namespace

template <class H>
Node* EventSystem::FindHandler(Node* start) {
    for (Node* n = start; n; n = n->Parent())
        for (const auto& c : n->Components())
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return n;
    return nullptr;
}

template Node* EventSystem::FindHandler<IPointerEnterHandler>(Node*);
template Node* EventSystem::FindHandler<IPointerExitHandler>(Node*);
template Node* EventSystem::FindHandler<IPointerDownHandler>(Node*);
template Node* EventSystem::FindHandler<IPointerUpHandler>(Node*);
template Node* EventSystem::FindHandler<IPointerClickHandler>(Node*);
template Node* EventSystem::FindHandler<IBeginDragHandler>(Node*);
template Node* EventSystem::FindHandler<IDragHandler>(Node*);
template Node* EventSystem::FindHandler<IEndDragHandler>(Node*);
template Node* EventSystem::FindHandler<IScrollHandler>(Node*);
template Node* EventSystem::FindHandler<ISelectHandler>(Node*);

EventSystem* EventSystem::Current() { return Systems().empty() ? nullptr : Systems().back(); }

void EventSystem::OnEnable() { Systems().push_back(this); }

void EventSystem::OnDisable() {
    std::erase(Systems(), this);
    // Leaving elements hear that the pointer left; a pressed one never gets its click.
    for (Pointer& p : _pointers) UpdateHover(p, nullptr);
    _pointers.clear();
    SetSelectedNode(nullptr);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) {
    std::vector<RaycastResult> hits;
    auto canvases = Canvas::AllCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        const auto& elements = canvas->Elements();
        for (std::size_t i = elements.size(); i-- > 0;) {
            const CanvasElement& e = elements[i];
            Graphic* g = e.graphic.Get();
            RectTransform* rt = e.rect.Get();
            if (!g || !rt || !g->IsActiveAndEnabled() || !g->RaycastTarget() || !e.blocksRaycasts) continue;
            if (e.clipped && !e.clip.Contains(screen)) continue;
            Vector2 local;
            if (!rt->ScreenToLocal(screen, local) || !g->HitTest(local, rt->GetRect())) continue;
            hits.push_back({g->GetNode(), g, canvas, canvas->SortingOrder(), static_cast<int>(i), screen});
        }
    }
    return hits;
}

RaycastResult EventSystem::Raycast(Vector2 screen) {
    auto hits = RaycastAll(screen);
    return hits.empty() ? RaycastResult{} : hits.front();
}

bool EventSystem::IsPointerOverInterface(int pointerId) const {
    const int id = pointerId < 0 ? 0 : pointerId;
    Vector2 position = Vector2(Input::MousePosition());
    for (const Pointer& p : _pointers)
        if (p.id == id && p.known) position = p.data.position;
    return IsPointerOverInterface(position);
}

bool EventSystem::IsPointerOverInterface(Vector2 screen) {
    // The frame's pointer has the answer the events were delivered by, even when a handler
    // has since closed the element it was over.
    if (Input::InterfaceAnsweredThisFrame() && screen == Vector2(Input::MousePosition())) return Input::IsPointerOverInterface();
    return Raycast(screen).node.Get() != nullptr;
}

void EventSystem::SetSelectedNode(Node* node) {
    if (_selected.Get() == node) return;
    Node* previous = _selected.Get();
    _selected = node;
    Deliver<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
    Deliver<ISelectHandler>(node, [](ISelectHandler& h) { h.OnSelect(); });
}

EventSystem::Pointer& EventSystem::GetPointer(int id) {
    for (Pointer& p : _pointers)
        if (p.id == id) return p;
    // Event data is handed to handlers by reference: the list must not move under them.
    if (_pointers.capacity() < 8) _pointers.reserve(8);
    Pointer& p = _pointers.emplace_back();
    p.id = id;
    p.data.pointerId = id;
    return p;
}

void EventSystem::UpdateHover(Pointer& p, Node* target) {
    std::vector<Ref<Node>> chain;
    for (Node* n = target; n; n = n->Parent()) chain.emplace_back(n);
    auto contains = [](const std::vector<Ref<Node>>& list, Node* n) {
        return std::any_of(list.begin(), list.end(), [n](const Ref<Node>& r) { return r.Get() == n; });
    };
    const std::vector<Ref<Node>> old = std::move(p.hovered);
    p.hovered = chain;
    p.data.pointerEnter = target;
    for (const Ref<Node>& r : old)
        if (Node* n = r.Get(); n && !contains(chain, n))
            Deliver<IPointerExitHandler>(n, [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (Node* n = it->Get(); n && !contains(old, n))
            Deliver<IPointerEnterHandler>(n, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
}

void EventSystem::Process() {
    if (_lastFrame == Time::FrameCount()) return;
    _lastFrame = Time::FrameCount();
    // The interface has the first look at the frame's pointer: what lies under it is said
    // before any handler runs, and a press on an element is taken from the scene.
    const Vector2 position = Vector2(Input::MousePosition());
    const bool pressed = Input::GetMouseButtonDown(0);
    Node* target = Raycast(position).node.Get();
    Input::ReportInterfacePointer(target != nullptr);
    if (pressed) Input::TakePointerPress(target != nullptr);
    Handle(0, position, pressed, Input::GetMouseButtonUp(0), Input::MouseScrollDelta(), target);
}

void EventSystem::ProcessPointer(int pointerId, Vector2 position, bool pressed, bool released, Vector2 scroll) {
    Handle(pointerId, position, pressed, released, scroll, Raycast(position).node.Get());
}

void EventSystem::Handle(int pointerId, Vector2 position, bool pressed, bool released, Vector2 scroll, Node* target) {
    // Handlers may disable this system; the pointer is looked up again after each call.
    const Ref<Component> self(this);
    Pointer& first = GetPointer(pointerId);
    PointerEventData& d = first.data;
    d.delta = first.known ? position - d.position : Vector2(0, 0);
    d.position = position;
    d.scrollDelta = scroll;
    first.known = true;
    UpdateHover(first, target);
    if (!self) return;
    Pointer& p = GetPointer(pointerId);

    if (pressed) {
        d.pressPosition = position;
        d.pointerPressRaycast = target;
        d.dragging = false;
        d.used = false;
        d.clickCount = 1;
        Node* down = FindHandler<IPointerDownHandler>(target);
        Node* click = FindHandler<IPointerClickHandler>(target);
        d.pointerPress = down ? down : click;
        d.pointerDrag = FindHandler<IDragHandler>(target);
        p.pressed = true;
        Node* selectable = FindHandler<ISelectHandler>(target);
        bool takes = true;
        if (selectable)
            for (const auto& c : selectable->Components())
                if (auto* h = dynamic_cast<ISelectHandler*>(c.get()); h && c->IsActiveAndEnabled()) takes = takes && h->TakesSelection();
        if (takes) SetSelectedNode(selectable);
        Deliver<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    } else if (p.pressed && d.pointerDrag) {
        if (!d.dragging && glm::length(position - d.pressPosition) >= pixelDragThreshold) {
            d.dragging = true;
            Deliver<IBeginDragHandler>(d.pointerDrag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            // A drag taken by something else (the scroll list around a button) cancels the press.
            if (d.pointerPress.Get() != d.pointerDrag.Get()) {
                Deliver<IPointerUpHandler>(FindHandler<IPointerUpHandler>(d.pointerPressRaycast.Get()),
                                           [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                d.pointerPress = nullptr;
            }
        }
        if (d.dragging && d.delta != Vector2(0, 0))
            Deliver<IDragHandler>(d.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
    }
    if (!self) return;

    if (released && p.pressed) {
        Node* pressNode = d.pointerPress.Get();
        if (pressNode)
            Deliver<IPointerUpHandler>(FindHandler<IPointerUpHandler>(d.pointerPressRaycast.Get()),
                                       [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        Node* clickNow = FindHandler<IPointerClickHandler>(target);
        if (pressNode && clickNow && clickNow == FindHandler<IPointerClickHandler>(d.pointerPressRaycast.Get()))
            Deliver<IPointerClickHandler>(clickNow, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        if (d.dragging)
            Deliver<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        if (!self) return;
        d.dragging = false;
        d.pointerPress = nullptr;
        d.pointerDrag = nullptr;
        p.pressed = false;
    }

    if (scroll != Vector2(0, 0))
        if (Node* n = FindHandler<IScrollHandler>(target))
            Deliver<IScrollHandler>(n, [&](IScrollHandler& h) { h.OnScroll(d); });
}

TAMARISK_REFLECT_CLASS(EventSystem, "Engine.UI.EventSystem") {
    using T = EventSystem;
    type.Base<Behaviour>().Field("pixelDragThreshold", &T::pixelDragThreshold);
}

}  // namespace Engine::UI
