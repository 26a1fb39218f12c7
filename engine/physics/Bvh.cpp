// Median-split build and bottom-up refit of the box hierarchy.
#include "engine/physics/Bvh.h"

#include <algorithm>

namespace Engine {

namespace {

void Grow(Vector3& min, Vector3& max, const Bounds& b) {
    min = glm::min(min, b.min);
    max = glm::max(max, b.max);
}

}  // namespace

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
        _nodes[node].firstOrChild = first;
        _nodes[node].count = count;
        return;
    }
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    const std::uint32_t half = count / 2;
    auto begin = _items.begin() + first;
    std::nth_element(begin, begin + half, begin + count,
                     [&](std::uint32_t a, std::uint32_t b) { return centres[a][axis] < centres[b][axis]; });
    const auto child = static_cast<std::uint32_t>(_nodes.size());
    _nodes.emplace_back();
    _nodes.emplace_back();
    _nodes[node].firstOrChild = child;
    _nodes[node].count = 0;
    BuildRange(child, first, half, boxes, centres, leafSize, depth + 1);
    BuildRange(child + 1, first + half, count - half, boxes, centres, leafSize, depth + 1);
}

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
