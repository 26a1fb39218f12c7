// Base of the shapes that ray casts hit. A collider follows its node's transform, sits on
// its node's layer and takes part while it is enabled on an active node.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

#include <cstdint>

namespace Engine {

class PhysicsScene;

// A hit as the shapes report it, in world space.
struct ShapeHit {
    float distance = 0;
    Vector3 normal{0, 0, 0};
    // The triangle of a mesh collider, -1 for the other shapes.
    int triangleIndex = -1;
};

class Collider : public Behaviour {
public:
    ~Collider() override;

    // The world box around the shape as of the last ray cast's frame.
    const Bounds& WorldBounds() const { return _worldBounds; }

    // Asks the next ray cast to read the shape again (after changing its fields in code).
    void MarkShapeChanged() { _shapeChanged = true; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    // Takes the node's world matrix (and its inverse) for the casts to come and returns the
    // world box of the shape.
    virtual Bounds Prepare(const Matrix4x4& localToWorld, const Matrix4x4& worldToLocal) = 0;
    // Nearest entry of a world ray (unit direction) into the shape no farther than maxDistance.
    // A ray that starts inside a solid shape does not hit it.
    virtual bool Intersect(const Vector3& origin, const Vector3& direction, float maxDistance, ShapeHit& hit) const = 0;
    // True when the fields that shape the collider differ from what Prepare last read.
    virtual bool ShapeFieldsChanged() const = 0;

private:
    friend class PhysicsScene;

    Matrix4x4 _preparedMatrix{0.0f};
    Bounds _worldBounds;
    PhysicsScene* _scene = nullptr;
    std::int32_t _slot = -1;
    bool _shapeChanged = true;
};

}  // namespace Engine
