// Collider registry per world, the per-frame sync and the two kinds of cast.
#include "engine/physics/PhysicsScene.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace Engine {

namespace {

bool Finite(const Bounds& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
           std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

// One scene per world. An entry goes once its last collider leaves, so a world that dies
// leaves nothing behind (its colliders leave as they are disabled).
std::unordered_map<const World*, std::unique_ptr<PhysicsScene>>& Scenes() {
    static std::unordered_map<const World*, std::unique_ptr<PhysicsScene>> scenes;
    return scenes;
}

}  // namespace

PhysicsScene* PhysicsScene::For(World* world) {
    if (!world) return nullptr;
    auto& slot = Scenes()[world];
    if (!slot) slot = std::make_unique<PhysicsScene>();
    return slot.get();
}

PhysicsScene* PhysicsScene::Find(const World* world) {
    auto it = Scenes().find(world);
    return it == Scenes().end() ? nullptr : it->second.get();
}

void PhysicsScene::Add(Collider* collider) {
    std::uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
        _colliders[slot] = collider;
        _enableOrder[slot] = _nextOrder++;
    } else {
        slot = static_cast<std::uint32_t>(_colliders.size());
        _colliders.push_back(collider);
        _enableOrder.push_back(_nextOrder++);
        _bounds.emplace_back();
    }
    collider->_slot = static_cast<std::int32_t>(slot);
    collider->_scene = this;
    collider->_shapeChanged = true;
    _setChanged = true;
}

void PhysicsScene::Remove(Collider* collider) {
    if (collider->_scene != this || collider->_slot < 0) return;
    const auto slot = static_cast<std::uint32_t>(collider->_slot);
    _colliders[slot] = nullptr;
    _freeSlots.push_back(slot);
    collider->_slot = -1;
    collider->_scene = nullptr;
    _setChanged = true;
    if (ColliderCount() == 0) {
        auto& scenes = Scenes();
        for (auto it = scenes.begin(); it != scenes.end(); ++it)
            if (it->second.get() == this) {
                scenes.erase(it);  // destroys this scene: nothing may touch it afterwards
                return;
            }
    }
}

void PhysicsScene::Sync(bool force) {
    const int frame = Time::FrameCount();
    if (!force && !_setChanged && frame == _syncedFrame) return;
    _syncedFrame = frame;
    bool moved = false;
    for (std::uint32_t slot = 0; slot < _colliders.size(); ++slot) {
        Collider* c = _colliders[slot];
        if (!c) continue;
        const Matrix4x4& m = c->GetNode()->LocalToWorldMatrix();
        if (c->_shapeChanged || m != c->_preparedMatrix || c->ShapeFieldsChanged()) {
            c->_worldBounds = c->Prepare(m, Math::Inverse(m));
            // A node placed at NaN or infinity (bad content) gets an empty box: its shape
            // tests fail on their own, and the tree's build needs finite boxes.
            if (!Finite(c->_worldBounds)) c->_worldBounds = Bounds{};
            c->_preparedMatrix = m;
            c->_shapeChanged = false;
            _bounds[slot] = c->_worldBounds;
            moved = true;
        }
    }
    if (_setChanged) {
        _treeSlots.clear();
        for (std::uint32_t slot = 0; slot < _colliders.size(); ++slot)
            if (_colliders[slot]) _treeSlots.push_back(slot);
    }
    if (_setChanged || moved) {
        _treeBounds.resize(_treeSlots.size());
        for (std::size_t i = 0; i < _treeSlots.size(); ++i) _treeBounds[i] = _bounds[_treeSlots[i]];
        if (_setChanged) _tree.Build(_treeBounds, 2);
        else _tree.Refit(_treeBounds);
        _setChanged = false;
    }
}

bool PhysicsScene::Usable(const Collider* collider, std::uint32_t mask) {
    if (!collider || collider->IsDestroying()) return false;
    const Node* node = collider->GetNode();
    const int layer = node->Layer();
    if (layer < 0 || layer >= 32 || (mask & (1u << layer)) == 0) return false;
    for (const Node* n = node; n; n = n->Parent())
        if (n->IsDestroying()) return false;
    return true;
}

bool PhysicsScene::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
                           RaycastHit& hit) {
    Sync(false);
    const BvhRay ray(origin, direction);
    std::int64_t best = -1;
    ShapeHit bestHit;
    ray.WithEnter([&](auto enter) {
        _tree.Traverse(enter, maxDistance, [&](std::uint32_t item, float maxT) {
            const std::uint32_t slot = _treeSlots[item];
            // The box first: it is at hand, while the collider and its node are elsewhere in memory.
            if (enter(_bounds[slot].min, _bounds[slot].max, maxT) > maxT) return maxT;
            Collider* c = _colliders[slot];
            if (!Usable(c, mask)) return maxT;
            ShapeHit h;
            if (!c->Intersect(origin, direction, maxT, h)) return maxT;
            if (best >= 0 && (h.distance > bestHit.distance ||
                              (h.distance == bestHit.distance && _enableOrder[slot] > _enableOrder[static_cast<std::size_t>(best)])))
                return maxT;
            best = slot;
            bestHit = h;
            return h.distance;
        });
    });
    if (best < 0) return false;
    Collider* c = _colliders[static_cast<std::size_t>(best)];
    hit.collider = c;
    hit.node = c->GetNode();
    hit.distance = bestHit.distance;
    hit.normal = bestHit.normal;
    hit.point = origin + direction * bestHit.distance;
    hit.triangleIndex = bestHit.triangleIndex;
    return true;
}

void PhysicsScene::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
                              std::vector<RaycastHit>& hits) {
    Sync(false);
    const BvhRay ray(origin, direction);
    std::vector<std::pair<std::uint64_t, RaycastHit>> found;
    ray.WithEnter([&](auto enter) {
        _tree.Traverse(enter, maxDistance, [&](std::uint32_t item, float maxT) {
            const std::uint32_t slot = _treeSlots[item];
            if (enter(_bounds[slot].min, _bounds[slot].max, maxT) > maxT) return maxT;
            Collider* c = _colliders[slot];
            if (!Usable(c, mask)) return maxT;
            ShapeHit h;
            if (!c->Intersect(origin, direction, maxT, h)) return maxT;
            RaycastHit r;
            r.collider = c;
            r.node = c->GetNode();
            r.distance = h.distance;
            r.normal = h.normal;
            r.point = origin + direction * h.distance;
            r.triangleIndex = h.triangleIndex;
            found.emplace_back(_enableOrder[slot], r);
            return maxT;
        });
    });
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.second.distance != b.second.distance ? a.second.distance < b.second.distance : a.first < b.first;
    });
    hits.clear();
    hits.reserve(found.size());
    for (auto& f : found) hits.push_back(f.second);
}

}  // namespace Engine
