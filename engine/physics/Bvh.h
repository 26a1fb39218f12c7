// A bounding-volume hierarchy over boxes, split where the boxes' surface area says a ray
// tests least: the mesh colliders' triangles and the scene's colliders both sit in one. Built once, refit
// in place when the boxes move without changing the set.
#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace Engine {

// A ray prepared for slab tests against many boxes.
struct BvhRay {
    Vector3 origin;
    Vector3 direction;
    Vector3 inverse;

    BvhRay(const Vector3& o, const Vector3& d)
        : origin(o), direction(d), inverse(1.0f / d.x, 1.0f / d.y, 1.0f / d.z) {
        const bool finite = std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z) && std::isfinite(inverse.x) &&
                            std::isfinite(inverse.y) && std::isfinite(inverse.z);
        _octant = finite ? (inverse.x < 0 ? 1 : 0) | (inverse.y < 0 ? 2 : 0) | (inverse.z < 0 ? 4 : 0) : -1;
    }

    // Calls f with the box test suited to this ray, a callable (min, max, maxT) -> Enter's
    // result. A finite ray gets one compiled for the signs of its direction.
    template <class F>
    decltype(auto) WithEnter(F&& f) const {
        switch (_octant) {
        case 0: return f([this](const Vector3& a, const Vector3& b, float m) { return EnterSorted<false, false, false>(a, b, m); });
        case 1: return f([this](const Vector3& a, const Vector3& b, float m) { return EnterSorted<true, false, false>(a, b, m); });
        case 2: return f([this](const Vector3& a, const Vector3& b, float m) { return EnterSorted<false, true, false>(a, b, m); });
        case 3: return f([this](const Vector3& a, const Vector3& b, float m) { return EnterSorted<true, true, false>(a, b, m); });
        case 4: return f([this](const Vector3& a, const Vector3& b, float m) { return EnterSorted<false, false, true>(a, b, m); });
        case 5: return f([this](const Vector3& a, const Vector3& b, float m) { return EnterSorted<true, false, true>(a, b, m); });
        case 6: return f([this](const Vector3& a, const Vector3& b, float m) { return EnterSorted<false, true, true>(a, b, m); });
        case 7: return f([this](const Vector3& a, const Vector3& b, float m) { return EnterSorted<true, true, true>(a, b, m); });
        default: return f([this](const Vector3& a, const Vector3& b, float m) { return Enter(a, b, m); });
        }
    }

    // Entry distance into the box, or infinity when the ray misses it before maxT (which must
    // be finite, or every box would count as entered). Plain
    // comparisons rather than std::fmin: they compile to single instructions.
    float Enter(const Vector3& min, const Vector3& max, float maxT) const {
        const float tx1 = (min.x - origin.x) * inverse.x, tx2 = (max.x - origin.x) * inverse.x;
        float tmin = Min(tx1, tx2), tmax = Max(tx1, tx2);
        const float ty1 = (min.y - origin.y) * inverse.y, ty2 = (max.y - origin.y) * inverse.y;
        tmin = Max(tmin, Min(ty1, ty2));
        tmax = Min(tmax, Max(ty1, ty2));
        const float tz1 = (min.z - origin.z) * inverse.z, tz2 = (max.z - origin.z) * inverse.z;
        tmin = Max(tmin, Min(tz1, tz2));
        tmax = Min(tmax, Max(tz1, tz2));
        if (tmax < Max(tmin, 0.0f) || tmin > maxT) return std::numeric_limits<float>::infinity();
        return tmin;
    }

private:
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }

    // Enter for a finite origin and inverse with the given signs (true: negative). No slab
    // distance is NaN then, so for a box with min <= max (every box the hierarchies hold)
    // the signs alone say which plane of each pair comes first: the same values as Enter,
    // without sorting each pair.
    template <bool NegX, bool NegY, bool NegZ>
    float EnterSorted(const Vector3& min, const Vector3& max, float maxT) const {
        float tmin = ((NegX ? max.x : min.x) - origin.x) * inverse.x;
        float tmax = ((NegX ? min.x : max.x) - origin.x) * inverse.x;
        tmin = Max(tmin, ((NegY ? max.y : min.y) - origin.y) * inverse.y);
        tmax = Min(tmax, ((NegY ? min.y : max.y) - origin.y) * inverse.y);
        tmin = Max(tmin, ((NegZ ? max.z : min.z) - origin.z) * inverse.z);
        tmax = Min(tmax, ((NegZ ? min.z : max.z) - origin.z) * inverse.z);
        if (tmax < Max(tmin, 0.0f) || tmin > maxT) return std::numeric_limits<float>::infinity();
        return tmin;
    }

    // Bit k set when the inverse's component k is negative; -1 for a ray with a non-finite
    // origin or inverse, which takes the general test.
    int _octant = -1;
};

