// A sphere collider. Under a non-uniform scale it stays a sphere, of the radius times the
// largest axis scale.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
public:
    Vector3 Center{0, 0, 0};
    float Radius = 0.5f;

protected:
    Bounds Prepare(const Matrix4x4& localToWorld, const Matrix4x4& worldToLocal) override;
    bool Intersect(const Vector3& origin, const Vector3& direction, float maxDistance, ShapeHit& hit) const override;
    bool ShapeFieldsChanged() const override { return Center != _center || Radius != _radius; }

private:
    Vector3 _center{0, 0, 0};
    float _radius = -1;
    Vector3 _worldCenter{0, 0, 0};
    float _worldRadius = 0;
};

}  // namespace Engine
