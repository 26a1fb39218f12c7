#include "engine/ui/ScrollRect.h"

#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace Engine::UI {

namespace {
// How far an over-stretched content moves for a pointer moving `overStretching`: less and
// less the further it goes, never more than the view.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime, x = omega * dt;
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}
}  // namespace

RectTransform* ScrollRect::View() { return viewport ? viewport.Get() : GetComponent<RectTransform>(); }

bool ScrollRect::Bounds(Rect& contentRect, Rect& viewRect) {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return false;
    if (Canvas* canvas = v->GetCanvas()) canvas->UpdateLayout();
    viewRect = v->GetRect();
    // The content's corners taken into the view's space through the screen.
    const auto corners = c->ScreenCorners();
    Vector2 lo(1e30f), hi(-1e30f);
    for (const Vector2& s : corners) {
        Vector2 local;
        if (!v->ScreenToLocal(s, local)) return false;
        lo = glm::min(lo, local);
        hi = glm::max(hi, local);
    }
    contentRect = Rect::MinMax(lo, hi);
    return true;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) {
    Vector2 offset(0, 0);
    if (movementType == eMovementType::Unrestricted) return offset;
    Rect c, v;
    if (!Bounds(c, v)) return offset;
    // Content positions are in the content parent's units; the view's space is assumed to
    // share them (content sits directly in the viewport, unscaled), as scroll views are built.
    const Vector2 lo = c.Min() + delta, hi = c.Max() + delta;
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        if (c.Size()[axis] <= v.Size()[axis]) {
            // Smaller than the view: kept at the left, or at the top.
            offset[axis] = axis == 0 ? v.Min().x - lo.x : v.Max().y - hi.y;
        } else if (lo[axis] > v.Min()[axis]) {
            offset[axis] = v.Min()[axis] - lo[axis];
        } else if (hi[axis] < v.Max()[axis]) {
            offset[axis] = v.Max()[axis] - hi[axis];
        }
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) position.x = c->AnchoredPosition().x;
    if (!vertical) position.y = c->AnchoredPosition().y;
    if (position == c->AnchoredPosition()) return;
    c->SetAnchoredPosition(position);
    onValueChanged.Invoke(Vector2(HorizontalNormalizedPosition(), VerticalNormalizedPosition()));
}

bool ScrollRect::LocalPointer(Vector2 screen, Vector2& local) {
    RectTransform* v = View();
    if (!v) return false;
    if (Canvas* canvas = v->GetCanvas()) canvas->UpdateLayout();
    return v->ScreenToLocal(screen, local);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (data.button != 0 || !IsActiveAndEnabled() || !content) return;
    if (!LocalPointer(data.pressPosition, _pointerStart)) return;
    _contentStart = content->AnchoredPosition();
    _dragging = true;
    _velocity = {0, 0};
    OnDrag(data);
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!_dragging || !content) return;
    Vector2 local;
    if (!LocalPointer(data.position, local)) return;
    Vector2 position = _contentStart + (local - _pointerStart);
    const Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
    position += offset;
    if (movementType == eMovementType::Elastic) {
        Rect c, v;
        if (Bounds(c, v))
            for (int axis = 0; axis < 2; ++axis)
                if (offset[axis] != 0) position[axis] -= RubberDelta(offset[axis], v.Size()[axis]);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
    if (data.button == 0) _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!IsActiveAndEnabled() || !content) return;
    Vector2 delta = data.scrollDelta;
    delta.y *= -1;  // the wheel turned up shows what is above
    if (vertical && !horizontal) {
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content->AnchoredPosition() + delta * scrollSensitivity;
    if (movementType == eMovementType::Clamped || movementType == eMovementType::Elastic)
        position += CalculateOffset(position - content->AnchoredPosition());
    SetContentPosition(position);
    _velocity = {0, 0};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    const float dt = Time::UnscaledDeltaTime();
    const Vector2 offset = CalculateOffset({0, 0});
    if (!_dragging && dt > 0 && (offset != Vector2(0, 0) || _velocity != Vector2(0, 0))) {
        Vector2 position = c->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == eMovementType::Elastic && offset[axis] != 0) {
                float speed = _velocity[axis];
                position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
                if (std::abs(speed) < 1) speed = 0;
                _velocity[axis] = speed;
            } else if (inertia) {
                _velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(_velocity[axis]) < 1) _velocity[axis] = 0;
                position[axis] += _velocity[axis] * dt;
            } else {
                _velocity[axis] = 0;
            }
        }
        if (movementType == eMovementType::Clamped) {
            const Vector2 clamp = CalculateOffset(position - c->AnchoredPosition());
            position += clamp;
            for (int axis = 0; axis < 2; ++axis)
                if (clamp[axis] != 0) _velocity[axis] = 0;
        }
        SetContentPosition(position);
    }
    if (_dragging && inertia && dt > 0) {
        const Vector2 v = (c->AnchoredPosition() - _previousPosition) / dt;
        _velocity = glm::mix(_velocity, v, std::min(1.0f, dt * 10));
    }
    _previousPosition = c->AnchoredPosition();
}

float ScrollRect::VerticalNormalizedPosition() {
    Rect c, v;
    if (!Bounds(c, v) || c.height <= v.height) return 1;
    return std::clamp((v.y - c.y) / (c.height - v.height), 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float t) {
    Rect c, v;
    if (!Bounds(c, v) || c.height <= v.height || !content) return;
    const float targetY = v.y - std::clamp(t, 0.0f, 1.0f) * (c.height - v.height);
    SetContentPosition(content->AnchoredPosition() + Vector2(0, targetY - c.y));
    _velocity = {0, 0};
}

float ScrollRect::HorizontalNormalizedPosition() {
    Rect c, v;
    if (!Bounds(c, v) || c.width <= v.width) return 0;
    return std::clamp((v.x - c.x) / (c.width - v.width), 0.0f, 1.0f);
}

TAMARISK_REFLECT_ENUM(eMovementType, "Engine.UI.ScrollRect.MovementType", Unrestricted, Elastic, Clamped);

TAMARISK_REFLECT_CLASS(ScrollRect, "Engine.UI.ScrollRect") {
    using T = ScrollRect;
    type.Base<Behaviour>()
        .Field("content", &T::content)
        .Field("viewport", &T::viewport)
        .Field("horizontal", &T::horizontal)
        .Field("vertical", &T::vertical)
        .Field("movementType", &T::movementType)
        .Field("elasticity", &T::elasticity)
        .Field("inertia", &T::inertia)
        .Field("decelerationRate", &T::decelerationRate)
        .Field("scrollSensitivity", &T::scrollSensitivity)
        .Field("onValueChanged", &T::onValueChanged);
}

}  // namespace Engine::UI
