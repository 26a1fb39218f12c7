// Small helpers the collider shapes share: boxes through matrices, normals to world space.
#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

#include <cmath>

namespace Engine::ShapeMath {

// The world box around a local box carried through m.
inline Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
    const Vector3 centre = Vector3(m * Vector4(local.Center(), 1.0f));
    const Vector3 half = local.Size() * 0.5f;
    const glm::mat3 a(m);
    Vector3 extent;
    for (int row = 0; row < 3; ++row)
        extent[row] = std::fabs(a[0][row]) * half.x + std::fabs(a[1][row]) * half.y + std::fabs(a[2][row]) * half.z;
    return {centre - extent, centre + extent};
}

// A local normal in world space (through the inverse transpose), unit length.
inline Vector3 NormalToWorld(const Matrix4x4& worldToLocal, const Vector3& localNormal) {
    return Math::Normalize(glm::transpose(glm::mat3(worldToLocal)) * localNormal);
}

// Length of one column of m: the world scale along that local axis.
inline float AxisScale(const Matrix4x4& m, int axis) { return glm::length(Vector3(m[axis])); }

}  // namespace Engine::ShapeMath
