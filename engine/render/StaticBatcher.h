// Static batching: mesh renderers on nodes marked static (Node::IsStatic) are merged, per
// material and layer, into combined meshes in world space, each covering one spatial chunk
// so that frustum culling still drops what is out of view; a chunk is one draw. A software
// rasteriser pays for every draw on the main thread, and a level's environment is dozens of
// small props sharing one palette material, so merging them is most of a frame's draws.
//
// Each frame the batcher holds what it merged against the scene. A member that moved, was
// hidden, disabled or destroyed, or whose mesh or materials changed leaves its chunk at once
// (the chunk is rebuilt before the frame is drawn, so no frame shows a stale copy) and is drawn
// on its own until it has stayed unchanged for settleFrames, when it joins a chunk again; a
// prop that keeps moving stays out and costs no rebuilds. Only opaque sub-meshes of plain
// MeshRenderers are merged (blended ones are sorted back to front per object; sprites and
// skinned meshes make their own geometry), and a smooth-shaded sub-mesh only when its mesh
// has normals of its own.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/resources/Mesh.h"

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace Engine {

class Material;
class MeshRenderer;

struct StaticBatchSettings {
    bool enabled = true;
    // A chunk holding more triangles than this (and more than one renderer) is cut in two
    // at the middle of its renderers along its longest side.
    int chunkTriangles = 4096;
    // Frames a renderer that changed must stay unchanged before it is merged again.
    int settleFrames = 60;
};

class StaticBatcher {
public:
    // One combined mesh, drawn with one material on one layer; positions are in world space.
    struct Batch {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        int layer = 0;
        int renderers = 0;
    };

    StaticBatchSettings settings;

    StaticBatcher();
    ~StaticBatcher();
    StaticBatcher(const StaticBatcher&) = delete;
    StaticBatcher& operator=(const StaticBatcher&) = delete;

    // Brings the batches up to date with this frame's enabled renderers (once a frame,
    // before anything is drawn).
    void Update(std::span<MeshRenderer* const> enabled);
    // True when the renderer's sub-meshes are drawn by the batches this frame.
    bool IsBatched(const MeshRenderer* renderer) const;
    // The batches with anything in them.
    std::vector<Batch> Batches() const;
    // Renderers merged this frame.
    int BatchedRenderers() const { return static_cast<int>(_members.size()); }
    // Combined meshes built since the batcher was made (a chunk rebuilt counts again).
    std::uint64_t Builds() const { return _builds; }

private:
    struct Member;
    struct Chunk;
    struct Group;
    struct Waiting;

    bool Eligible(const MeshRenderer& renderer) const;
    void Join(MeshRenderer& renderer);
    void Leave(const MeshRenderer* key);
    void Insert(Group& group, std::size_t chunk, const MeshRenderer* key, std::uint32_t subMesh, int triangles, const Vector3& centre,
                float extent);
    void Split(Group& group, std::size_t chunk);
    void Build(Chunk& chunk);
    void Clear();

    std::uint64_t _frame = 0;
    std::uint64_t _builds = 0;
    std::unordered_map<const MeshRenderer*, std::unique_ptr<Member>> _members;
    std::unordered_map<const MeshRenderer*, std::unique_ptr<Waiting>> _waiting;
    std::vector<std::unique_ptr<Group>> _groups;
};

}  // namespace Engine
