#include "framework/util/KUtilPhysics.h"

#include "engine/base/Log.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "framework/util/KUtilMesh.h"
#include "framework/util/KUtilRandom.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Kvo::KUtil {

namespace {

// False (with a warning) for a layer name the layer table does not know.
bool MaskFor(std::string_view layerName, std::uint32_t& mask) {
    if (layerName.empty()) {
        mask = Engine::Physics::AllLayers;
        return true;
    }
    const int layer = Engine::Layers::NameToLayer(layerName);
    if (layer < 0 || layer > 31) {
        Engine::Log::Warning("[KUtil] RaycastScreen: there is no layer named '" + std::string(layerName) + "'");
        return false;
    }
    mask = 1u << layer;
    return true;
}

float Axis(const Engine::Vector3& v, int direction) { return direction == 0 ? v.x : direction == 2 ? v.z : v.y; }

}  // namespace

bool RaycastScreen(const Engine::Camera* camera, Engine::Vector2 scnPos, Engine::RaycastHit& hit, std::string_view layerName) {
    std::uint32_t mask = 0;
    if (!camera || !MaskFor(layerName, mask)) return false;
    return Engine::Physics::Raycast(camera->ScreenPointToRay({scnPos, 0.0f}), hit, ScreenRayDistance, mask);
}

std::vector<Engine::RaycastHit> RaycastAllScreen(const Engine::Camera* camera, Engine::Vector2 scnPos,
                                                 std::string_view layerName) {
    std::uint32_t mask = 0;
    if (!camera || !MaskFor(layerName, mask)) return {};
    return Engine::Physics::RaycastAll(camera->ScreenPointToRay({scnPos, 0.0f}), ScreenRayDistance, mask);
}

bool RaycastScreen(Engine::Vector2 scnPos, Engine::RaycastHit& hit, std::string_view layerName) {
    return RaycastScreen(Engine::Camera::Main(), scnPos, hit, layerName);
}

bool RaycastScreen(Engine::Vector2 scnPos, Engine::RaycastHit& hit, std::uint32_t layerMask) {
    const Engine::Camera* camera = Engine::Camera::Main();
    return camera && Engine::Physics::Raycast(camera->ScreenPointToRay({scnPos, 0.0f}), hit, ScreenRayMaskDistance, layerMask);
}

std::vector<Engine::RaycastHit> RaycastScreenAll(Engine::Vector2 scnPos, std::uint32_t layerMask) {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return {};
    return Engine::Physics::RaycastAll(camera->ScreenPointToRay({scnPos, 0.0f}), ScreenRayMaskDistance, layerMask);
}

bool RaycastGround(const Engine::Camera* camera, Engine::Vector2 scnPos, Engine::Vector3& hit) {
    hit = {0, 0, 0};
    if (!camera) return false;
    const Engine::Ray ray = camera->ScreenPointToRay({scnPos.x, scnPos.y, 0});
    const float along = Engine::Math::Dot(ray.direction, g_GroundPlane.normal);
    if (std::abs(along) < 1e-6f) return false;
    const float t = (g_GroundPlane.distance - Engine::Math::Dot(ray.origin, g_GroundPlane.normal)) / along;
    if (t < 0) return false;
    hit = ray.GetPoint(t);
    return true;
}

Engine::Vector3 CapsuleColliderDirection(const Engine::CapsuleCollider& capsule) {
    switch (capsule.Direction) {
    case 0: return {1, 0, 0};
    case 2: return {0, 0, 1};
    default: return {0, 1, 0};
    }
}

float CapsuleColliderHeightMultiplier(const Engine::CapsuleCollider& capsule) {
    return std::abs(Axis(capsule.GetNode()->LossyScale(), capsule.Direction));
}

float ColliderRadiusMultiplier(const Engine::CapsuleCollider& capsule) {
    const Engine::Vector3 s = glm::abs(capsule.GetNode()->LossyScale());
    switch (capsule.Direction) {
    case 0: return std::max(s.y, s.z);
    case 2: return std::max(s.x, s.y);
    default: return std::max(s.x, s.z);
    }
}

float ColliderRadiusMultiplier(const Engine::SphereCollider& sphere) {
    const Engine::Vector3 s = glm::abs(sphere.GetNode()->LossyScale());
    return std::max({s.x, s.y, s.z});
}

std::pair<Engine::Vector3, Engine::Vector3> CapsuleColliderEndCaps(const Engine::CapsuleCollider& capsule) {
    const Engine::Node* node = capsule.GetNode();
    const float radius = capsule.Radius * ColliderRadiusMultiplier(capsule);
    const float height = std::max(capsule.Height * CapsuleColliderHeightMultiplier(capsule), 2 * radius);
    const Engine::Vector3 centre = node->TransformPoint(capsule.Center);
    const Engine::Vector3 axis = Engine::Math::Normalize(node->TransformDirection(CapsuleColliderDirection(capsule)));
    const float half = height / 2 - radius;
    return {centre - axis * half, centre + axis * half};
}

bool IsUnderCollider(const Engine::SphereCollider& sphere, const Engine::Vector3& point) {
    return sphere.GetNode()->InverseTransformPoint(point).y - sphere.Center.y <= 0.001f;
}

bool IsUnderCollider(const Engine::CapsuleCollider& capsule, const Engine::Vector3& point) {
    return capsule.GetNode()->InverseTransformPoint(point).y - capsule.Center.y <= 0.001f;
}

Engine::BoxCollider* AddColliderAroundChildren(Engine::Node* model) {
    if (!model) return nullptr;
    bool any = false;
    const Engine::Bounds world = FindBoundingBox(model, &any);
    if (!any) return nullptr;
    auto* box = model->GetComponent<Engine::BoxCollider>();
    if (!box) box = model->AddComponent<Engine::BoxCollider>();
    const Engine::Bounds local = InverseTransformBounds(model, world);
    box->Center = local.Center();
    box->Size = local.Size();
    return box;
}

Engine::Vector3 RandomRange(const Engine::BoxCollider& box) {
    const Engine::Vector3 local = box.Center + Engine::Vector3((RandomRange() - 0.5f) * box.Size.x,
                                                               (RandomRange() - 0.5f) * box.Size.y,
                                                               (RandomRange() - 0.5f) * box.Size.z);
    return box.GetNode()->TransformPoint(local);
}

}  // namespace Kvo::KUtil
