// A capsule collider: two half spheres joined by a cylinder along one local axis.
// Height is end to end (at least twice the radius); the radius scales with the larger of
// the two other axes' scales, the height with the axis's own.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class CapsuleCollider : public Collider {
public:
    Vector3 Center{0, 0, 0};
    float Radius = 0.5f;
    float Height = 2.0f;
    // The local axis: 0 x, 1 y, 2 z (others count as y).
    int Direction = 1;

protected:
    Bounds Prepare(const Matrix4x4& localToWorld, const Matrix4x4& worldToLocal) override;
    bool Intersect(const Vector3& origin, const Vector3& direction, float maxDistance, ShapeHit& hit) const override;
    bool ShapeFieldsChanged() const override {
        return Center != _center || Radius != _radius || Height != _height || Direction != _direction;
    }

private:
    Vector3 _center{0, 0, 0};
    float _radius = -1, _height = -1;
    int _direction = -1;
    // The world segment between the two sphere centres, and the world radius.
    Vector3 _a{0, 0, 0}, _b{0, 0, 0};
    float _worldRadius = 0;
};

}  // namespace Engine
