// Static batches: who is merged (members), who waits to be (changed lately, or not mergeable),
// and the chunks of each material and layer, cut in two where they grow past their budget.
#include "engine/render/StaticBatcher.h"

#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

namespace Engine {

namespace {

// What a renderer draws, as far as a merged copy depends on it.
struct Snapshot {
    const Mesh* mesh = nullptr;
    std::uint64_t version = 0;
    std::vector<const Material*> materials;
    Matrix4x4 model{1.0f};
    int layer = 0;

    static Snapshot Of(const MeshRenderer& r) {
        Snapshot s;
        s.mesh = r.GetMesh();
        s.version = s.mesh ? s.mesh->Version() : 0;
        s.materials.reserve(r.Materials.size());
        for (const auto& m : r.Materials) s.materials.push_back(m.get());
        s.model = r.GetNode()->LocalToWorldMatrix();
        s.layer = r.GetNode()->Layer();
        return s;
    }
    // Compares without making a copy: this runs for every member every frame.
    bool Matches(const MeshRenderer& r) const {
        const Mesh* m = r.GetMesh();
        if (m != mesh || (m && m->Version() != version) || r.GetNode()->Layer() != layer) return false;
        if (r.Materials.size() != materials.size()) return false;
        for (std::size_t i = 0; i < materials.size(); ++i)
            if (r.Materials[i].get() != materials[i]) return false;
        return r.GetNode()->LocalToWorldMatrix() == model;
    }
};

bool IsPlainStatic(const MeshRenderer& r) { return r.GetNode()->IsStatic() && typeid(r) == typeid(MeshRenderer); }

std::size_t SubMeshCount(const Mesh& mesh) { return mesh.subMeshes.empty() ? 1 : mesh.subMeshes.size(); }

// The index range a sub-mesh draws; empty when the renderer would skip it as out of range.
std::pair<std::uint32_t, std::uint32_t> Range(const Mesh& mesh, std::size_t s) {
    if (mesh.subMeshes.empty()) return {0, static_cast<std::uint32_t>(mesh.indices.size())};
    const SubMesh& sub = mesh.subMeshes[s];
    if (sub.firstIndex > mesh.indices.size() || sub.indexCount > mesh.indices.size() - sub.firstIndex) return {0, 0};
    return {sub.firstIndex, sub.indexCount};
}

// The material a sub-mesh is drawn with (MeshRenderer::MaterialFor), as a handle that keeps it.
std::shared_ptr<const Material> DrawnMaterial(const MeshRenderer& r, std::size_t s) {
    if (r.Materials.empty()) return Material::Default();
    const auto& m = r.Materials[std::min(s, r.Materials.size() - 1)];
    return m ? std::shared_ptr<const Material>(m) : std::shared_ptr<const Material>(Material::Default());
}

// Materials a merged copy draws as the renderer would: opaque (blended draws are sorted one
// by one), and smooth shading only over normals the mesh brings (the device would otherwise
// make them per mesh, and a merged mesh would smooth across neighbouring props).
bool MaterialsFit(const MeshRenderer& r, const Mesh& mesh) {
    const bool hasNormals = mesh.normals.size() == mesh.positions.size();
    for (std::size_t s = 0; s < SubMeshCount(mesh); ++s) {
        const Material& m = r.MaterialFor(s, mesh);
        if (m.AlphaBlended) return false;
        if (m.Shader == eShaderKind::Lit && !m.FlatShading && !hasNormals) return false;
    }
    return true;
}

}  // namespace

struct StaticBatcher::Member {
    Ref<MeshRenderer> renderer;
    Snapshot state;
    // Kept so that the merged copy can be rebuilt after the renderer let go of them.
    std::shared_ptr<const Mesh> mesh;
    std::vector<std::shared_ptr<const Material>> materials;
    std::uint64_t lastSeen = 0;
};

struct StaticBatcher::Waiting {
    Ref<MeshRenderer> renderer;
    Snapshot state;
    // Frame of the last change; 0 for a renderer first seen as it was loaded.
    std::uint64_t since = 0;
    std::uint64_t lastSeen = 0;
    // Found not mergeable in the state held.
    bool rejected = false;
};

struct StaticBatcher::Chunk {
    struct Piece {
        const MeshRenderer* key;
        std::uint32_t subMesh;
        int triangles;
        Vector3 centre;
        // Length of the world box's diagonal.
        float extent;
    };
    // The chunk takes the renderers whose world centre lies in [cellMin, cellMax).
    Vector3 cellMin{-std::numeric_limits<float>::infinity()};
    Vector3 cellMax{std::numeric_limits<float>::infinity()};
    std::vector<Piece> pieces;
    int triangles = 0;
    int renderers = 0;
    std::shared_ptr<Mesh> mesh;
    bool dirty = false;

