// The rectangle of an interface element: anchors in its parent's rectangle, a pivot, a
// position and size relative to the anchors. A component on the element's node: the layout
// writes the node's local position (the pivot's place in the parent's rectangle), and the
// node's own local rotation and scale turn and scale the rectangle about its pivot. Screen
// placement comes from the chain of rectangles up to the canvas, never from the node's world
// matrix, so a canvas can sit anywhere in a scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFriend.h"
#include "engine/ui/Rect.h"

#include <array>

namespace Engine::UI {

class Canvas;

class RectTransform : public Component {
public:
    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    Vector2 Pivot() const { return _pivot; }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // Edges relative to the anchors: offsetMin is the lower-left corner's, offsetMax the
    // upper-right's.
    Vector2 OffsetMin() const { return _anchoredPosition - _sizeDelta * _pivot; }
    Vector2 OffsetMax() const { return _anchoredPosition + _sizeDelta * (Vector2(1, 1) - _pivot); }
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Size along one axis with the anchors kept (0 is x, 1 is y).
    void SetSizeWithCurrentAnchors(int axis, float size);
    // The node's local scale, through here so the canvas learns of the change.
    void SetLocalScale(Vector3 scale);
    void SetLocalRotation(const Quaternion& rotation);
    // Moves the node under another element; the layout is marked changed on both sides.
    void SetParent(RectTransform* parent);

    // Results of the last layout of the canvas (Canvas::UpdateLayout brings them up to date):
    // the rectangle in the element's own space (its pivot at the origin), and the matrix from
    // that space to screen pixels.
    const Rect& GetRect() const { return _rect; }
    const Matrix4x4& LocalToScreen() const { return _localToScreen; }
    // Lower left, upper left, upper right, lower right, in screen pixels.
    std::array<Vector2, 4> ScreenCorners() const;
    // The screen point in the element's own space; false when the element is seen edge on.
    bool ScreenToLocal(Vector2 screen, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screen) const;

    // The rectangle the parent's layout gives this element, and its own parent's.
    RectTransform* ParentRect() const;
    // The nearest canvas above (or on) this node.
    Canvas* GetCanvas() const;
    // Tells the canvas that something changed, so it lays out and draws again.
    void MarkDirty();

protected:
    void OnEnable() override { MarkDirty(); }
    void OnDisable() override { MarkDirty(); }

private:
    TAMARISK_REFLECT_FRIEND(RectTransform);
    friend class Canvas;
    friend class LayoutGroup;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{0, 0};
    Vector2 _sizeDelta{100, 100};

    Rect _rect;
    Matrix4x4 _localToScreen{1.0f};
};

}  // namespace Engine::UI