// A node waiting on a traversal stack with the ray's entry distance into its box. The entry
// does not depend on the limit, so comparing it with the limit on popping decides exactly as
// testing the box again would.
struct BvhStackEntry {
    std::uint32_t node;
    float distance;
};

class Bvh {
public:
    struct Node {
        Vector3 min;
        // Internal nodes: index of the first child (the second follows it). Leaves: first item.
        std::uint32_t firstOrChild = 0;
        Vector3 max;
        // Items in a leaf; 0 for an internal node.
        std::uint32_t count = 0;
    };

    // Builds over the boxes; items per leaf at most leafSize.
    void Build(std::span<const Bounds> boxes, std::uint32_t leafSize = 4);
    // Recomputes every node's box from the items' new boxes (same count, same order as Build).
    void Refit(std::span<const Bounds> boxes);
    void Clear() { _nodes.clear(); _items.clear(); }

    bool Empty() const { return _nodes.empty(); }
    const std::vector<Node>& Nodes() const { return _nodes; }
    // Item indices in leaf order: a leaf holds _items[first .. first + count).
    const std::vector<std::uint32_t>& Items() const { return _items; }

    // Visits the leaves the ray enters, nearest box first. visit(item, maxT) tests one item and
    // returns the distance limit from then on (maxT to keep it, a hit's distance to shrink it).
    template <class Visit>
    float Traverse(const BvhRay& ray, float maxT, Visit&& visit) const {
        return ray.WithEnter([&](auto enter) { return Traverse(enter, maxT, visit); });
    }

    // The same walk with a box test that BvhRay::WithEnter gave, for a visitor that tests
    // its items' boxes with it too.
    template <class EnterBox, class Visit>
    float Traverse(const EnterBox& enter, float maxT, Visit&& visit) const {
        if (_nodes.empty()) return maxT;
        // A miss reads as infinity, so the limit must stay below it.
        maxT = std::fmin(maxT, std::numeric_limits<float>::max());
        return Walk(enter, maxT, visit);
    }

private:
    template <class EnterBox, class Visit>
    float Walk(const EnterBox& enter, float maxT, Visit& visit) const {
        BvhStackEntry stack[64];
        int top = 0;
        if (enter(_nodes[0].min, _nodes[0].max, maxT) > maxT) return maxT;
        std::uint32_t current = 0;
        for (;;) {
            const Node& n = _nodes[current];
            if (n.count > 0) {
                for (std::uint32_t i = 0; i < n.count; ++i) maxT = visit(_items[n.firstOrChild + i], maxT);
            } else {
                const std::uint32_t a = n.firstOrChild, b = a + 1;
                float ta = enter(_nodes[a].min, _nodes[a].max, maxT);
                float tb = enter(_nodes[b].min, _nodes[b].max, maxT);
                const bool hitA = ta <= maxT, hitB = tb <= maxT;
                if (hitA && hitB) {
                    const bool aFirst = ta <= tb;
                    // The build stops splitting 60 levels down, so 64 entries suffice.
                    stack[top++] = {aFirst ? b : a, aFirst ? tb : ta};
                    current = aFirst ? a : b;
                    continue;
                }
                if (hitA || hitB) {
                    current = hitA ? a : b;
                    continue;
                }
            }
            // Pop, skipping boxes that a closer hit has ruled out since they were pushed.
            for (;;) {
                if (top == 0) return maxT;
                const BvhStackEntry& e = stack[--top];
                if (e.distance <= maxT) {
                    current = e.node;
                    break;
                }
            }
        }
    }

    void BuildRange(std::uint32_t node, std::uint32_t first, std::uint32_t count, std::span<const Bounds> boxes,
                    std::vector<Vector3>& centres, std::uint32_t leafSize, int depth);

    std::vector<Node> _nodes;
    std::vector<std::uint32_t> _items;
};

}  // namespace Engine
