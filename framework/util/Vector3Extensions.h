// Operations on three-component vectors (angles in degrees unless stated).
#pragma once

#include "engine/math/Math.h"

namespace Kvo::Vector3Extensions {

Engine::Vector3 RotateX(const Engine::Vector3& p, float rotX);
Engine::Vector3 RotateY(const Engine::Vector3& p, float rotY);
Engine::Vector3 RotateZ(const Engine::Vector3& p, float rotZ);
// The rotation of Euler angles (p.x, p.y, p.z).
Engine::Quaternion ToQuaternion(const Engine::Vector3& p);
float Distance(const Engine::Vector3& p, const Engine::Vector3& p2);
float GetLens(const Engine::Vector3& v);
// The cross product a x b.
Engine::Vector3 Pow(const Engine::Vector3& a, const Engine::Vector3& b);
// Yaw (atan2(x, z)) and pitch of a direction, both in radians; pitch is negative
// for directions that point up.
void GetRotationAngle(const Engine::Vector3& v, float& outRotationX, float& outRotationY);

}  // namespace Kvo::Vector3Extensions
