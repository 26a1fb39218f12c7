#include "engine/ui/RectTransform.h"

#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"

namespace Engine::UI {

void RectTransform::SetAnchorMin(Vector2 v) { _anchorMin = v; MarkDirty(); }
void RectTransform::SetAnchorMax(Vector2 v) { _anchorMax = v; MarkDirty(); }
void RectTransform::SetAnchors(Vector2 min, Vector2 max) { _anchorMin = min; _anchorMax = max; MarkDirty(); }
void RectTransform::SetPivot(Vector2 v) { _pivot = v; MarkDirty(); }
void RectTransform::SetAnchoredPosition(Vector2 v) { _anchoredPosition = v; MarkDirty(); }
void RectTransform::SetSizeDelta(Vector2 v) { _sizeDelta = v; MarkDirty(); }

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - OffsetMin();
    _sizeDelta -= offset;
    _anchoredPosition += offset * (Vector2(1, 1) - _pivot);
    MarkDirty();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - OffsetMax();
    _sizeDelta += offset;
    _anchoredPosition += offset * _pivot;
    MarkDirty();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const RectTransform* parent = ParentRect();
    const float parentSize = parent ? parent->_rect.Size()[axis] : 0.0f;
    _sizeDelta[axis] = size - parentSize * (_anchorMax[axis] - _anchorMin[axis]);
    MarkDirty();
}

void RectTransform::SetLocalScale(Vector3 scale) {
    GetNode()->SetLocalScale(scale);
    MarkDirty();
}

void RectTransform::SetLocalRotation(const Quaternion& rotation) {
    GetNode()->SetLocalRotation(rotation);
    MarkDirty();
}

void RectTransform::SetParent(RectTransform* parent) {
    MarkDirty();
    GetNode()->SetParent(parent ? parent->GetNode() : nullptr, false);
    MarkDirty();
}

std::array<Vector2, 4> RectTransform::ScreenCorners() const {
    const Vector2 lo = _rect.Min(), hi = _rect.Max();
    auto at = [&](float x, float y) { return Vector2(_localToScreen * Vector4(x, y, 0, 1)); };
    return {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
}

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) const {
    // The element's plane is z = 0 of its space; interface matrices are affine in x and y.
    const Matrix4x4& m = _localToScreen;
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    if (std::abs(det) < 1e-12f) return false;
    const float x = screen.x - m[3][0], y = screen.y - m[3][1];
    local = {(d * x - b * y) / det, (-c * x + a * y) / det};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    return ScreenToLocal(screen, local) && _rect.Contains(local);
}

RectTransform* RectTransform::ParentRect() const {
    Node* parent = GetNode() ? GetNode()->Parent() : nullptr;
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    Canvas* found = nullptr;
    // The outermost canvas, unless a nearer one draws on its own (in the world, or sorted).
    for (Node* n = GetNode(); n; n = n->Parent())
        if (Canvas* c = n->GetComponent<Canvas>()) {
            // A world-space canvas is the root of what is below it, wherever it hangs.
            if (c->RenderMode() == eRenderMode::WorldSpace) return c;
            found = c;
            if (c->OverrideSorting()) break;
        }
    return found;
}

void RectTransform::MarkDirty() {
    if (Canvas* canvas = GetCanvas()) canvas->MarkLayoutDirty();
}

TAMARISK_REFLECT_CLASS(RectTransform, "Engine.UI.RectTransform") {
    using T = RectTransform;
    type.Base<Component>()
        .Field("anchorMin", &T::_anchorMin)
        .Field("anchorMax", &T::_anchorMax)
        .Field("pivot", &T::_pivot)
        .Field("anchoredPosition", &T::_anchoredPosition)
        .Field("sizeDelta", &T::_sizeDelta);
}

}  // namespace Engine::UI
