#include "engine/resources/Mesh.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        _bounds = {};
        return;
    }
    Bounds b{positions.front(), positions.front()};
    for (const auto& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    _bounds = b;
}

std::shared_ptr<Mesh> Mesh::MakeCube(float size) {
    auto mesh = std::make_shared<Mesh>();
    const float h = size * 0.5f;
    // One quad per face, so that every face keeps its own normal.
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        const Vector3 u = std::abs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        const Vector3 v = glm::cross(n, u);
        const auto base = static_cast<std::uint32_t>(mesh->positions.size());
        const Vector3 corners[4] = {n - u - v, n + u - v, n + u + v, n - u + v};
        const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            mesh->positions.push_back(corners[i] * h);
            mesh->normals.push_back(n);
            mesh->uvs.push_back(uvs[i]);
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh->indices.push_back(base + i);
    }
    mesh->MarkChanged();
    return mesh;
}

}  // namespace Engine
