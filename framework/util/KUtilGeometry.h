// Distances, directions, angles and rotation transforms of KUtil (angles in degrees).
#pragma once

#include "engine/math/Math.h"

namespace Kvo::KUtil {

float DistanceXZ(const Engine::Vector3& a, const Engine::Vector3& b);
float DistanceXZSquare(const Engine::Vector3& a, const Engine::Vector3& b);
float Distance2d(const Engine::Vector2& a, const Engine::Vector2& b);

// p2 - p1; normalising a vector not longer than 1e-5 gives zero.
Engine::Vector3 MakeDirection(const Engine::Vector3& p1, const Engine::Vector3& p2, bool normalize);
// (p2.x - p1.x, 0, p2.z - p1.z).
Engine::Vector3 MakeDirectionXZ(const Engine::Vector3& p1, const Engine::Vector3& p2, bool normalize);
Engine::Vector3 MakeDirectionXZ(const Engine::Vector3& p, bool normalize);

// Distance of a point from the segment's line as the smaller of the two projections
// onto the segment's direction from each end.
float DistanceToLine(const Engine::Vector3& p1, const Engine::Vector3& p2, const Engine::Vector3& point);

// Two moving spheres: true when they overlap now (t = 0) or will touch, with t the
// time of first contact in the unit the velocities are measured in.
bool SphereCollisionDetect(const Engine::Vector3& v1, const Engine::Vector3& p1, float r1, const Engine::Vector3& v2,
                           const Engine::Vector3& p2, float r2, float& t);

// The forward axis turned by the Euler angles (pitch, yaw, 0).
Engine::Vector3 AngleToDirection(float yaw, float pitch);
Engine::Vector3 AngleToDirection(float yaw);
// (heading from +Z toward +X in [0, 360), angle from +Y) of the direction to `position`.
Engine::Vector2 VectorToEuler(const Engine::Vector3& position);

float Angle(const Engine::Vector3& from, const Engine::Vector3& to);
// Angle between the vector and +X.
float Angle(const Engine::Vector3& unitDit);
// The z Euler angle, in [0, 360), of the rotation that turns +Y onto to - from.
float Angle360(const Engine::Vector3& from, const Engine::Vector3& to);

Engine::Vector3 Times(const Engine::Vector3& self, const Engine::Vector3& other);
bool IsUniform(const Engine::Vector3& scale);

Engine::Vector3 TransformPoint(const Engine::Vector3& worldPosition, const Engine::Quaternion& rotation,
                               const Engine::Vector3& localPosition);
Engine::Vector3 InverseTransformPoint(const Engine::Vector3& worldPosition, const Engine::Quaternion& rotation,
                                      const Engine::Vector3& position);
Engine::Vector3 TransformDirection(const Engine::Vector3& direction, const Engine::Quaternion& rotation);
Engine::Vector3 InverseTransformDirection(const Engine::Vector3& direction, const Engine::Quaternion& rotation);
Engine::Quaternion TransformQuaternion(const Engine::Quaternion& worldRotation, const Engine::Quaternion& rotation);
Engine::Quaternion InverseTransformQuaternion(const Engine::Quaternion& worldRotation,
                                              const Engine::Quaternion& rotation);

// From an engine (column-vector) matrix: the look rotation of its third column with
// its second column as up, and its translation column.
Engine::Quaternion QuaternionFromMatrix(const Engine::Matrix4x4& matrix);
Engine::Vector3 PositionFromMatrix(const Engine::Matrix4x4& matrix);

}  // namespace Kvo::KUtil
