/*
 * Builds quad meshes and nodes, and computes axis-aligned boxes for bounds and whole models. A box
 * changes space by taking its eight corners, transforming each and enclosing the results.
 * FindBoundingBox does this for the mesh bounds of each drawer under a model and merges the boxes.
 */
#include "framework/util/KUtilMesh.h"

#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace Kvo::KUtil {

namespace {

// Starting from the centre adds nothing to the box, since the transformed centre lies between the
// transformed corners.
Engine::Bounds Around(const std::array<Engine::Vector3, 8>& points, const Engine::Vector3& centre) {
    Engine::Bounds b{centre, centre};
    for (const auto& p : points) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

Engine::Bounds Union(const Engine::Bounds& a, const Engine::Bounds& b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

}  // namespace

std::shared_ptr<Engine::Mesh> CreateQuadMesh(float width, float height) {
    auto mesh = std::make_shared<Engine::Mesh>();
    const float w = width / 2, h = height / 2;
    mesh->positions = {{-w, -h, 0}, {-w, h, 0}, {w, -h, 0}, {w, h, 0}};
    mesh->uvs = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    mesh->normals.assign(4, {0, 0, 1});
    // Both triangles run the same way round and share the edge between vertices 1 and 2, so they
    // face the same side.
    mesh->indices = {0, 1, 2, 3, 2, 1};
    mesh->MarkChanged();
    return mesh;
}

Engine::Node* CreateQuad(std::string name, float width, float height, std::shared_ptr<Engine::Material> material) {
    Engine::Node* node = Engine::Node::Create(std::move(name));
    node->AddComponent<Engine::MeshFilter>()->SharedMesh = CreateQuadMesh(width, height);
    auto* renderer = node->AddComponent<Engine::MeshRenderer>();
    // A null material leaves the renderer's own material list as it was.
    if (material) renderer->Materials = {std::move(material)};
    return node;
}

Engine::Bounds FindBoundingBox(const Engine::Node* model, bool* anyDrawer) {
    Engine::Bounds total{};
    bool any = false;
    if (model)
        for (Engine::MeshRenderer* renderer : model->GetComponentsInChildren<Engine::MeshRenderer>(true)) {
            auto* filter = renderer->GetComponent<Engine::MeshFilter>();
            // A renderer without a mesh has no extent and must not count as a drawer.
            if (!filter || !filter->SharedMesh) continue;
            const Engine::Bounds box = TransformBounds(renderer->GetNode(), filter->SharedMesh->GetBounds());
            // The first drawer starts the box: starting from the origin would stretch the
            // box of every model away from it to the origin.
            total = any ? Union(total, box) : box;
            any = true;
        }
    // Tells a model with nothing to draw from one whose box is merely empty; the returned box is
    // the default one in that case.
    if (anyDrawer) *anyDrawer = any;
    return total;
}

std::array<Engine::Vector3, 8> GetCorners(const Engine::Bounds& bounds, bool includePosition) {
    const Engine::Vector3 c = includePosition ? bounds.Center() : Engine::Vector3(0, 0, 0);
    const Engine::Vector3 e = bounds.Size() * 0.5f;
    std::array<Engine::Vector3, 8> corners;
    int i = 0;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f}) corners[i++] = c + Engine::Vector3(x * e.x, y * e.y, z * e.z);
    return corners;
}

// The result encloses the turned box and can be larger than it: a cube with half size 1 turned 45
// degrees about Y gets about 1.41 in x and z. Going back through InverseTransformBounds then gives
// 2, not 1.
Engine::Bounds TransformBounds(const Engine::Node* self, const Engine::Bounds& bounds) {
    if (!self) return bounds;
    auto corners = GetCorners(bounds);
    for (auto& p : corners) p = self->TransformPoint(p);
    return Around(corners, self->TransformPoint(bounds.Center()));
}

Engine::Bounds InverseTransformBounds(const Engine::Node* self, const Engine::Bounds& bounds) {
    if (!self) return bounds;
    auto corners = GetCorners(bounds);
    for (auto& p : corners) p = self->InverseTransformPoint(p);
    return Around(corners, self->InverseTransformPoint(bounds.Center()));
}

Engine::Node* MakeBoundingBoxLine(Engine::Node* parent) { return Engine::Node::Create("BoundingBox", parent); }

}  // namespace Kvo::KUtil
