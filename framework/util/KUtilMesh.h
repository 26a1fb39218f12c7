// KUtil's mesh and bounds helpers: a quad mesh and a node drawing it, the box around a
// model's drawers, a box's corners, and boxes carried into and out of a node's space.
#pragma once

#include "engine/math/Math.h"
#include "engine/resources/Mesh.h"

#include <array>
#include <memory>
#include <string>

namespace Engine {
class Material;
class Node;
}  // namespace Engine

namespace Kvo::KUtil {

// Four vertices in the xy plane around the origin facing +z, two triangles.
std::shared_ptr<Engine::Mesh> CreateQuadMesh(float width, float height);
// A new node of that name drawing the quad; the material is used when given.
Engine::Node* CreateQuad(std::string name, float width, float height,
                         std::shared_ptr<Engine::Material> material = nullptr);
// The union of the world boxes of every drawer under the model (inactive ones too); the
// empty box at the origin when there is none, as anyDrawer then tells.
Engine::Bounds FindBoundingBox(const Engine::Node* model, bool* anyDrawer = nullptr);
// The corners centre +/- size/2, x outermost, then y, then z, each from - to +; about the
// origin when includePosition is false.
std::array<Engine::Vector3, 8> GetCorners(const Engine::Bounds& bounds, bool includePosition = true);
// The box around the transformed centre that holds the eight transformed corners.
Engine::Bounds TransformBounds(const Engine::Node* self, const Engine::Bounds& bounds);
Engine::Bounds InverseTransformBounds(const Engine::Node* self, const Engine::Bounds& bounds);
// An empty node named "BoundingBox" (under parent when given), to hang a box's lines on.
Engine::Node* MakeBoundingBoxLine(Engine::Node* parent = nullptr);

}  // namespace Kvo::KUtil