    bool Holds(const Vector3& c) const {
        return glm::all(glm::greaterThanEqual(c, cellMin)) && glm::all(glm::lessThan(c, cellMax));
    }
};

struct StaticBatcher::Group {
    std::shared_ptr<const Material> material;
    int layer = 0;
    std::vector<Chunk> chunks;
};

StaticBatcher::StaticBatcher() = default;
StaticBatcher::~StaticBatcher() = default;

bool StaticBatcher::IsBatched(const MeshRenderer* renderer) const { return _members.count(renderer) != 0; }

std::vector<StaticBatcher::Batch> StaticBatcher::Batches() const {
    std::vector<Batch> out;
    for (const auto& g : _groups)
        for (const Chunk& c : g->chunks)
            if (c.mesh && !c.pieces.empty()) out.push_back({c.mesh.get(), g->material.get(), g->layer, c.renderers});
    return out;
}

bool StaticBatcher::Eligible(const MeshRenderer& r) const {
    const Mesh* mesh = r.GetMesh();
    if (!mesh || mesh->isPlaceholder || mesh->positions.empty() || mesh->indices.empty()) return false;
    // The device refuses a mesh with an index outside its vertices; so does the batcher.
    const auto count = mesh->positions.size();
    if (std::any_of(mesh->indices.begin(), mesh->indices.end(), [&](std::uint32_t i) { return i >= count; })) return false;
    return MaterialsFit(r, *mesh);
}

void StaticBatcher::Update(std::span<MeshRenderer* const> enabled) {
    ++_frame;
    if (!settings.enabled) {
        Clear();
        return;
    }
    const auto settle = static_cast<std::uint64_t>(std::max(settings.settleFrames, 0));
    for (MeshRenderer* r : enabled) {
        if (!IsPlainStatic(*r)) continue;
        if (auto it = _members.find(r); it != _members.end()) {
            Member& m = *it->second;
            if (m.renderer.Get() == r && m.state.Matches(*r) && MaterialsFit(*r, *m.mesh)) {
                m.lastSeen = _frame;
                continue;
            }
            // Changed: out of its chunk now, and back once it has stayed as it is.
            Leave(r);
            _waiting[r] = std::make_unique<Waiting>(Waiting{Ref<MeshRenderer>(r), Snapshot::Of(*r), _frame, _frame, false});
            continue;
        }
        auto wit = _waiting.find(r);
        if (wit != _waiting.end() && wit->second->renderer.Get() != r) {
            // Another renderer at the address of one that is gone.
            _waiting.erase(wit);
            wit = _waiting.end();
        }
        if (wit == _waiting.end()) {
            // Never seen: it is as settled as the scene it was loaded with.
            wit = _waiting.emplace(r, std::make_unique<Waiting>(Waiting{Ref<MeshRenderer>(r), Snapshot::Of(*r), 0, _frame - 1, false})).first;
        }
        Waiting& w = *wit->second;
        if (!w.state.Matches(*r) || w.lastSeen + 1 != _frame) {
            w.state = Snapshot::Of(*r);
            w.since = _frame;
            w.rejected = false;
        }
        w.lastSeen = _frame;
        if (w.rejected || (w.since != 0 && _frame - w.since < settle)) continue;
        if (!Eligible(*r)) {
            // Not mergeable as it is: looked at again once it changes.
            w.rejected = true;
            continue;
        }
        _waiting.erase(wit);
        Join(*r);
    }
    // Members not drawn this frame (hidden, disabled, destroyed, no longer static) leave.
    std::vector<const MeshRenderer*> gone;
    for (const auto& [key, m] : _members)
        if (m->lastSeen != _frame) gone.push_back(key);
    for (const MeshRenderer* key : gone) {
        const Ref<MeshRenderer> ref = _members[key]->renderer;
        Leave(key);
        if (MeshRenderer* r = ref.Get()) _waiting[key] = std::make_unique<Waiting>(Waiting{ref, Snapshot::Of(*r), _frame, 0, false});
    }
    std::erase_if(_waiting, [](const auto& entry) { return !entry.second->renderer; });

    for (auto& g : _groups)
        for (Chunk& c : g->chunks)
            if (c.dirty) Build(c);
    std::erase_if(_groups, [](const std::unique_ptr<Group>& g) {
        return std::all_of(g->chunks.begin(), g->chunks.end(), [](const Chunk& c) { return c.pieces.empty(); });
    });
}

void StaticBatcher::Join(MeshRenderer& r) {
    auto member = std::make_unique<Member>();
    member->renderer = Ref<MeshRenderer>(&r);
    member->state = Snapshot::Of(r);
    member->mesh = r.GetNode()->GetComponent<MeshFilter>()->SharedMesh;
    member->lastSeen = _frame;
    const Mesh& mesh = *member->mesh;
    const Vector3 centre = Vector3(member->state.model * Vector4(mesh.GetBounds().Center(), 1.0f));
    const float extent = glm::length(glm::mat3(member->state.model) * mesh.GetBounds().Size());
    for (std::uint32_t s = 0; s < SubMeshCount(mesh); ++s) {
        const auto [first, count] = Range(mesh, s);
        if (count < 3) continue;
        std::shared_ptr<const Material> material = DrawnMaterial(r, s);
        const int layer = member->state.layer;
        auto g = std::find_if(_groups.begin(), _groups.end(),
                              [&](const std::unique_ptr<Group>& x) { return x->material == material && x->layer == layer; });
        if (g == _groups.end()) {
            auto group = std::make_unique<Group>();
            group->material = material;
            group->layer = layer;
            group->chunks.emplace_back();
            _groups.push_back(std::move(group));
            g = std::prev(_groups.end());
        }
        member->materials.push_back(std::move(material));
        Group& group = **g;
        std::size_t chunk = 0;
        while (chunk + 1 < group.chunks.size() && !group.chunks[chunk].Holds(centre)) ++chunk;
        Insert(group, chunk, &r, s, static_cast<int>(count / 3), centre, extent);
    }
    _members.emplace(&r, std::move(member));
}

void StaticBatcher::Insert(Group& group, std::size_t chunk, const MeshRenderer* key, std::uint32_t subMesh, int triangles,
                           const Vector3& centre, float extent) {
    Chunk& c = group.chunks[chunk];
    const bool newRenderer = std::none_of(c.pieces.begin(), c.pieces.end(), [&](const Chunk::Piece& p) { return p.key == key; });
    c.pieces.push_back({key, subMesh, triangles, centre, extent});
    c.triangles += triangles;
    c.renderers += newRenderer ? 1 : 0;
    c.dirty = true;
    Split(group, chunk);
}

void StaticBatcher::Split(Group& group, std::size_t chunk) {
    Chunk& c = group.chunks[chunk];
    if (c.triangles <= settings.chunkTriangles || c.renderers < 2) return;
    Vector3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
    for (const Chunk::Piece& p : c.pieces) {
        lo = glm::min(lo, p.centre);
        hi = glm::max(hi, p.centre);
    }
    const Vector3 spread = hi - lo;
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
    if (!(spread[axis] > 0)) return;
    const float cut = lo[axis] + spread[axis] * 0.5f;
    Chunk upper;
    upper.cellMin = c.cellMin;
    upper.cellMax = c.cellMax;
    upper.cellMin[axis] = cut;
    c.cellMax[axis] = cut;
    std::vector<Chunk::Piece> kept;
    for (const Chunk::Piece& p : c.pieces) (p.centre[axis] >= cut ? upper.pieces : kept).push_back(p);
    c.pieces = std::move(kept);
    for (Chunk* side : {&c, &upper}) {
        side->triangles = 0;
        std::vector<const MeshRenderer*> keys;
        for (const Chunk::Piece& p : side->pieces) {
            side->triangles += p.triangles;
            if (std::find(keys.begin(), keys.end(), p.key) == keys.end()) keys.push_back(p.key);
        }
        side->renderers = static_cast<int>(keys.size());
        side->dirty = true;
    }
    group.chunks.push_back(std::move(upper));
    const std::size_t added = group.chunks.size() - 1;
    Split(group, chunk);
    Split(group, added);
}

void StaticBatcher::Leave(const MeshRenderer* key) {
    for (auto& g : _groups)
        for (Chunk& c : g->chunks) {
            const auto removed = std::erase_if(c.pieces, [&](const Chunk::Piece& p) {
                if (p.key != key) return false;
                c.triangles -= p.triangles;
                return true;
            });
            if (removed == 0) continue;
            --c.renderers;
            c.dirty = true;
        }
    _members.erase(key);
}

void StaticBatcher::Build(Chunk& chunk) {
    chunk.dirty = false;
    if (chunk.pieces.empty()) {
        chunk.mesh.reset();
        return;
    }
    if (!chunk.mesh) chunk.mesh = std::make_shared<Mesh>();
    Mesh& out = *chunk.mesh;
    out.positions.clear();
    out.normals.clear();
    out.uvs.clear();
    out.colors.clear();
    out.indices.clear();
    out.subMeshes.clear();
    bool anyUv = false, anyColour = false, anyNormal = false;
    for (const Chunk::Piece& p : chunk.pieces) {
        const Mesh& m = *_members.at(p.key)->mesh;
        anyUv |= m.uvs.size() == m.positions.size();
        anyColour |= m.colors.size() == m.positions.size();
        anyNormal |= m.normals.size() == m.positions.size();
    }
    // Small props first, the room round them last: a merged mesh draws in its own order, and
    // what is drawn first hides the pixels behind it from the shading of what follows.
    std::vector<const Chunk::Piece*> order;
    for (const Chunk::Piece& p : chunk.pieces) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(), [](const Chunk::Piece* a, const Chunk::Piece* b) { return a->extent < b->extent; });
    std::vector<std::uint32_t> remap;
    for (const Chunk::Piece* piece : order) {
        const Chunk::Piece& p = *piece;
        const Member& member = *_members.at(p.key);
        const Mesh& m = *member.mesh;
        const Matrix4x4& model = member.state.model;
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        const auto [first, count] = Range(m, p.subMesh);
        remap.assign(m.positions.size(), std::numeric_limits<std::uint32_t>::max());
        for (std::uint32_t i = first; i < first + count - count % 3; ++i) {
            const std::uint32_t v = m.indices[i];
            if (remap[v] == std::numeric_limits<std::uint32_t>::max()) {
                remap[v] = static_cast<std::uint32_t>(out.positions.size());
                out.positions.push_back(Vector3(model * Vector4(m.positions[v], 1.0f)));
                // The device's shaders take the normal through the same matrix: done here once.
                if (anyNormal) out.normals.push_back(m.normals.size() == m.positions.size() ? normalMatrix * m.normals[v] : Vector3(0));
                if (anyUv) out.uvs.push_back(m.uvs.size() == m.positions.size() ? m.uvs[v] : Vector2(0));
                if (anyColour) out.colors.push_back(m.colors.size() == m.positions.size() ? m.colors[v] : Color::White());
            }
            out.indices.push_back(remap[v]);
        }
    }
    out.MarkChanged();
    ++_builds;
}

void StaticBatcher::Clear() {
    _members.clear();
    _waiting.clear();
    _groups.clear();
}

}  // namespace Engine
