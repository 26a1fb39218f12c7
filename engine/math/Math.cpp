/*
 * Implements the engine's scalar, vector, quaternion, matrix and colour helpers as stateless
 * functions over GLM. Angles come in and go out in degrees and become radians only around the
 * trigonometric calls. Input too short to give a direction yields an exact zero vector from
 * Normalize, which the rotation builders test for and answer with the identity. Euler and ToEuler
 * share one rotation order and must change together.
 */
#include "engine/math/Math.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>

namespace Engine::Math {

float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
    // Equal ends would divide by zero, so they count as the start.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

// floor rounds down for negative t too, so Repeat(-30, 360) is 330. The clamp catches rounding,
// which can leave the result equal to length; length must not be 0.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // Folds the doubled range back: t = 4 with length 3 gives 3 - |4 - 3| = 2.
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // Picks the shorter way round, within (-180, 180]: from 10 to 350, 340 becomes -20.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// The result is not wrapped: from 350 to 10 at t = 1 it is 370.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target prevents overshoot. A negative maxDelta never passes this test and
    // moves away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

bool Approximately(float a, float b) {
    // The tolerance is a millionth of the larger magnitude. The tiny floor lets two zeros compare
    // equal, as the test is strict.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

bool Approximately(const Vector3& a, const Vector3& b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

bool Approximately(const Quaternion& a, const Quaternion& b, float tolerance) {
    // q and -q are the same rotation.
    return std::fabs(std::fabs(glm::dot(a, b)) - 1.0f) <= tolerance;
}

float Magnitude(const Vector3& v) { return std::sqrt(glm::dot(v, v)); }
float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }

Vector3 Normalize(const Vector3& v) {
    float m = Magnitude(v);
    return m > 1e-5f ? v / m : Vector3{0, 0, 0};
}

Vector2 Normalize(const Vector2& v) {
    float m = std::sqrt(glm::dot(v, v));
    return m > 1e-5f ? v / m : Vector2{0, 0};
}

float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    Vector3 delta = target - current;
    float dist = Magnitude(delta);
    // The zero test matters when maxDistance is negative; without it delta / dist would be 0 / 0.
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + delta / dist * maxDistance;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = SqrMagnitude(v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    float sq = Dot(onNormal, onNormal);
    // Without a usable normal the projection is zero, so ProjectOnPlane returns v unchanged.
    // Dividing by sq lets onNormal have other lengths than 1.
    if (sq < Epsilon) return {0, 0, 0};
    return onNormal * Dot(v, onNormal) / sq;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }
// n must have unit length: (1, -1, 0) against (0, 1, 0) becomes (1, 1, 0).
Vector3 Reflect(const Vector3& d, const Vector3& n) { return -2.0f * Dot(n, d) * n + d; }

float Angle(const Vector3& from, const Vector3& to) {
    float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would give NaN.
    float dot = Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float unsignedAngle = Angle(from, to);
    // Sign gives 1 for zero, so parallel or opposite directions keep a positive angle.
    return unsignedAngle * Sign(Dot(axis, Cross(from, to)));
}

Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Normalize(axis);
    if (n == Vector3{0, 0, 0}) return Identity();
    return glm::angleAxis(degrees * Deg2Rad, n);
}

Quaternion Euler(const Vector3& d) {
    return AngleAxis(d.y, Up()) * AngleAxis(d.x, Right()) * AngleAxis(d.z, Forward());
}

namespace {
float WrapDegrees(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // Adding 360 to a tiny negative remainder can round to exactly 360, which must become 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Vector3 ToEuler(const Quaternion& q) {
    // The rotation is Ry * Rx * Rz; read the angles off its matrix.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // GLM matrices are column-major: m[col][row].
    float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1], m00 = m[0][0], m20 = m[0][2];
    // In this rotation order m12 is -sin(x); the clamp keeps rounding from giving asin a value
    // outside its range.
    float sx = Clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // With x at 90 or -90 degrees, y and z turn about the same axis, so the whole turn goes to
        // y: (90, 30, 10) is the same rotation as (90, 20, 0).
        y = std::atan2(-m20, m00);
        z = 0.0f;
    }
    return {WrapDegrees(x * Rad2Deg), WrapDegrees(y * Rad2Deg), WrapDegrees(z * Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 z = Normalize(forward);
    if (z == Vector3{0, 0, 0}) return Identity();
    Vector3 x = Cross(up, z);
    if (SqrMagnitude(x) < 1e-12f) {
        // Up is parallel to forward: any perpendicular will do; keep it stable.
        x = Cross(std::fabs(z.y) < 0.9f ? Up() : Right(), z);
    }
    x = Normalize(x);
    // z and x are perpendicular unit vectors, so y needs no normalizing. The operand order keeps
    // the basis right-handed, as a quaternion requires.
    Vector3 y = Cross(z, x);
    glm::mat3 basis(x, y, z);
    return glm::normalize(glm::quat_cast(basis));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Normalize(from), b = Normalize(to);
    if (a == Vector3{0, 0, 0} || b == Vector3{0, 0, 0}) return Identity();
    return glm::rotation(a, b);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    // Negating b keeps its rotation but makes the blend take the shorter way.
    Quaternion bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(a * (1.0f - t) + bb * t);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    float dot = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // Rotations closer than about 0.16 degrees count as equal, and RotateTowards relies on the
    // exact 0 to skip its division.
    return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, this is a slerp by one third.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }

Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4x4 m = glm::mat4_cast(rotation);
    // Scaling the columns applies scale before rotation; the translation in the last column comes
    // last.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(position, 1.0f);
    return m;
}

Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& p) {
    Vector4 r = m * Vector4(p, 1.0f);
    // A w of 0 has no finite point to divide out, so the plain xyz is returned.
    return r.w != 0.0f ? Vector3(r) / r.w : Vector3(r);
}

Vector3 MultiplyPoint3x4(const Matrix4x4& m, const Vector3& p) { return Vector3(m * Vector4(p, 1.0f)); }
// The 3x3 part leaves out translation, so directions do not shift.
Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& v) { return glm::mat3(m) * v; }
Matrix4x4 Inverse(const Matrix4x4& m) { return glm::inverse(m); }

Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace Engine::Math
