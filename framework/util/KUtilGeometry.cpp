/*
 * Vector geometry on plain values: lengths and directions in space or flattened to the XZ plane, a
 * contact test for moving spheres, conversions between directions and angles, and moves between
 * world space and a rotated frame. The functions keep no state and need no order of calls. The
 * inverse transforms undo their forward partners when given the same position and rotation; scale
 * takes no part in them.
 */
#include "framework/util/KUtilGeometry.h"

#include <algorithm>
#include <cmath>

namespace Kvo::KUtil {

using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;
namespace M = Engine::Math;

float DistanceXZ(const Vector3& a, const Vector3& b) { return std::sqrt(DistanceXZSquare(a, b)); }

// Compare the result with a squared limit to save the root: "within 5 units" is a result of at
// most 25.
float DistanceXZSquare(const Vector3& a, const Vector3& b) {
    float dx = a.x - b.x;
    float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

float Distance2d(const Vector2& a, const Vector2& b) {
    Vector2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

Vector3 MakeDirection(const Vector3& p1, const Vector3& p2, bool normalize) {
    Vector3 d = p2 - p1;
    return normalize ? M::Normalize(d) : d;
}

Vector3 MakeDirectionXZ(const Vector3& p1, const Vector3& p2, bool normalize) {
    Vector3 d{p2.x - p1.x, 0.0f, p2.z - p1.z};
    return normalize ? M::Normalize(d) : d;
}

Vector3 MakeDirectionXZ(const Vector3& p, bool normalize) {
    Vector3 d{p.x, 0.0f, p.z};
    return normalize ? M::Normalize(d) : d;
}

float DistanceToLine(const Vector3& p1, const Vector3& p2, const Vector3& point) {
    Vector3 u = M::Normalize(p2 - p1);
    return std::min(M::Dot(point - p1, u), M::Dot(point - p2, -u));
}

// Holds the second sphere still and solves |d + w * t| = r for t, where w is the relative
// velocity. t is left unwritten when the result is false.
bool SphereCollisionDetect(const Vector3& v1, const Vector3& p1, float r1, const Vector3& v2, const Vector3& p2,
                           float r2, float& t) {
    Vector3 d = p1 - p2;
    float r = r1 + r2;
    float c = M::Dot(d, d) - r * r;
    if (c < 0.0f) {
        t = 0.0f;
        return true;
    }
    Vector3 w = v1 - v2;
    float a = M::Dot(w, w);
    // With almost no relative speed the gap stays as it is, and a is too small to divide by.
    if (a < 1e-5f) return false;
    float b = M::Dot(w, d);
    // b is negative only while the centres approach, so a gap that holds or grows ends here.
    if (b >= 0.0f) return false;
    float disc = b * b - a * c;
    if (disc < 0.0f) return false;
    // The smaller root is the first contact. Radii of 1 at x = 0 and x = 10, the first sphere
    // moving at +2: a = 4, b = -20, c = 96, disc = 16, so t = (20 - 4) / 4 = 4.
    t = (-b - std::sqrt(disc)) / a;
    return true;
}

Vector3 AngleToDirection(float yaw, float pitch) { return M::Euler(pitch, yaw, 0.0f) * M::Forward(); }

Vector3 AngleToDirection(float yaw) { return AngleToDirection(yaw, 0.0f); }

namespace {
float Angle2d(const Vector2& from, const Vector2& to) {
    float denominator = std::sqrt((from.x * from.x + from.y * from.y) * (to.x * to.x + to.y * to.y));
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    float dot = std::clamp((from.x * to.x + from.y * to.y) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * M::Rad2Deg;
}
}  // namespace

Vector2 VectorToEuler(const Vector3& position) {
    Vector3 n = M::Normalize(position);
    Vector2 flat = M::Normalize(Vector2{n.x, n.z});
    float heading = Angle2d(Vector2{0.0f, 1.0f}, flat);
    // Angle2d is unsigned (0 to 180), so the sign of x picks the side: (-1, 0, 0) measures 90 and
    // becomes 270.
    if (n.x < 0.0f) heading = 360.0f - heading;
    float fromUp = std::acos(std::clamp(n.y, -1.0f, 1.0f)) * M::Rad2Deg;
    return {heading, fromUp};
}

float Angle(const Vector3& from, const Vector3& to) { return M::Angle(from, to); }

float Angle(const Vector3& unitDit) { return M::Angle(unitDit, M::Right()); }

float Angle360(const Vector3& from, const Vector3& to) {
    float z = M::ToEuler(M::FromToRotation(M::Up(), to - from)).z;
    return z >= 360.0f ? z - 360.0f : z;
}

Vector3 Times(const Vector3& self, const Vector3& other) { return self * other; }

bool IsUniform(const Vector3& scale) {
    return std::fabs(scale.x - scale.y) < 1e-5f && std::fabs(scale.y - scale.z) < 1e-5f;
}

Vector3 TransformPoint(const Vector3& worldPosition, const Quaternion& rotation, const Vector3& localPosition) {
    return worldPosition + rotation * localPosition;
}

Vector3 InverseTransformPoint(const Vector3& worldPosition, const Quaternion& rotation, const Vector3& position) {
    // Reverses TransformPoint step by step: the offset comes off first, then the rotation is
    // turned back.
    return M::Inverse(rotation) * (position - worldPosition);
}

Vector3 TransformDirection(const Vector3& direction, const Quaternion& rotation) { return rotation * direction; }

Vector3 InverseTransformDirection(const Vector3& direction, const Quaternion& rotation) {
    return M::Inverse(rotation) * direction;
}

Quaternion TransformQuaternion(const Quaternion& worldRotation, const Quaternion& rotation) {
    // The right-hand rotation applies first, so the operands cannot be swapped.
    return worldRotation * rotation;
}

Quaternion InverseTransformQuaternion(const Quaternion& worldRotation, const Quaternion& rotation) {
    return M::Inverse(worldRotation) * rotation;
}

Quaternion QuaternionFromMatrix(const Engine::Matrix4x4& matrix) {
    return M::LookRotation(Vector3(matrix[2]), Vector3(matrix[1]));
}

Vector3 PositionFromMatrix(const Engine::Matrix4x4& matrix) { return Vector3(matrix[3]); }

}  // namespace Kvo::KUtil
