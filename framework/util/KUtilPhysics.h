// KUtil's picking and collider helpers: ray casts through a screen point (by layer name or
// mask), where a screen point meets the ground plane, capsule shapes, and a box collider
// fitted around a model's drawers.
#pragma once

#include "engine/math/Math.h"
#include "engine/physics/Physics.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {
class BoxCollider;
class CapsuleCollider;
class SphereCollider;
class Camera;
class Node;
}  // namespace Engine

namespace Kvo::KUtil {

// The plane y = 0, as a normal and a distance from the origin along it.
struct GroundPlane {
    Engine::Vector3 normal{0, 1, 0};
    float distance = 0.0f;
};
inline constexpr GroundPlane g_GroundPlane{};

inline constexpr float ScreenRayDistance = 99999.0f;
inline constexpr float ScreenRayMaskDistance = 9999.0f;

// The nearest hit through the screen point, on the named layer or, for an empty name, on
// every layer. An unknown layer name hits nothing and says so.
bool RaycastScreen(const Engine::Camera* camera, Engine::Vector2 scnPos, Engine::RaycastHit& hit,
                   std::string_view layerName);
std::vector<Engine::RaycastHit> RaycastAllScreen(const Engine::Camera* camera, Engine::Vector2 scnPos,
                                                 std::string_view layerName);
// With the main camera.
bool RaycastScreen(Engine::Vector2 scnPos, Engine::RaycastHit& hit, std::string_view layerName);
bool RaycastScreen(Engine::Vector2 scnPos, Engine::RaycastHit& hit, std::uint32_t layerMask);
std::vector<Engine::RaycastHit> RaycastScreenAll(Engine::Vector2 scnPos, std::uint32_t layerMask);
// Where the ray through the screen point meets y = 0; (0, 0, 0) and false when it does not.
bool RaycastGround(const Engine::Camera* camera, Engine::Vector2 scnPos, Engine::Vector3& hit);

// The capsule's axis (x, y or z by its direction code 0, 1, 2; y for another code).
Engine::Vector3 CapsuleColliderDirection(const Engine::CapsuleCollider& capsule);
// The node's scale along the axis, and the larger of the two other scales.
float CapsuleColliderHeightMultiplier(const Engine::CapsuleCollider& capsule);
float ColliderRadiusMultiplier(const Engine::CapsuleCollider& capsule);
float ColliderRadiusMultiplier(const Engine::SphereCollider& sphere);
// The world centres of the two end-cap spheres, lower first along the axis.
std::pair<Engine::Vector3, Engine::Vector3> CapsuleColliderEndCaps(const Engine::CapsuleCollider& capsule);
// The point lies at or below (within 0.001 in the node's local y) the collider's centre.
bool IsUnderCollider(const Engine::SphereCollider& sphere, const Engine::Vector3& point);
bool IsUnderCollider(const Engine::CapsuleCollider& capsule, const Engine::Vector3& point);
// A box collider on the model's node fitted around the bounds of every drawer below it
// (reused when the node has one); none for a model with no drawer.
Engine::BoxCollider* AddColliderAroundChildren(Engine::Node* model);
// A random point of the box collider's local box, in world space.
Engine::Vector3 RandomRange(const Engine::BoxCollider& box);

}  // namespace Kvo::KUtil
