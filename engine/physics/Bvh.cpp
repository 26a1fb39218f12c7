// Surface-area build and bottom-up refit of the box hierarchy.
#include "engine/physics/Bvh.h"

#include <algorithm>

namespace Engine {

namespace {

// Starting from min at +infinity and max at -infinity, the first box sets both corners and later
// ones only widen them.
void Grow(Vector3& min, Vector3& max, const Bounds& b) {
    min = glm::min(min, b.min);
    max = glm::max(max, b.max);
}

}  // namespace

// Fills _items with the box indices and reorders them while splitting, so that each leaf is a
// contiguous run of _items; the boxes themselves stay put. No boxes leave no nodes at all,
// otherwise node 0 is the root. A leafSize of 0 counts as 1.
void Bvh::Build(std::span<const Bounds> boxes, std::uint32_t leafSize) {
    _nodes.clear();
    _items.resize(boxes.size());
    if (boxes.empty()) return;
    std::vector<Vector3> centres(boxes.size());
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        _items[i] = i;
        centres[i] = boxes[i].Center();
    }
    _nodes.reserve(2 * boxes.size() / std::max<std::uint32_t>(1, leafSize) + 1);
    _nodes.emplace_back();
    BuildRange(0, 0, static_cast<std::uint32_t>(boxes.size()), boxes, centres, std::max<std::uint32_t>(1, leafSize), 0);
}

