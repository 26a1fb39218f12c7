// The query front end: checks the ray and hands it to the running world's scene.
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsScene.h"

#include <cmath>

namespace Engine {

namespace {

// The unit direction, or false for a ray that points nowhere or a distance that allows no hit.
bool Prepare(const Ray& ray, float maxDistance, Vector3& direction) {
    const float length = glm::length(ray.direction);
    if (!(length > 1e-12f) || !std::isfinite(length) || !(maxDistance >= 0.0f)) return false;
    if (!std::isfinite(ray.origin.x) || !std::isfinite(ray.origin.y) || !std::isfinite(ray.origin.z)) return false;
    direction = ray.direction / length;
    return true;
}

PhysicsScene* CurrentScene() { return PhysicsScene::Find(World::Current()); }

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
    Vector3 direction;
    if (!Prepare(ray, maxDistance, direction)) return false;
    PhysicsScene* scene = CurrentScene();
    return scene && scene->ColliderCount() > 0 && scene->Raycast(ray.origin, direction, maxDistance, layerMask, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    Vector3 direction;
    if (!Prepare(ray, maxDistance, direction)) return hits;
    PhysicsScene* scene = CurrentScene();
    if (scene && scene->ColliderCount() > 0) scene->RaycastAll(ray.origin, direction, maxDistance, layerMask, hits);
    return hits;
}

void Physics::SyncTransforms() {
    if (PhysicsScene* scene = CurrentScene(); scene && scene->ColliderCount() > 0) scene->Sync(true);
}

}  // namespace Engine
