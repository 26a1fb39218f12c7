// Capsule casts in world space: the body as an infinite cylinder cut by the segment, and
// the two end spheres; the nearest entry wins.
#include "engine/physics/CapsuleCollider.h"

#include "engine/physics/ShapeMath.h"
#include "engine/reflect/Reflect.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Entry of a ray that starts outside the sphere, or a negative value.
float SphereEntry(const Vector3& origin, const Vector3& direction, const Vector3& centre, float radius) {
    const Vector3 m = origin - centre;
    const float b = glm::dot(m, direction);
    const float c = glm::dot(m, m) - radius * radius;
    const float disc = b * b - c;
    if (disc < 0.0f) return -1.0f;
    return -b - std::sqrt(disc);
}

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= 0.0f) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

}  // namespace

Bounds CapsuleCollider::Prepare(const Matrix4x4& localToWorld, const Matrix4x4&) {
    _center = Center;
    _radius = Radius;
    _height = Height;
    _direction = Direction;
    const int axis = Direction == 0 || Direction == 2 ? Direction : 1;
    const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
    const float axisScale = ShapeMath::AxisScale(localToWorld, axis);
    _worldRadius = std::fabs(Radius) * std::max(ShapeMath::AxisScale(localToWorld, o1), ShapeMath::AxisScale(localToWorld, o2));
    const float halfHeight = std::max(std::fabs(Height) * axisScale * 0.5f, _worldRadius);
    const Vector3 centre = Vector3(localToWorld * Vector4(Center, 1.0f));
    const Vector3 along = axisScale > 0.0f ? Vector3(localToWorld[axis]) / axisScale : Vector3(0, 1, 0);
    _a = centre - along * (halfHeight - _worldRadius);
    _b = centre + along * (halfHeight - _worldRadius);
    const Vector3 r(_worldRadius);
    return {glm::min(_a, _b) - r, glm::max(_a, _b) + r};
}

bool CapsuleCollider::Intersect(const Vector3& origin, const Vector3& direction, float maxDistance,
                                ShapeHit& hit) const {
    const float r = _worldRadius;
    if (!(r > 0.0f)) return false;  // squashed to a line or a point: nothing to hit
    const Vector3 nearest = ClosestOnSegment(origin, _a, _b);
    if (glm::dot(origin - nearest, origin - nearest) <= r * r) return false;  // inside
    float best = std::numeric_limits<float>::infinity();
    const Vector3 ba = _b - _a, oa = origin - _a;
    const float baba = glm::dot(ba, ba);
    if (baba > 0.0f) {
        const float bard = glm::dot(ba, direction), baoa = glm::dot(ba, oa);
        const float A = baba - bard * bard;
        // A ray along the axis meets only the end spheres.
        if (A > 1e-8f * baba) {
            const float B = baba * glm::dot(oa, direction) - baoa * bard;
            const float C = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
            const float h = B * B - A * C;
            if (h >= 0.0f) {
                const float t = (-B - std::sqrt(h)) / A;
                const float y = baoa + t * bard;
                if (t >= 0.0f && y >= 0.0f && y <= baba) best = t;
            }
        }
    }
    for (const Vector3& end : {_a, _b}) {
        const float t = SphereEntry(origin, direction, end, r);
        if (t >= 0.0f && t < best) best = t;
    }
    if (!std::isfinite(best) || best > maxDistance) return false;
    const Vector3 p = origin + direction * best;
    hit.distance = best;
    hit.normal = Math::Normalize(p - ClosestOnSegment(p, _a, _b));
    hit.triangleIndex = -1;
    return true;
}

TAMARISK_REFLECT_CLASS(CapsuleCollider, "Engine.CapsuleCollider") {
    using T = CapsuleCollider;
    type.Base<Collider>()
        .Field("Center", &T::Center)
        .Field("Radius", &T::Radius)
        .Field("Height", &T::Height)
        .Field("Direction", &T::Direction);
}

}  // namespace Engine
