// Layout groups place the children of their node: in a row, in a column or in a grid, with
// padding, spacing and an alignment of the whole block. ContentSizeFitter sizes its own
// element to what its content prefers (a list that grows with its rows, a label with its
// text). Both run inside the canvas's layout, parents before children.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFriend.h"
#include "engine/ui/Rect.h"

namespace Engine::UI {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const RectOffset&) const = default;
};

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    eTextAnchor childAlignment = eTextAnchor::UpperLeft;

    // Fields set in code take effect at the next layout after this call.
    void SetDirty();

    // The size the group needs for its children, padding included.
    virtual Vector2 PreferredSize(RectTransform& self) = 0;
    // Places the active children inside the rectangle (the group's own, in its own space).
    virtual void Arrange(RectTransform& self, const Rect& rect) = 0;

    // What an element prefers: its layout group's need, its graphic's content, or else its
    // current size.
    static Vector2 PreferredSizeOf(RectTransform& element, int depth = 0);
    // Puts the child's rectangle at lowerLeft with that size, in the parent's own space.
    static void Place(RectTransform& child, const Rect& parentRect, Vector2 lowerLeft, Vector2 size);

protected:
    void OnEnable() override;
    void OnDisable() override;
    std::vector<RectTransform*> ActiveChildren(RectTransform& self) const;
};

// Children side by side (horizontal) or stacked from the top (vertical).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    // The group sets the children's width (height) from what they prefer; in a column a
    // controlled width (in a row a controlled height) is the group's own.
    bool childControlWidth = false;
    bool childControlHeight = false;
    // Children share the room that is left along the line.
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    Vector2 PreferredSize(RectTransform& self) override;
    void Arrange(RectTransform& self, const Rect& rect) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}
    // What the child prefers on the axes the group controls, its own size on the others.
    Vector2 ChildSize(RectTransform& child) const;

private:
    bool _vertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

enum class eGridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Cells of one size, filled row by row from the upper left.
class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    eGridConstraint constraint = eGridConstraint::Flexible;
    int constraintCount = 2;

    Vector2 PreferredSize(RectTransform& self) override;
    void Arrange(RectTransform& self, const Rect& rect) override;

private:
    // Columns and rows for that many children in that width; never zero, never a division by zero.
    Vector2Int Grid(RectTransform& self, std::size_t count, float width);
    bool _warned = false;
};

enum class eFitMode { Unconstrained, PreferredSize };

class ContentSizeFitter : public Behaviour {
public:
    eFitMode horizontalFit = eFitMode::Unconstrained;
    eFitMode verticalFit = eFitMode::Unconstrained;
    void SetDirty();

protected:
    void OnEnable() override;
};

}  // namespace Engine::UI
