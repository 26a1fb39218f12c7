// Box casts run in the node's local space, where the box is axis-aligned whatever the
// node's rotation and scale; the ray's parameter is the same in both spaces.
#include "engine/physics/BoxCollider.h"

#include "engine/physics/ShapeMath.h"
#include "engine/reflect/Reflect.h"

namespace Engine {

Bounds BoxCollider::Prepare(const Matrix4x4& localToWorld, const Matrix4x4& worldToLocal) {
    _center = Center;
    _size = Size;
    _worldToLocal = worldToLocal;
    const Vector3 half = glm::abs(Size) * 0.5f;
    return ShapeMath::TransformBounds(localToWorld, {Center - half, Center + half});
}

bool BoxCollider::Intersect(const Vector3& origin, const Vector3& direction, float maxDistance, ShapeHit& hit) const {
    const Vector3 o = Vector3(_worldToLocal * Vector4(origin, 1.0f));
    const Vector3 d = glm::mat3(_worldToLocal) * direction;
    const Vector3 half = glm::abs(_size) * 0.5f;
    const Vector3 lo = _center - half, hi = _center + half;
    float enter = -std::numeric_limits<float>::infinity(), exit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0.0f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
            continue;
        }
        const float inv = 1.0f / d[axis];
        float t1 = (lo[axis] - o[axis]) * inv, t2 = (hi[axis] - o[axis]) * inv;
        float sign = -1.0f;  // entering through the low face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        if (t1 > enter) {
            enter = t1;
            enterAxis = axis;
            enterSign = sign;
        }
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    // Starting inside (or on the surface, leaving) is no hit; so is a box behind or too far.
    if (enterAxis < 0 || !(enter >= 0.0f && enter <= maxDistance)) return false;
    Vector3 n(0, 0, 0);
    n[enterAxis] = enterSign;
    hit.distance = enter;
    hit.normal = ShapeMath::NormalToWorld(_worldToLocal, n);
    hit.triangleIndex = -1;
    return true;
}

TAMARISK_REFLECT_CLASS(BoxCollider, "Engine.BoxCollider") {
    using T = BoxCollider;
    type.Base<Collider>().Field("Center", &T::Center).Field("Size", &T::Size);
}

}  // namespace Engine
