// Sphere casts in world space.
#include "engine/physics/SphereCollider.h"

#include "engine/physics/ShapeMath.h"
#include "engine/reflect/Reflect.h"

#include <algorithm>

namespace Engine {

Bounds SphereCollider::Prepare(const Matrix4x4& localToWorld, const Matrix4x4&) {
    _center = Center;
    _radius = Radius;
    _worldCenter = Vector3(localToWorld * Vector4(Center, 1.0f));
    const float scale = std::max({ShapeMath::AxisScale(localToWorld, 0), ShapeMath::AxisScale(localToWorld, 1),
                                  ShapeMath::AxisScale(localToWorld, 2)});
    _worldRadius = std::fabs(Radius) * scale;
    return {_worldCenter - Vector3(_worldRadius), _worldCenter + Vector3(_worldRadius)};
}

bool SphereCollider::Intersect(const Vector3& origin, const Vector3& direction, float maxDistance,
                               ShapeHit& hit) const {
    if (!(_worldRadius > 0.0f)) return false;  // squashed to a point: nothing to hit
    const Vector3 m = origin - _worldCenter;
    const float c = glm::dot(m, m) - _worldRadius * _worldRadius;
    if (c <= 0.0f) return false;  // inside
    const float b = glm::dot(m, direction);
    if (b > 0.0f) return false;  // pointing away
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    const float t = -b - std::sqrt(disc);
    if (!(t >= 0.0f && t <= maxDistance)) return false;  // NaN from a broken transform too
    hit.distance = t;
    hit.normal = Math::Normalize(origin + direction * t - _worldCenter);
    hit.triangleIndex = -1;
    return true;
}

TAMARISK_REFLECT_CLASS(SphereCollider, "Engine.SphereCollider") {
    using T = SphereCollider;
    type.Base<Collider>().Field("Center", &T::Center).Field("Radius", &T::Radius);
}

}  // namespace Engine