// Sets the bounds of an existing node over _items[first, first + count), then either makes it a
// leaf or reorders that range in two and recurses into both halves. Nodes are addressed by index
// because appending children may move the array.
void Bvh::BuildRange(std::uint32_t node, std::uint32_t first, std::uint32_t count, std::span<const Bounds> boxes,
                     std::vector<Vector3>& centres, std::uint32_t leafSize, int depth) {
    Vector3 min(std::numeric_limits<float>::infinity()), max(-std::numeric_limits<float>::infinity());
    Vector3 cmin = min, cmax = max;
    for (std::uint32_t i = first; i < first + count; ++i) {
        Grow(min, max, boxes[_items[i]]);
        cmin = glm::min(cmin, centres[_items[i]]);
        cmax = glm::max(cmax, centres[_items[i]]);
    }
    _nodes[node].min = min;
    _nodes[node].max = max;
    const Vector3 extent = cmax - cmin;
    // Stacked centres cannot be split further; the traversal stack bounds the depth too.
    if (count <= leafSize || depth >= 60 || (extent.x <= 0 && extent.y <= 0 && extent.z <= 0)) {
        // A count above zero marks a leaf, with firstOrChild pointing into _items; an inner node
        // has count 0, and firstOrChild is then the first of its two children.
        _nodes[node].firstOrChild = first;
        _nodes[node].count = count;
        return;
    }
    // Binned surface-area split: the plane that minimises boxes' area times their count on
    // each side, over 16 bins per axis; the median of the longest axis when no plane helps.
    constexpr int kBins = 16;
    // Half the surface area, which is enough because costs are only compared with each other. The
    // clamp turns the inverted infinite bounds of an empty range into area 0.
    const auto area = [](const Vector3& lo, const Vector3& hi) {
        const Vector3 d = glm::max(hi - lo, Vector3(0.0f));
        return d.x * d.y + d.y * d.z + d.z * d.x;
    };
    float bestCost = std::numeric_limits<float>::infinity();
    int bestAxis = -1, bestBin = 0;
    for (int a = 0; a < 3; ++a) {
        // A flat axis has nothing to separate and would divide by zero in the scale.
        if (extent[a] <= 0) continue;
        Vector3 bmin[kBins], bmax[kBins];
        std::uint32_t bcount[kBins] = {};
        for (int b = 0; b < kBins; ++b) {
            bmin[b] = Vector3(std::numeric_limits<float>::infinity());
            bmax[b] = Vector3(-std::numeric_limits<float>::infinity());
        }
        const float scale = kBins / extent[a];
        for (std::uint32_t i = first; i < first + count; ++i) {
            // The farthest centre lands on 16 and is pulled back into bin 15: with cmin 0 and
            // extent 8 the scale is 2, so centre 3 goes to bin 6 and centre 8 to bin 15.
            const int b = std::min(kBins - 1, static_cast<int>((centres[_items[i]][a] - cmin[a]) * scale));
            ++bcount[b];
            bmin[b] = glm::min(bmin[b], boxes[_items[i]].min);
            bmax[b] = glm::max(bmax[b], boxes[_items[i]].max);
        }
        // Sweep from the right, then from the left, costing each plane between bins.
        float rightArea[kBins];
        std::uint32_t rightCount[kBins];
        Vector3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
        std::uint32_t n = 0;
        for (int b = kBins - 1; b > 0; --b) {
            lo = glm::min(lo, bmin[b]);
            hi = glm::max(hi, bmax[b]);
            n += bcount[b];
            // Covers bins b to 15. Entry 0 stays unset, as the plane after bin b reads entry b +
            // 1.
            rightArea[b] = area(lo, hi);
            rightCount[b] = n;
        }
        lo = Vector3(std::numeric_limits<float>::infinity());
        hi = Vector3(-std::numeric_limits<float>::infinity());
        n = 0;
        for (int b = 0; b < kBins - 1; ++b) {
            lo = glm::min(lo, bmin[b]);
            hi = glm::max(hi, bmax[b]);
            n += bcount[b];
            // A plane with nothing on one side does not split the range.
            if (n == 0 || rightCount[b + 1] == 0) continue;
            const float cost = area(lo, hi) * static_cast<float>(n) + rightArea[b + 1] * static_cast<float>(rightCount[b + 1]);
            if (cost < bestCost) {
                bestCost = cost;
                bestAxis = a;
                bestBin = b;
            }
        }
    }
    std::uint32_t half;
    auto begin = _items.begin() + first;
    // Splits only when that beats testing the whole range as one. Unit cubes spanning x 0 to 1 and
    // 9 to 10 have a joint area of 21, times 2 is 42, against 3 + 3 = 6 when split.
    if (bestAxis >= 0 && bestCost < area(min, max) * static_cast<float>(count)) {
        const float scale = kBins / extent[bestAxis];
        const float cut = cmin[bestAxis];
        const auto middle = std::partition(begin, begin + count, [&](std::uint32_t item) {
            // Must match the binning formula above, or items would fall on another side than the
            // one they were costed on.
            return std::min(kBins - 1, static_cast<int>((centres[item][bestAxis] - cut) * scale)) <= bestBin;
        });
        half = static_cast<std::uint32_t>(middle - begin);
    } else if (count <= 4 * leafSize) {
        // Splitting would not pay: a somewhat larger leaf is cheaper to test.
        _nodes[node].firstOrChild = first;
        _nodes[node].count = count;
        return;
    } else {
        const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
        half = count / 2;
        // Puts the median centre at half with smaller ones before it, without sorting the whole
        // range.
        std::nth_element(begin, begin + half, begin + count,
                         [&](std::uint32_t a, std::uint32_t b) { return centres[a][axis] < centres[b][axis]; });
    }
    // Both children need at least one item; count is at least 2 here, so half of it always leaves
    // some on each side.
    if (half == 0 || half == count) half = count / 2;
    // The pair is appended together before recursing, so the second child is always child + 1 and
    // one index is enough.
    const auto child = static_cast<std::uint32_t>(_nodes.size());
    _nodes.emplace_back();
    _nodes.emplace_back();
    _nodes[node].firstOrChild = child;
    _nodes[node].count = 0;
    BuildRange(child, first, half, boxes, centres, leafSize, depth + 1);
    BuildRange(child + 1, first + half, count - half, boxes, centres, leafSize, depth + 1);
}

// Recomputes bounds only; the tree's shape and _items stay as Build left them. The boxes must
// therefore come in the same number and order as they did for Build. Boxes that have moved far
// apart leave their nodes large and overlapping until the next Build.
void Bvh::Refit(std::span<const Bounds> boxes) {
    // Children always come after their parent, so a backward pass sees children first.
    for (std::size_t k = _nodes.size(); k-- > 0;) {
        Node& n = _nodes[k];
        Vector3 min(std::numeric_limits<float>::infinity()), max(-std::numeric_limits<float>::infinity());
        if (n.count > 0) {
            for (std::uint32_t i = 0; i < n.count; ++i) Grow(min, max, boxes[_items[n.firstOrChild + i]]);
        } else {
            const Node& a = _nodes[n.firstOrChild];
            const Node& b = _nodes[n.firstOrChild + 1];
            min = glm::min(a.min, b.min);
            max = glm::max(a.max, b.max);
        }
        n.min = min;
        n.max = max;
    }
}

}  // namespace Engine
