// Ray casts against the colliders of the running world: the nearest hit or every hit,
// up to a distance, on the layers of a mask. A screen point of a camera becomes a ray by
// Camera::ScreenPointToRay.
//
// Enabling, disabling and destroying colliders counts at once: a collider switched off or
// destroyed this frame is not hit by a later cast of the same frame. Transforms and shape
// fields are read on the first cast of each frame; call SyncTransforms() to make a cast
// see nodes moved since then within the same frame.
#pragma once

#include "engine/math/Math.h"
#include "engine/math/Ray.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace Engine {

class Collider;
class Node;

// One hit; the pointers are valid for the frame of the cast (keep a Ref to hold on).
struct RaycastHit {
    Collider* collider = nullptr;
    Node* node = nullptr;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
    // The triangle of a mesh collider, -1 for the other shapes.
    int triangleIndex = -1;
};

class Physics {
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest hit along the ray (its direction need not be unit length). Among hits at
    // the same distance the collider enabled first wins.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        std::uint32_t layerMask = AllLayers);
    // Every collider the ray hits (each once, at its nearest point), nearest first; hits at
    // the same distance in the order their colliders were enabled.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              std::uint32_t layerMask = AllLayers);

    // Reads every collider's transform and shape now.
    static void SyncTransforms();
};

}  // namespace Engine
