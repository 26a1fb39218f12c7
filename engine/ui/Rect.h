// An axis-aligned rectangle in floating-point units (canvas units or screen pixels),
// origin at the bottom left like the rest of the interface.
#pragma once

#include "engine/math/Math.h"

#include <algorithm>

namespace Engine::UI {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    static Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Empty() const { return width <= 0 || height <= 0; }
    // Half-open on the far edges, so neighbouring rectangles never both contain a point.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    Rect Intersect(const Rect& o) const {
        const Vector2 lo = glm::max(Min(), o.Min()), hi = glm::min(Max(), o.Max());
        return MinMax(lo, glm::max(lo, hi));
    }
    bool operator==(const Rect&) const = default;
};

// Nine ways to place content in a rectangle (text, children of a layout group).
enum class eTextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Where the anchor sits as fractions of the rectangle: x 0, 0.5 or 1 from the left, y from the bottom.
inline Vector2 AnchorFraction(eTextAnchor anchor) {
    const int i = static_cast<int>(anchor);
    return {(i % 3) * 0.5f, 1.0f - (i / 3) * 0.5f};
}

}  // namespace Engine::UI
