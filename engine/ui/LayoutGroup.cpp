#include "engine/ui/LayoutGroup.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

namespace {
constexpr int kMaxPreferredDepth = 64;
}

void LayoutGroup::SetDirty() {
    if (auto* rt = GetComponent<RectTransform>()) rt->MarkDirty();
}
void LayoutGroup::OnEnable() { SetDirty(); }
void LayoutGroup::OnDisable() { SetDirty(); }
void ContentSizeFitter::OnEnable() { SetDirty(); }
void ContentSizeFitter::SetDirty() {
    if (auto* rt = GetComponent<RectTransform>()) rt->MarkDirty();
}

std::vector<RectTransform*> LayoutGroup::ActiveChildren(RectTransform& self) const {
    std::vector<RectTransform*> children;
    for (const auto& child : self.GetNode()->Children())
        if (child->ActiveSelf())
            if (auto* rt = child->GetComponent<RectTransform>()) children.push_back(rt);
    return children;
}

Vector2 LayoutGroup::PreferredSizeOf(RectTransform& element, int depth) {
    Vector2 size = element.SizeDelta();
    if (!element.GetRect().Empty()) size = element.GetRect().Size();
    if (depth > kMaxPreferredDepth) return size;
    Node* node = element.GetNode();
    if (auto* group = node->GetComponent<LayoutGroup>(); group && group->Enabled()) return group->PreferredSize(element);
    for (Graphic* g : node->GetComponents<Graphic>()) {
        if (!g->Enabled()) continue;
        const Vector2 p = g->PreferredSize();
        if (p.x >= 0) size.x = p.x;
        if (p.y >= 0) size.y = p.y;
        break;
    }
    return size;
}

void LayoutGroup::Place(RectTransform& child, const Rect& parentRect, Vector2 lowerLeft, Vector2 size) {
    // Anchored at the parent's lower left, so the position is plain parent-space arithmetic.
    child._anchorMin = child._anchorMax = {0, 0};
    child._sizeDelta = size;
    child._anchoredPosition = lowerLeft - parentRect.Min() + size * child._pivot;
}

namespace {
// A child's size on an axis the group does not control is the size it was given.
Vector2 GivenSize(RectTransform& child) {
    if (child.AnchorMin() == child.AnchorMax() || child.GetRect().Empty()) return child.SizeDelta();
    return child.GetRect().Size();
}
}  // namespace

Vector2 HorizontalOrVerticalLayoutGroup::ChildSize(RectTransform& child) const {
    const Vector2 given = GivenSize(child);
    const bool controlWidth = childControlWidth, controlHeight = childControlHeight;
    if (!controlWidth && !controlHeight) return given;
    const Vector2 preferred = PreferredSizeOf(child, 1);
    return {controlWidth ? preferred.x : given.x, controlHeight ? preferred.y : given.y};
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize(RectTransform& self) {
    const int along = _vertical ? 1 : 0, across = 1 - along;
    Vector2 total(0, 0);
    const auto children = ActiveChildren(self);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Vector2 p = ChildSize(*children[i]);
        total[along] += p[along] + (i > 0 ? spacing : 0);
        total[across] = std::max(total[across], p[across]);
    }
    total.x += padding.left + padding.right;
    total.y += padding.top + padding.bottom;
    return total;
}

void HorizontalOrVerticalLayoutGroup::Arrange(RectTransform& self, const Rect& rect) {
    const auto children = ActiveChildren(self);
    if (children.empty()) return;
    const int along = _vertical ? 1 : 0, across = 1 - along;
    const Rect inner{rect.x + padding.left, rect.y + padding.bottom, rect.width - padding.left - padding.right,
                     rect.height - padding.top - padding.bottom};
    const bool controlAcross = _vertical ? childControlWidth : childControlHeight;
    const bool expandAlong = _vertical ? childForceExpandHeight : childForceExpandWidth;
    const bool expandAcross = _vertical ? childForceExpandWidth : childForceExpandHeight;

    std::vector<Vector2> sizes;
    float used = spacing * static_cast<float>(children.size() - 1);
    for (RectTransform* c : children) {
        Vector2 s = ChildSize(*c);
        if (controlAcross || expandAcross) s[across] = inner.Size()[across];
        sizes.push_back(s);
        used += s[along];
    }
    const float room = inner.Size()[along] - used;
    if (expandAlong && room > 0)
        for (Vector2& s : sizes) s[along] += room / static_cast<float>(sizes.size());
    const float leftover = std::max(0.0f, inner.Size()[along] - used - (expandAlong ? room : 0));
    const Vector2 align = AnchorFraction(childAlignment);
    // Rows run left to right; columns run top to bottom.
    float cursor = _vertical ? inner.Max().y - leftover * (1 - align.y) : inner.x + leftover * align.x;
    for (std::size_t i = 0; i < children.size(); ++i) {
        Vector2 lowerLeft;
        const float slack = inner.Size()[across] - sizes[i][across];
        if (_vertical) {
            cursor -= sizes[i].y;
            lowerLeft = {inner.x + slack * align.x, cursor};
            cursor -= spacing;
        } else {
            lowerLeft = {cursor, inner.y + slack * align.y};
            cursor += sizes[i].x + spacing;
        }
        Place(*children[i], rect, lowerLeft, sizes[i]);
    }
}

