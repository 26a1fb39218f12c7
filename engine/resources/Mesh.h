// Geometry as the renderer draws it and ray casts test it: vertices, triangles and
// sub-meshes (one material each), kept on the CPU; the GPU copy is the device's business.
#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"
#include "engine/resources/Asset.h"
#include "engine/resources/GpuResourceId.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

// A run of the index list drawn with one material.
struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class Mesh : public Asset {
public:
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // empty, or one per position
    std::vector<Vector2> uvs;      // empty, or one per position
    std::vector<Color> colors;     // empty, or one per position
    std::vector<std::uint32_t> indices;  // triangles, three per face
    std::vector<SubMesh> subMeshes;      // empty means one covering every index
    // Skinning: up to four joints per vertex (indices into the skin's joint list) and
    // their weights, adding up to 1. Both empty, or one per position.
    std::vector<std::array<std::uint16_t, 4>> boneIndices;
    std::vector<Vector4> boneWeights;
    bool IsSkinned() const { return !boneWeights.empty() && boneWeights.size() == positions.size() && boneIndices.size() == positions.size(); }

    // Bounds of the positions, as last recomputed.
    const Bounds& GetBounds() const { return _bounds; }
    void RecalculateBounds();
    // Bumped by every change the GPU copy must follow; call after editing the lists.
    void MarkChanged() { ++_version; RecalculateBounds(); }
    std::uint64_t Version() const { return _version; }
    // Identity of this mesh's GPU copy.
    std::uint64_t GpuId() const { return _gpuId.Value(); }

    // Set on the stand-in a loader returns for a missing or broken file, so that the
    // renderer draws it with the placeholder material.
    bool isPlaceholder = false;

    // A unit cube centred on the origin, flat normals (the placeholder's shape).
    static std::shared_ptr<Mesh> MakeCube(float size = 1.0f);

private:
    GpuResourceId _gpuId;
    Bounds _bounds;
    std::uint64_t _version = 1;
};

}  // namespace Engine
