// Triangle hierarchy: cleaned triangles stored as a corner and two edges, tested with the
// Moller-Trumbore method from both sides.
#include "engine/physics/TriangleBvh.h"

#include "engine/resources/Mesh.h"

#include <cmath>
#include <map>
#include <mutex>

namespace Engine {

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TriangleBvh::TriangleBvh(std::span<const Vector3> positions, std::span<const std::uint32_t> indices) {
    const std::size_t faces = indices.size() / 3;
    _skipped = indices.size() % 3 ? 1 : 0;  // a trailing part of a triangle
    _triangles.reserve(faces);
    std::vector<Bounds> boxes;
    boxes.reserve(faces);
    for (std::size_t f = 0; f < faces; ++f) {
        const std::uint32_t i0 = indices[3 * f], i1 = indices[3 * f + 1], i2 = indices[3 * f + 2];
        if (i0 >= positions.size() || i1 >= positions.size() || i2 >= positions.size()) {
            ++_skipped;
            continue;
        }
        const Vector3 a = positions[i0], b = positions[i1], c = positions[i2];
        const Vector3 e1 = b - a, e2 = c - a;
        const Vector3 n = glm::cross(e1, e2);
        const float scale = std::max({glm::dot(e1, e1), glm::dot(e2, e2)});
        // Area measured against the edge lengths, so tiny and huge meshes are judged alike.
        if (!Finite(a) || !Finite(b) || !Finite(c) || !(glm::dot(n, n) > 1e-12f * scale * scale)) {
            ++_skipped;
            continue;
        }
        _triangles.push_back({a, e1, e2, static_cast<std::int32_t>(f)});
        boxes.push_back({glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c))});
    }
    _tree.Build(boxes, 4);
    // Leaf order for the triangles themselves, so a leaf reads one run of memory.
    std::vector<Triangle> ordered;
    ordered.reserve(_triangles.size());
    for (std::uint32_t item : _tree.Items()) ordered.push_back(_triangles[item]);
    _triangles.swap(ordered);
    if (!_tree.Empty()) _bounds = {_tree.Nodes()[0].min, _tree.Nodes()[0].max};
    const auto cover = [&](auto& self, std::uint32_t node, int depth) -> void {
        const Bvh::Node& n = _tree.Nodes()[node];
        if (n.count > 0 || depth == 3) {
            _cover.push_back({n.min, n.max});
            return;
        }
        self(self, n.firstOrChild, depth + 1);
        self(self, n.firstOrChild + 1, depth + 1);
    };
    if (!_tree.Empty()) cover(cover, 0, 0);
}

std::shared_ptr<const TriangleBvh> TriangleBvh::ForMesh(const std::shared_ptr<const Mesh>& mesh, bool* built) {
    if (built) *built = false;
    if (!mesh) return nullptr;
    // Weak entries: a hierarchy lives as long as a collider holds it.
    static std::mutex mutex;
    static std::map<const Mesh*, std::weak_ptr<const TriangleBvh>> cache;
    std::lock_guard lock(mutex);
    auto& entry = cache[mesh.get()];
    if (auto bvh = entry.lock(); bvh && bvh->_mesh.lock() == mesh && bvh->_meshVersion == mesh->Version()) return bvh;
    auto bvh = std::make_shared<TriangleBvh>(mesh->positions, mesh->indices);
    bvh->_mesh = mesh;
    bvh->_meshVersion = mesh->Version();
    entry = bvh;
    if (built) *built = true;
    std::erase_if(cache, [](const auto& e) { return e.second.expired(); });
    return bvh;
}

bool TriangleBvh::Intersect(const Vector3& origin, const Vector3& direction, float maxT, float& t, int& triangle,
                            Vector3& normal) const {
    const BvhRay ray(origin, direction);
    // Triangles are stored in leaf order, so the walk reads each leaf's run directly.
    int best = -1;
    // A miss reads as infinity, so the limit must stay below it.
    float bestT = std::fmin(maxT, std::numeric_limits<float>::max());
    if (_tree.Empty()) return false;
    const Bvh::Node* nodes = _tree.Nodes().data();
    ray.WithEnter([&](auto enter) {
        BvhStackEntry stack[64];
        int top = 0;
        std::uint32_t current = 0;
        if (enter(nodes[0].min, nodes[0].max, bestT) > bestT) return;
        for (;;) {
            const Bvh::Node& n = nodes[current];
            if (n.count > 0) {
                for (std::uint32_t i = n.firstOrChild, end = n.firstOrChild + n.count; i < end; ++i) {
                    const Triangle& tri = _triangles[i];
                    const Vector3 p = glm::cross(direction, tri.e2);
                    const float det = glm::dot(tri.e1, p);
                    if (det == 0.0f) continue;
                    const float inv = 1.0f / det;
                    const Vector3 s = origin - tri.v0;
                    const float u = glm::dot(s, p) * inv;
                    // Written so that NaN (from a broken transform) fails every test.
                    if (!(u >= 0.0f && u <= 1.0f)) continue;
                    const Vector3 q = glm::cross(s, tri.e1);
                    const float v = glm::dot(direction, q) * inv;
                    if (!(v >= 0.0f && u + v <= 1.0f)) continue;
                    const float hitT = glm::dot(tri.e2, q) * inv;
                    if (!(hitT >= 0.0f && hitT <= bestT)) continue;
                    if (hitT == bestT && best >= 0 && tri.source > _triangles[static_cast<std::size_t>(best)].source) continue;
                    bestT = hitT;
                    best = static_cast<int>(i);
                }
            } else {
                const std::uint32_t a = n.firstOrChild, b = a + 1;
                const float ta = enter(nodes[a].min, nodes[a].max, bestT);
                const float tb = enter(nodes[b].min, nodes[b].max, bestT);
                const bool hitA = ta <= bestT, hitB = tb <= bestT;
                if (hitA && hitB) {
                    const bool aFirst = ta <= tb;
                    stack[top++] = {aFirst ? b : a, aFirst ? tb : ta};
                    current = aFirst ? a : b;
                    continue;
                }
                if (hitA || hitB) {
                    current = hitA ? a : b;
                    continue;
                }
            }
            bool found = false;
            while (top > 0) {
                const BvhStackEntry& e = stack[--top];
                if (e.distance <= bestT) {
                    current = e.node;
                    found = true;
                    break;
                }
            }
            if (!found) break;
        }
    });
    if (best < 0) return false;
    const Triangle& tri = _triangles[static_cast<std::size_t>(best)];
    t = bestT;
    triangle = tri.source;
    normal = glm::cross(tri.e1, tri.e2);
    return true;
}

}  // namespace Engine