Vector2Int GridLayoutGroup::Grid(RectTransform& self, std::size_t count, float width) {
    const int n = static_cast<int>(std::max<std::size_t>(count, 1));
    int columns = 1;
    if (constraint != eGridConstraint::Flexible && constraintCount < 1) {
        if (!_warned)
            Log::Error("GridLayoutGroup on '" + self.GetNode()->Path() + "': constraintCount is " + std::to_string(constraintCount) +
                       "; it must be at least 1, so 1 is used");
        _warned = true;
    }
    const int fixed = std::max(constraintCount, 1);
    if (constraint == eGridConstraint::FixedColumnCount) {
        columns = fixed;
    } else if (constraint == eGridConstraint::FixedRowCount) {
        columns = (n + fixed - 1) / fixed;
    } else {
        const float step = cellSize.x + spacing.x;
        columns = step > 0 ? static_cast<int>(std::floor((width - padding.left - padding.right + spacing.x) / step)) : n;
        columns = std::clamp(columns, 1, n);
    }
    columns = std::max(columns, 1);
    return {columns, (n + columns - 1) / columns};
}

Vector2 GridLayoutGroup::PreferredSize(RectTransform& self) {
    const auto children = ActiveChildren(self);
    const Vector2Int g = Grid(self, children.size(), self.GetRect().width);
    if (children.empty()) return {padding.left + padding.right, padding.top + padding.bottom};
    return {padding.left + padding.right + g.x * cellSize.x + (g.x - 1) * spacing.x,
            padding.top + padding.bottom + g.y * cellSize.y + (g.y - 1) * spacing.y};
}

void GridLayoutGroup::Arrange(RectTransform& self, const Rect& rect) {
    const auto children = ActiveChildren(self);
    if (children.empty()) return;
    const Vector2Int g = Grid(self, children.size(), rect.width);
    const int columnsUsed = std::min<int>(g.x, static_cast<int>(children.size()));
    const Vector2 block{columnsUsed * cellSize.x + (columnsUsed - 1) * spacing.x, g.y * cellSize.y + (g.y - 1) * spacing.y};
    const Vector2 align = AnchorFraction(childAlignment);
    const Rect inner{rect.x + padding.left, rect.y + padding.bottom, rect.width - padding.left - padding.right,
                     rect.height - padding.top - padding.bottom};
    const float left = inner.x + (inner.width - block.x) * align.x;
    const float top = inner.Max().y - (inner.height - block.y) * (1 - align.y);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const int col = static_cast<int>(i) % g.x, row = static_cast<int>(i) / g.x;
        const Vector2 lowerLeft{left + col * (cellSize.x + spacing.x), top - (row + 1) * cellSize.y - row * spacing.y};
        Place(*children[i], rect, lowerLeft, cellSize);
    }
}

TAMARISK_REFLECT_CLASS(RectOffset, "Engine.UI.RectOffset") {
    using T = RectOffset;
    type.Field("left", &T::left).Field("right", &T::right).Field("top", &T::top).Field("bottom", &T::bottom);
}
TAMARISK_REFLECT_ENUM(eTextAnchor, "Engine.UI.TextAnchor", UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter,
                      MiddleRight, LowerLeft, LowerCenter, LowerRight);
TAMARISK_REFLECT_ENUM(eGridConstraint, "Engine.UI.GridLayoutGroup.Constraint", Flexible, FixedColumnCount, FixedRowCount);
TAMARISK_REFLECT_ENUM(eFitMode, "Engine.UI.ContentSizeFitter.FitMode", Unconstrained, PreferredSize);

TAMARISK_REFLECT_CLASS(LayoutGroup, "Engine.UI.LayoutGroup") {
    using T = LayoutGroup;
    type.Base<Behaviour>().Field("padding", &T::padding).Field("childAlignment", &T::childAlignment);
}
TAMARISK_REFLECT_CLASS(HorizontalOrVerticalLayoutGroup, "Engine.UI.HorizontalOrVerticalLayoutGroup") {
    using T = HorizontalOrVerticalLayoutGroup;
    type.Base<LayoutGroup>()
        .Field("spacing", &T::spacing)
        .Field("childControlWidth", &T::childControlWidth)
        .Field("childControlHeight", &T::childControlHeight)
        .Field("childForceExpandWidth", &T::childForceExpandWidth)
        .Field("childForceExpandHeight", &T::childForceExpandHeight);
}
TAMARISK_REFLECT_CLASS(HorizontalLayoutGroup, "Engine.UI.HorizontalLayoutGroup") { type.Base<HorizontalOrVerticalLayoutGroup>(); }
TAMARISK_REFLECT_CLASS(VerticalLayoutGroup, "Engine.UI.VerticalLayoutGroup") { type.Base<HorizontalOrVerticalLayoutGroup>(); }
TAMARISK_REFLECT_CLASS(GridLayoutGroup, "Engine.UI.GridLayoutGroup") {
    using T = GridLayoutGroup;
    type.Base<LayoutGroup>()
        .Field("cellSize", &T::cellSize)
        .Field("spacing", &T::spacing)
        .Field("constraint", &T::constraint)
        .Field("constraintCount", &T::constraintCount);
}
TAMARISK_REFLECT_CLASS(ContentSizeFitter, "Engine.UI.ContentSizeFitter") {
    using T = ContentSizeFitter;
    type.Base<Behaviour>().Field("horizontalFit", &T::horizontalFit).Field("verticalFit", &T::verticalFit);
}

}  // namespace Engine::UI
