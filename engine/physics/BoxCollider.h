// A box collider: a box of Size around Center in the node's local space.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
public:
    Vector3 Center{0, 0, 0};
    // Full edge lengths in local units; negative lengths count as positive.
    Vector3 Size{1, 1, 1};

protected:
    Bounds Prepare(const Matrix4x4& localToWorld, const Matrix4x4& worldToLocal) override;
    bool Intersect(const Vector3& origin, const Vector3& direction, float maxDistance, ShapeHit& hit) const override;
    bool ShapeFieldsChanged() const override { return Center != _center || Size != _size; }

private:
    Vector3 _center{0, 0, 0}, _size{0, 0, 0};
    Matrix4x4 _worldToLocal{1.0f};
};

}  // namespace Engine
