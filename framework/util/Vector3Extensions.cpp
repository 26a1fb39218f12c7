/*
 * Expresses vector operations through the engine's math. Each RotateX, RotateY or RotateZ builds a
 * rotation with one non-zero Euler angle and applies it to the vector; Pow is a cross product, so
 * swapping its operands flips the result's sign.
 */
#include "framework/util/Vector3Extensions.h"

#include <algorithm>
#include <cmath>

namespace Kvo::Vector3Extensions {

namespace M = Engine::Math;
using Engine::Vector3;

Vector3 RotateX(const Vector3& p, float rotX) { return M::Euler(rotX, 0.0f, 0.0f) * p; }
Vector3 RotateY(const Vector3& p, float rotY) { return M::Euler(0.0f, rotY, 0.0f) * p; }
Vector3 RotateZ(const Vector3& p, float rotZ) { return M::Euler(0.0f, 0.0f, rotZ) * p; }
Engine::Quaternion ToQuaternion(const Vector3& p) { return M::Euler(p); }
float Distance(const Vector3& p, const Vector3& p2) { return M::Distance(p, p2); }
float GetLens(const Vector3& v) { return M::Magnitude(v); }
Vector3 Pow(const Vector3& a, const Vector3& b) { return M::Cross(a, b); }

void GetRotationAngle(const Vector3& v, float& outRotationX, float& outRotationY) {
    outRotationY = std::atan2(v.x, v.z);
    float c = v.z * std::cos(outRotationY) - v.x * std::sin(outRotationY);
    // acos gives NaN outside [-1, 1], which the clamp prevents.
    outRotationX = std::acos(std::clamp(c, -1.0f, 1.0f));
    if (v.y > 0.0f) outRotationX = -outRotationX;
}

}  // namespace Kvo::Vector3Extensions
