// A mesh collider: the triangles of a mesh asset, or of positions and indices set in code,
// in the node's local space. It is a surface, hit from either side; the normal faces the ray.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/resources/Mesh.h"

#include <cstdint>
#include <memory>
#include <span>

namespace Engine {

class TriangleBvh;

class MeshCollider : public Collider {
public:
    std::shared_ptr<Mesh> SharedMesh;

    // Triangles made in code: a mesh of the collider's own.
    void SetTriangles(std::span<const Vector3> positions, std::span<const std::uint32_t> indices);

protected:
    Bounds Prepare(const Matrix4x4& localToWorld, const Matrix4x4& worldToLocal) override;
    bool Intersect(const Vector3& origin, const Vector3& direction, float maxDistance, ShapeHit& hit) const override;
    bool ShapeFieldsChanged() const override;

private:
    std::shared_ptr<const TriangleBvh> _bvh;
    // The mesh and version the hierarchy was taken for.
    const Mesh* _mesh = nullptr;
    std::uint64_t _meshVersion = 0;
    // False until the first Prepare has taken a mesh (or found none).
    bool _taken = false;
    Matrix4x4 _worldToLocal{1.0f};
};

}  // namespace Engine
