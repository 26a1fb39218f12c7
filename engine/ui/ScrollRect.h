// A scroll view: content larger than its viewport moved by dragging (with inertia after the
// release) and by the wheel, horizontally, vertically or both, kept inside the viewport by
// clamping or by elastic edges that pull it back. Content smaller than the view stays at the
// top left. The viewport usually carries a RectMask.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI {

class RectTransform;

enum class eMovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IScrollHandler {
public:
    Ref<RectTransform> content;
    // The visible area; the scroll view's own rectangle when unset.
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    eMovementType movementType = eMovementType::Elastic;
    // Seconds the elastic edge takes to pull the content back (about).
    float elasticity = 0.1f;
    bool inertia = true;
    // Velocity kept after one second of coasting.
    float decelerationRate = 0.135f;
    // Canvas units per wheel step.
    float scrollSensitivity = 50.0f;
    UIEventOf<Vector2> onValueChanged;

    ScrollRect() { onValueChanged.SetOwner(this, "onValueChanged"); }

    Vector2 Velocity() const { return _velocity; }
    void StopMovement() { _velocity = {0, 0}; }
    // 0 at the bottom (left), 1 at the top (right); 1 when the content fits the view.
    float VerticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float t);
    float HorizontalNormalizedPosition();

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

protected:
    void LateUpdate() override;

private:
    TAMARISK_REFLECT_FRIEND(ScrollRect);
    RectTransform* View();
    // The content's and the view's rectangles in the view's space, laid out now.
    bool Bounds(Rect& contentRect, Rect& viewRect);
    // What must be added to the content's position so that, moved by delta, it sits inside.
    Vector2 CalculateOffset(Vector2 delta);
    void SetContentPosition(Vector2 position);
    bool LocalPointer(Vector2 screen, Vector2& local);

    bool _dragging = false;
    Vector2 _pointerStart{0, 0}, _contentStart{0, 0};
    Vector2 _velocity{0, 0}, _previousPosition{0, 0};
};

}  // namespace Engine::UI
