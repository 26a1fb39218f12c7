// Mesh casts run in the mesh's own space against its shared triangle hierarchy, so moving
// the node never rebuilds anything.
#include "engine/physics/MeshCollider.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/ShapeMath.h"
#include "engine/physics/TriangleBvh.h"
#include "engine/reflect/Reflect.h"

#include <string>

namespace Engine {

void MeshCollider::SetTriangles(std::span<const Vector3> positions, std::span<const std::uint32_t> indices) {
    auto mesh = std::make_shared<Mesh>();
    mesh->positions.assign(positions.begin(), positions.end());
    mesh->indices.assign(indices.begin(), indices.end());
    mesh->MarkChanged();
    SharedMesh = std::move(mesh);
    MarkShapeChanged();
}

bool MeshCollider::ShapeFieldsChanged() const {
    return SharedMesh.get() != _mesh || (SharedMesh && SharedMesh->Version() != _meshVersion);
}

Bounds MeshCollider::Prepare(const Matrix4x4& localToWorld, const Matrix4x4& worldToLocal) {
    _worldToLocal = worldToLocal;
    if (!_taken || ShapeFieldsChanged()) {
        _taken = true;
        _mesh = SharedMesh.get();
        _meshVersion = SharedMesh ? SharedMesh->Version() : 0;
        bool built = false;
        _bvh = TriangleBvh::ForMesh(SharedMesh, &built);
        const std::string where = GetNode()->Path();
        if (!_bvh) {
            Log::Warning("[MeshCollider] '" + where + "': no mesh; the collider is never hit");
        } else if (built && _bvh->SkippedCount() > 0) {
            // Once per mesh, by the collider that first takes it.
            Log::Warning("[MeshCollider] '" + where + "': skipped " + std::to_string(_bvh->SkippedCount()) + " of " +
                         std::to_string(_bvh->SkippedCount() + _bvh->TriangleCount()) +
                         " triangles (degenerate, not finite or with indices out of range)");
        }
    }
    if (!_bvh || _bvh->TriangleCount() == 0) {
        const Vector3 at = Vector3(localToWorld[3]);
        return {at, at};
    }
    Bounds world = ShapeMath::TransformBounds(localToWorld, _bvh->CoverBoxes().front());
    for (const Bounds& b : _bvh->CoverBoxes()) {
        const Bounds w = ShapeMath::TransformBounds(localToWorld, b);
        world.min = glm::min(world.min, w.min);
        world.max = glm::max(world.max, w.max);
    }
    return world;
}

bool MeshCollider::Intersect(const Vector3& origin, const Vector3& direction, float maxDistance,
                             ShapeHit& hit) const {
    if (!_bvh) return false;
    const Vector3 o = Vector3(_worldToLocal * Vector4(origin, 1.0f));
    const Vector3 d = glm::mat3(_worldToLocal) * direction;
    float t;
    int triangle;
    Vector3 localNormal;
    if (!_bvh->Intersect(o, d, maxDistance, t, triangle, localNormal)) return false;
    Vector3 n = ShapeMath::NormalToWorld(_worldToLocal, localNormal);
    if (glm::dot(n, direction) > 0.0f) n = -n;
    hit.distance = t;
    hit.normal = n;
    hit.triangleIndex = triangle;
    return true;
}

TAMARISK_REFLECT_CLASS(MeshCollider, "Engine.MeshCollider") {
    using T = MeshCollider;
    type.Base<Collider>().Field("SharedMesh", &T::SharedMesh);
}

}  // namespace Engine
