// The colliders of one world and the hierarchy over their world boxes. Colliders join on
// enable and leave on disable; each frame's first cast reads the transforms that moved,
// refits the hierarchy when only boxes changed and rebuilds it when the set changed.
#pragma once

#include "engine/physics/Bvh.h"
#include "engine/physics/Physics.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Collider;
class World;

class PhysicsScene {
public:
    // The scene of a world, made on first use; nullptr for no world.
    static PhysicsScene* For(World* world);
    // The scene of a world if it has one.
    static PhysicsScene* Find(const World* world);

    void Add(Collider* collider);
    void Remove(Collider* collider);
    std::size_t ColliderCount() const { return _colliders.size() - _freeSlots.size(); }

    // Reads transforms and shapes if this frame has not, or always when forced.
    void Sync(bool force);
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
                 RaycastHit& hit);
    void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
                    std::vector<RaycastHit>& hits);

private:
    // False for a collider queued for destruction, or on a node that is (or under one that is).
    static bool Usable(const Collider* collider, std::uint32_t mask);

    // Slots in order of enabling (freed slots are reused); nullptr for a free slot.
    std::vector<Collider*> _colliders;
    // Per slot: the order in which its collider was enabled, for ties in distance.
    std::vector<std::uint64_t> _enableOrder;
    std::vector<std::uint32_t> _freeSlots;
    std::vector<Bounds> _bounds;
    // The tree's items: the slots in use when it was built, and their boxes.
    std::vector<std::uint32_t> _treeSlots;
    std::vector<Bounds> _treeBounds;
    Bvh _tree;
    std::uint64_t _nextOrder = 0;
    int _syncedFrame = -1;
    bool _setChanged = true;
};

}  // namespace Engine
