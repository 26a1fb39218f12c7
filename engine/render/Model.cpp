// glTF 2.0 reading on tinygltf, with the checks tinygltf leaves out: every accessor and
// buffer view inside its buffer, every index inside its vertices, node indices in range
// and no node twice in the tree.
#include "engine/render/Model.h"

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Resources.h"

#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <set>

namespace Engine {

namespace {

struct GltfReader {
    const tinygltf::Model& gltf;
    const std::string& path;
    // What the meshes read so far hold, against the model's budget.
    mutable std::size_t vertices = 0;
    mutable std::size_t indices = 0;
    // Skinned vertices whose weights did not add up to 1 (normalised on the way in).
    mutable std::size_t unevenWeights = 0;

    void Charge(std::size_t& total, std::size_t count, std::size_t budget, const char* what, const std::string& at) const {
        if (count > budget - total)
            Fail(at, "the model would hold more than " + std::to_string(budget) + " " + what + " (" +
                         std::to_string(total) + " so far and " + std::to_string(count) + " more)");
        total += count;
    }

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw ResourceError("Model '" + path + "' at " + where + ": " + what);
    }

    // The accessor's elements as floats, `components` per element (normalised integers
    // scaled to 0..1). Fails when anything lies outside its buffer.
    std::vector<float> ReadFloats(int index, int components, const std::string& where) const {
        const std::string at = where + " (accessor " + std::to_string(index) + ")";
        if (index < 0 || index >= static_cast<int>(gltf.accessors.size())) Fail(at, "no such accessor");
        const tinygltf::Accessor& a = gltf.accessors[static_cast<std::size_t>(index)];
        if (a.sparse.isSparse) Fail(at, "sparse accessors are not supported");
        if (tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type)) != components)
            Fail(at, "expected " + std::to_string(components) + " components per element");
        const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
        if (componentSize <= 0) Fail(at, "unknown component type " + std::to_string(a.componentType));
        const auto [data, stride] = View(a, static_cast<std::size_t>(componentSize) * static_cast<std::size_t>(components), at);
        std::vector<float> out(a.count * static_cast<std::size_t>(components));
        for (std::size_t i = 0; i < a.count; ++i) {
            const std::uint8_t* e = data + i * stride;
            for (int c = 0; c < components; ++c) {
                float v = 0;
                const std::uint8_t* p = e + static_cast<std::size_t>(c) * static_cast<std::size_t>(componentSize);
                switch (a.componentType) {
                    case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p, 4); break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = *p / (a.normalized ? 255.0f : 1.0f); break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        std::uint16_t s;
                        std::memcpy(&s, p, 2);
                        v = s / (a.normalized ? 65535.0f : 1.0f);
                        break;
                    }
                    default: Fail(at, "component type " + std::to_string(a.componentType) + " is not supported here");
                }
                if (!std::isfinite(v)) Fail(at, "a value is not a finite number");
                out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = v;
            }
        }
        return out;
    }

    std::vector<std::uint32_t> ReadIndices(int index, std::size_t vertexCount, const std::string& where) const {
        const std::string at = where + " (accessor " + std::to_string(index) + ")";
        if (index < 0 || index >= static_cast<int>(gltf.accessors.size())) Fail(at, "no such accessor");
        const tinygltf::Accessor& a = gltf.accessors[static_cast<std::size_t>(index)];
        if (a.sparse.isSparse) Fail(at, "sparse accessors are not supported");
        if (a.type != TINYGLTF_TYPE_SCALAR) Fail(at, "indices must be scalars");
        std::size_t size = 0;
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: size = 1; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: size = 2; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: size = 4; break;
            default: Fail(at, "indices must be unsigned integers");
        }
        const auto [data, stride] = View(a, size, at);
        std::vector<std::uint32_t> out(a.count);
        for (std::size_t i = 0; i < a.count; ++i) {
            std::uint32_t v = 0;
            const std::uint8_t* p = data + i * stride;
            if (size == 1) v = *p;
            else if (size == 2) { std::uint16_t s; std::memcpy(&s, p, 2); v = s; }
            else std::memcpy(&v, p, 4);
            if (v >= vertexCount)
                Fail(at, "index " + std::to_string(v) + " at " + std::to_string(i) + " is outside the " +
                             std::to_string(vertexCount) + " vertices");
            out[i] = v;
        }
        return out;
    }

    std::pair<const std::uint8_t*, std::size_t> View(const tinygltf::Accessor& a, std::size_t elementSize, const std::string& at) const {
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(gltf.bufferViews.size())) Fail(at, "no such buffer view");
        const tinygltf::BufferView& v = gltf.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(gltf.buffers.size())) Fail(at, "no such buffer");
        const auto& buffer = gltf.buffers[static_cast<std::size_t>(v.buffer)].data;
        if (v.byteOffset > buffer.size() || v.byteLength > buffer.size() - v.byteOffset)
            Fail(at, "the buffer view runs past the end of its buffer");
        const std::size_t stride = v.byteStride ? v.byteStride : elementSize;
        if (stride < elementSize) Fail(at, "the stride is smaller than an element");
        if (a.count == 0) return {buffer.data(), stride};
        if (a.byteOffset > v.byteLength || (a.count - 1) > (v.byteLength - a.byteOffset) / stride ||
            (a.count - 1) * stride + elementSize > v.byteLength - a.byteOffset)
            Fail(at, "the accessor runs past the end of its buffer view");
        return {buffer.data() + v.byteOffset + a.byteOffset, stride};
    }

    // Weights that add up to 1; all zero gives the first joint the whole vertex.
    Vector4 NormaliseWeights(Vector4 w) const {
        const float sum = w.x + w.y + w.z + w.w;
        if (std::abs(sum - 1.0f) <= 1e-3f) return w;
        ++unevenWeights;
        return sum > 1e-6f ? w / sum : Vector4(1, 0, 0, 0);
    }

    Color BaseColour(int material) const {
        if (material < 0 || material >= static_cast<int>(gltf.materials.size())) return Color::White();
        const auto& f = gltf.materials[static_cast<std::size_t>(material)].pbrMetallicRoughness.baseColorFactor;
        if (f.size() != 4) return Color::White();
        return {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]), static_cast<float>(f[3])};
    }

    std::shared_ptr<Mesh> ReadMesh(int index) const {
        const std::string at = "mesh " + std::to_string(index);
        if (index < 0 || index >= static_cast<int>(gltf.meshes.size())) Fail(at, "no such mesh");
        auto mesh = std::make_shared<Mesh>();
        const auto& primitives = gltf.meshes[static_cast<std::size_t>(index)].primitives;
        for (std::size_t p = 0; p < primitives.size(); ++p) {
            const tinygltf::Primitive& prim = primitives[p];
            const std::string where = at + " primitive " + std::to_string(p);
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
                Log::Warning("Model '" + path + "' at " + where + ": only triangles are drawn; skipped");
                continue;
            }
            auto pos = prim.attributes.find("POSITION");
            if (pos == prim.attributes.end()) Fail(where, "no POSITION attribute");
            // Counted before anything is read: accessors can be shared by any number of
            // primitives, so a small file can ask for any number of vertices.
            if (pos->second >= 0 && pos->second < static_cast<int>(gltf.accessors.size()))
                Charge(vertices, gltf.accessors[static_cast<std::size_t>(pos->second)].count, Model::MaxVertices,
                       "vertices", where + " POSITION");
            if (prim.indices >= 0 && prim.indices < static_cast<int>(gltf.accessors.size()))
                Charge(indices, gltf.accessors[static_cast<std::size_t>(prim.indices)].count, Model::MaxIndices,
                       "indices", where + " indices");
            const std::vector<float> positions = ReadFloats(pos->second, 3, where + " POSITION");
            const std::size_t count = positions.size() / 3;
            std::vector<float> normals, uvs, colours;
            if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) {
                normals = ReadFloats(it->second, 3, where + " NORMAL");
                if (normals.size() != count * 3) Fail(where, "NORMAL and POSITION counts differ");
            }
            if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end()) {
                uvs = ReadFloats(it->second, 2, where + " TEXCOORD_0");
                if (uvs.size() != count * 2) Fail(where, "TEXCOORD_0 and POSITION counts differ");
            }
            std::vector<float> joints, weights;
            if (auto j = prim.attributes.find("JOINTS_0"), w = prim.attributes.find("WEIGHTS_0");
                j != prim.attributes.end() && w != prim.attributes.end()) {
                joints = ReadFloats(j->second, 4, where + " JOINTS_0");
                weights = ReadFloats(w->second, 4, where + " WEIGHTS_0");
                if (joints.size() != count * 4 || weights.size() != count * 4) Fail(where, "JOINTS_0, WEIGHTS_0 and POSITION counts differ");
            }
            std::vector<std::uint32_t> indices;
            if (prim.indices >= 0) indices = ReadIndices(prim.indices, count, where + " indices");
            else for (std::uint32_t i = 0; i < count; ++i) indices.push_back(i);
            if (indices.size() % 3 != 0) Fail(where, "the index count is not a multiple of three");

            const Color colour = BaseColour(prim.material);
            const auto base = static_cast<std::uint32_t>(mesh->positions.size());
            for (std::size_t i = 0; i < count; ++i) {
                mesh->positions.push_back({positions[i * 3], positions[i * 3 + 1], -positions[i * 3 + 2]});
                if (!normals.empty()) mesh->normals.push_back({normals[i * 3], normals[i * 3 + 1], -normals[i * 3 + 2]});
                if (!uvs.empty()) mesh->uvs.push_back({uvs[i * 2], 1.0f - uvs[i * 2 + 1]});
                mesh->colors.push_back(colour);
                if (!weights.empty()) {
                    std::array<std::uint16_t, 4> j{};
                    Vector4 w;
                    for (int c = 0; c < 4; ++c) {
                        j[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(std::clamp(joints[i * 4 + static_cast<std::size_t>(c)], 0.0f, 65535.0f));
                        w[c] = std::max(weights[i * 4 + static_cast<std::size_t>(c)], 0.0f);
                    }
                    mesh->boneIndices.push_back(j);
                    mesh->boneWeights.push_back(NormaliseWeights(w));
                }
            }
            // Mirroring z turns the winding over; swap two corners to keep it.
            for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
                mesh->indices.push_back(base + indices[i]);
                mesh->indices.push_back(base + indices[i + 2]);
                mesh->indices.push_back(base + indices[i + 1]);
            }
        }
        // Lists that only some primitives filled are dropped rather than left ragged.
        if (mesh->normals.size() != mesh->positions.size()) mesh->normals.clear();
        if (mesh->uvs.size() != mesh->positions.size()) mesh->uvs.clear();
        if (mesh->boneWeights.size() != mesh->positions.size()) {
            mesh->boneWeights.clear();
            mesh->boneIndices.clear();
        }
        mesh->MarkChanged();
        return mesh;
    }
};

// External buffers of a .gltf are read only from its own folder and the folders below: a
// file may not name one outside (absolute paths, ".."), and nothing is ever written.
struct ModelFolder {
    std::filesystem::path base;

    bool Inside(const std::string& file) const {
        if (base.empty()) return false;
        std::error_code ec;
        const auto full = std::filesystem::weakly_canonical(file, ec);
        if (ec) return false;
        const auto rel = full.lexically_relative(base);
        return !rel.empty() && *rel.begin() != "..";
    }
    static bool Exists(const std::string& file, void* self) {
        std::error_code ec;
        return static_cast<ModelFolder*>(self)->Inside(file) && std::filesystem::is_regular_file(file, ec);
    }
    static std::string Expand(const std::string& file, void*) { return file; }
    static bool Read(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* self) {
        if (!static_cast<ModelFolder*>(self)->Inside(file)) {
            if (err) *err += "the file '" + file + "' lies outside the model's folder; ";
            return false;
        }
        std::error_code ec;
        if (const auto size = std::filesystem::file_size(file, ec); !ec && size > Resources::MaxFileBytes) {
            if (err)
                *err += "the buffer file '" + file + "' is " + std::to_string(size) + " bytes, more than the " +
                        std::to_string(Resources::MaxFileBytes) + " a file may hold; ";
            return false;
        }
        return tinygltf::ReadWholeFile(out, err, file, nullptr);
    }
    static bool Write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
        if (err) *err += "models are never written; ";
        return false;
    }
};

// The glTF's JSON: the whole text of a .gltf, or the first chunk of a .glb when it is
// one. Anything else is left for the loader to refuse.
std::string_view GltfJson(const std::vector<std::uint8_t>& bytes) {
    const auto* text = reinterpret_cast<const char*>(bytes.data());
    if (bytes.size() < 4 || std::memcmp(text, "glTF", 4) != 0) return {text, bytes.size()};
    if (bytes.size() < 20 || std::memcmp(text + 16, "JSON", 4) != 0) return {};
    std::uint32_t length = 0;
    std::memcpy(&length, text + 12, 4);
    return {text + 20, std::min<std::size_t>(length, bytes.size() - 20)};
}

Matrix4x4 LocalMatrix(const ModelNode& n) {
    return glm::translate(Matrix4x4(1.0f), n.position) * glm::mat4_cast(n.rotation) * glm::scale(Matrix4x4(1.0f), n.scale);
}

}  // namespace

const ModelClip* Model::FindClip(std::string_view name) const {
    for (const auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

std::shared_ptr<Mesh> Model::Flatten(std::string_view name) const {
    std::size_t vertices = 0, indices = 0;
    for (const ModelNode& n : nodes) {
        if (!n.mesh) continue;
        vertices += n.mesh->positions.size();
        indices += n.mesh->indices.size();
        if (vertices > MaxVertices || indices > MaxIndices)
            throw ResourceError("Model '" + std::string(name.empty() ? std::string_view(Path()) : name) +
                                "': its meshes, placed at every node that uses them, would make more than " +
                                std::to_string(MaxVertices) + " vertices or " + std::to_string(MaxIndices) + " indices");
    }
    auto out = std::make_shared<Mesh>();
    std::vector<Matrix4x4> world(nodes.size(), Matrix4x4(1.0f));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const ModelNode& n = nodes[i];
        world[i] = (n.parent >= 0 ? world[static_cast<std::size_t>(n.parent)] : Matrix4x4(1.0f)) * LocalMatrix(n);
        if (!n.mesh) continue;
        const Mesh& m = *n.mesh;
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world[i])));
        const auto base = static_cast<std::uint32_t>(out->positions.size());
        const bool withNormals = !m.normals.empty();
        for (std::size_t v = 0; v < m.positions.size(); ++v) {
            out->positions.push_back(Vector3(world[i] * Vector4(m.positions[v], 1.0f)));
            out->normals.push_back(withNormals ? glm::normalize(normalMatrix * m.normals[v]) : Vector3(0, 1, 0));
            out->uvs.push_back(m.uvs.empty() ? Vector2(0, 0) : m.uvs[v]);
            out->colors.push_back(m.colors.empty() ? Color::White() : m.colors[v]);
        }
        for (std::uint32_t idx : m.indices) out->indices.push_back(base + idx);
    }
    out->MarkChanged();
    return out;
}

namespace {

// The engine mirrors z; a matrix from glTF's space is conjugated by the mirror.
Matrix4x4 Mirrored(const Matrix4x4& m) {
    const Matrix4x4 flip = glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1));
    return flip * m * flip;
}

// Skins and their checks. A fault here never refuses the file: a joint naming a node the
// model lacks stays at its bind pose, a skin with too many joints draws unskinned, weights
// past a skin's joints are dropped; each kind is one warning naming the file.
void ReadSkins(const tinygltf::Model& gltf, const GltfReader& reader, const std::vector<int>& modelIndex, Model& model) {
    const std::string& path = reader.path;
    for (std::size_t s = 0; s < gltf.skins.size(); ++s) {
        const tinygltf::Skin& g = gltf.skins[s];
        ModelSkin skin;
        skin.name = g.name.empty() ? "skin " + std::to_string(s) : "skin '" + g.name + "'";
        const std::string at = "skin " + std::to_string(s);
        for (std::size_t j = 0; j < g.joints.size(); ++j) {
            const int node = g.joints[j];
            const bool inFile = node >= 0 && node < static_cast<int>(gltf.nodes.size());
            const int index = inFile ? modelIndex[static_cast<std::size_t>(node)] : -1;
            if (index < 0) {
                const std::string named = inFile && !gltf.nodes[static_cast<std::size_t>(node)].name.empty()
                                              ? "node " + std::to_string(node) + " '" + gltf.nodes[static_cast<std::size_t>(node)].name + "'"
                                              : "node " + std::to_string(node);
                Log::Warning("Model '" + path + "': " + skin.name + " joint " + std::to_string(j) + " is " + named +
                             ", which is not in the model's scene; it stays in its bind pose");
            }
            skin.joints.push_back(index);
        }
        skin.inverseBindMatrices.assign(skin.joints.size(), Matrix4x4(1.0f));
        if (g.inverseBindMatrices >= 0) {
            const std::vector<float> m = reader.ReadFloats(g.inverseBindMatrices, 16, at + " inverseBindMatrices");
            if (m.size() / 16 < skin.joints.size()) reader.Fail(at, "fewer inverse bind matrices than joints");
            for (std::size_t j = 0; j < skin.joints.size(); ++j) {
                Matrix4x4 ibm;
                std::memcpy(&ibm[0][0], &m[j * 16], 16 * sizeof(float));
                skin.inverseBindMatrices[j] = Mirrored(ibm);
            }
        }
        if (skin.joints.size() > Model::MaxJoints) {
            Log::Warning("Model '" + path + "': " + skin.name + " has " + std::to_string(skin.joints.size()) +
                         " joints, more than the " + std::to_string(Model::MaxJoints) + " a skinned mesh may follow; drawn unskinned");
            skin.usable = false;
        }
        model.skins.push_back(std::move(skin));
    }
    std::size_t pastJoints = 0;
    std::set<const Mesh*> checked;
    for (ModelNode& n : model.nodes) {
        if (!n.mesh || n.skin < 0) continue;
        if (n.skin >= static_cast<int>(model.skins.size())) {
            Log::Warning("Model '" + path + "': node '" + n.name + "' names skin " + std::to_string(n.skin) + ", which does not exist; drawn unskinned");
            n.skin = -1;
            continue;
        }
        if (!n.mesh->IsSkinned()) {
            n.skin = -1;
            continue;
        }
        if (!checked.insert(n.mesh.get()).second) continue;
        const std::size_t count = model.skins[static_cast<std::size_t>(n.skin)].joints.size();
        for (std::size_t v = 0; v < n.mesh->boneIndices.size(); ++v) {
            Vector4& w = n.mesh->boneWeights[v];
            bool dropped = false;
            for (int c = 0; c < 4; ++c)
                if (w[c] > 0 && n.mesh->boneIndices[v][static_cast<std::size_t>(c)] >= count) {
                    w[c] = 0;
                    dropped = true;
                }
            if (!dropped) continue;
            ++pastJoints;
            const float sum = w.x + w.y + w.z + w.w;
            w = sum > 1e-6f ? w / sum : Vector4(1, 0, 0, 0);
            n.mesh->boneIndices[v][0] = sum > 1e-6f ? n.mesh->boneIndices[v][0] : 0;
        }
    }
    if (pastJoints)
        Log::Warning("Model '" + path + "': " + std::to_string(pastJoints) + " skinned vertices name joints their skin lacks; those weights are dropped");
    if (reader.unevenWeights)
        Log::Warning("Model '" + path + "': " + std::to_string(reader.unevenWeights) +
                     " skinned vertices have weights that do not add up to 1; they are normalised");
}

}  // namespace

Node* Model::Instantiate(Node* parent, const std::shared_ptr<Material>& material, std::string rootName) const {
    Node* root = Node::Create(std::move(rootName), parent);
    Build(root, {material});
    return root;
}

std::vector<Node*> Model::Build(Node* root, const std::vector<std::shared_ptr<Material>>& materials, SkinnedMeshRenderer* skinnedOn) const {
    std::vector<Node*> made(nodes.size(), nullptr);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const ModelNode& n = nodes[i];
        Node* p = n.parent >= 0 ? made[static_cast<std::size_t>(n.parent)] : root;
        Node* node = Node::Create(n.name.empty() ? "Node" : n.name, p);
        node->SetLocalPositionAndRotation(n.position, n.rotation);
        node->SetLocalScale(n.scale);
        made[i] = node;
    }
    // Renderers once every node exists: a mesh's joints may come after it in the tree.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const ModelNode& n = nodes[i];
        if (!n.mesh) continue;
        Node* node = made[i];
        if (n.skin < 0) {
            node->AddComponent<MeshFilter>()->SharedMesh = n.mesh;
            node->AddComponent<MeshRenderer>()->Materials = materials;
            continue;
        }
        const ModelSkin& skin = skins[static_cast<std::size_t>(n.skin)];
        std::vector<Ref<Node>> bones;
        for (int j : skin.joints) bones.emplace_back(j >= 0 ? made[static_cast<std::size_t>(j)] : nullptr);
        SkinnedMeshRenderer* renderer = skinnedOn;
        skinnedOn = nullptr;
        if (!renderer) {
            // The bind pose stays on the filter: what colliders and the flattened mesh see.
            node->AddComponent<MeshFilter>()->SharedMesh = n.mesh;
            renderer = node->AddComponent<SkinnedMeshRenderer>();
            renderer->Materials = materials;
        }
        renderer->Bind(n.mesh, std::move(bones), skin.usable ? skin.inverseBindMatrices : std::vector<Matrix4x4>{});
    }
    return made;
}

std::shared_ptr<Model> Model::Parse(const std::vector<std::uint8_t>& bytes, const std::string& path, const std::string& baseFolder) {
    // The glTF library reads the JSON's extras into a value tree by recursion; a document
    // nested without end must not reach it.
    const std::string_view json = GltfJson(bytes);
    if (auto at = FindJsonTooDeep(json)) {
        const auto start = static_cast<std::size_t>(json.data() - reinterpret_cast<const char*>(bytes.data()));
        throw ResourceError("Model '" + path + "' at byte " + std::to_string(start + *at) + ": " + JsonTooDeepMessage());
    }
    tinygltf::TinyGLTF loader;
    // Textures are not used (the palette comes from material colours): skip decoding them.
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                             void*) { return true; },
                          nullptr);
    ModelFolder folder;
    if (!baseFolder.empty()) {
        std::error_code ec;
        folder.base = std::filesystem::weakly_canonical(baseFolder, ec);
        if (ec) folder.base.clear();
    }
    loader.SetFsCallbacks({&ModelFolder::Exists, &ModelFolder::Expand, &ModelFolder::Read, &ModelFolder::Write, &folder});
    tinygltf::Model gltf;
    std::string err, warn;
    bool ok = false;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0) {
        ok = loader.LoadBinaryFromMemory(&gltf, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()), baseFolder);
    } else {
        ok = loader.LoadASCIIFromString(&gltf, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                        static_cast<unsigned>(bytes.size()), baseFolder);
    }
    // The library's messages can quote the file (a whole data URI, megabytes of it).
    if (!ok)
        throw ResourceError("Model '" + path + "': not a glTF 2.0 file (" + Utf8::Excerpt(err.empty() ? warn : err, 300) + ")");
    if (gltf.asset.version.rfind("2.", 0) != 0)
        throw ResourceError("Model '" + path + "': not a glTF 2.0 file (asset version '" +
                            Utf8::Excerpt(gltf.asset.version, 40) + "')");

    GltfReader reader{gltf, path};
    auto model = std::make_shared<Model>();
    std::vector<std::shared_ptr<Mesh>> meshes(gltf.meshes.size());
    std::vector<int> modelIndex(gltf.nodes.size(), -1);
    std::set<int> seen;
    // Depth first from the scene's roots; a node met twice (a cycle or shared child) fails.
    auto visit = [&](auto& self, int index, int parent, int depth) -> void {
        const std::string at = "node " + std::to_string(index);
        if (index < 0 || index >= static_cast<int>(gltf.nodes.size())) reader.Fail(at, "no such node");
        if (!seen.insert(index).second) reader.Fail(at, "the node appears twice in the tree");
        if (depth > 256) reader.Fail(at, "the tree is more than 256 nodes deep");
        const tinygltf::Node& g = gltf.nodes[static_cast<std::size_t>(index)];
        ModelNode n;
        n.name = g.name;
        n.parent = parent;
        if (g.matrix.size() == 16) {
            Matrix4x4 m;
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) m[c][r] = static_cast<float>(g.matrix[static_cast<std::size_t>(c * 4 + r)]);
            Vector3 skew;
            Vector4 perspective;
            Quaternion q;
            glm::decompose(m, n.scale, q, n.position, skew, perspective);
            n.rotation = q;
        } else {
            if (g.translation.size() == 3)
                n.position = {static_cast<float>(g.translation[0]), static_cast<float>(g.translation[1]), static_cast<float>(g.translation[2])};
            if (g.rotation.size() == 4)
                n.rotation = Math::Quat(static_cast<float>(g.rotation[0]), static_cast<float>(g.rotation[1]),
                                        static_cast<float>(g.rotation[2]), static_cast<float>(g.rotation[3]));
            if (g.scale.size() == 3)
                n.scale = {static_cast<float>(g.scale[0]), static_cast<float>(g.scale[1]), static_cast<float>(g.scale[2])};
        }
        // Mirror z: positions negate z, rotations negate their x and y parts.
        n.position.z = -n.position.z;
        n.rotation = Math::Quat(-n.rotation.x, -n.rotation.y, n.rotation.z, n.rotation.w);
        if (g.mesh >= 0) {
            if (g.mesh >= static_cast<int>(gltf.meshes.size())) reader.Fail(at, "mesh " + std::to_string(g.mesh) + " does not exist");
            auto& m = meshes[static_cast<std::size_t>(g.mesh)];
            if (!m) m = reader.ReadMesh(g.mesh);
            n.mesh = m;
            n.skin = g.skin;
        }
        const int self_index = static_cast<int>(model->nodes.size());
        modelIndex[static_cast<std::size_t>(index)] = self_index;
        model->nodes.push_back(std::move(n));
        for (int child : g.children) self(self, child, self_index, depth + 1);
    };
    std::vector<int> roots;
    const int scene = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
    if (scene < static_cast<int>(gltf.scenes.size())) roots = gltf.scenes[static_cast<std::size_t>(scene)].nodes;
    else
        for (std::size_t i = 0; i < gltf.nodes.size(); ++i) roots.push_back(static_cast<int>(i));
    for (int r : roots) visit(visit, r, -1, 0);
    ReadSkins(gltf, reader, modelIndex, *model);

    for (const tinygltf::Animation& a : gltf.animations) {
        ModelClip clip;
        clip.name = a.name;
        for (std::size_t c = 0; c < a.channels.size(); ++c) {
            const tinygltf::AnimationChannel& ch = a.channels[c];
            const std::string at = "animation '" + a.name + "' channel " + std::to_string(c);
            if (ch.target_node < 0 || ch.target_node >= static_cast<int>(gltf.nodes.size())) reader.Fail(at, "no such node");
            const int node = modelIndex[static_cast<std::size_t>(ch.target_node)];
            if (node < 0) continue;  // a node outside the scene
            if (ch.sampler < 0 || ch.sampler >= static_cast<int>(a.samplers.size())) reader.Fail(at, "no such sampler");
            const tinygltf::AnimationSampler& s = a.samplers[static_cast<std::size_t>(ch.sampler)];
            ModelChannel out;
            out.node = node;
            int components = 3;
            if (ch.target_path == "translation") out.path = eModelChannelPath::Translation;
            else if (ch.target_path == "rotation") { out.path = eModelChannelPath::Rotation; components = 4; }
            else if (ch.target_path == "scale") out.path = eModelChannelPath::Scale;
            else continue;  // morph weights: not used
            out.step = s.interpolation == "STEP";
            // Cubic-spline keys hold in-tangent, value, out-tangent: the values are kept and
            // played linearly.
            const std::size_t perKey = s.interpolation == "CUBICSPLINE" ? 3 : 1;
            out.times = reader.ReadFloats(s.input, 1, at + " input");
            const std::vector<float> values = reader.ReadFloats(s.output, components, at + " output");
            if (values.size() != out.times.size() * static_cast<std::size_t>(components) * perKey) reader.Fail(at, "key and value counts differ");
            for (std::size_t k = 0; k < out.times.size(); ++k) {
                if (k > 0 && out.times[k] < out.times[k - 1]) reader.Fail(at, "key times go backwards");
                const float* v = &values[(k * perKey + (perKey == 3 ? 1 : 0)) * static_cast<std::size_t>(components)];
                if (components == 4) out.values.push_back({-v[0], -v[1], v[2], v[3]});
                else if (out.path == eModelChannelPath::Translation) out.values.push_back({v[0], v[1], -v[2], 0});
                else out.values.push_back({v[0], v[1], v[2], 0});
            }
            if (!out.times.empty()) clip.length = std::max(clip.length, out.times.back());
            clip.channels.push_back(std::move(out));
        }
        model->clips.push_back(std::move(clip));
    }
    return model;
}

namespace {
std::string BaseFolder(const std::string& path, const std::type_index& type) {
    Resources* resources = Resources::Current();
    if (!resources) return {};
    auto file = resources->Resolve(type, path);
    return file ? std::filesystem::absolute(*file).parent_path().string() : std::string();
}

const bool s_modelLoaders = [] {
    Resources::RegisterLoader<Model>(AssetLoader{
        {".glb", ".gltf"},
        [](std::vector<std::uint8_t> bytes, const std::string& path) -> std::shared_ptr<Asset> {
            return Model::Parse(bytes, path, BaseFolder(path, typeid(Model)));
        },
        false});
    // A mesh from a model file is the model baked in its rest pose. A file that cannot be
    // read gives the placeholder cube (drawn magenta) and an error line naming it, so one
    // broken model does not take its whole scene down.
    Resources::RegisterLoader<Mesh>(AssetLoader{
        {".glb", ".gltf"},
        [](std::vector<std::uint8_t> bytes, const std::string& path) -> std::shared_ptr<Asset> {
            try {
                return Model::Parse(bytes, path, BaseFolder(path, typeid(Mesh)))->Flatten(path);
            } catch (const ResourceError& e) {
                Log::Error(std::string(e.what()) + "; drawn as the placeholder");
                auto cube = Mesh::MakeCube(1.0f);
                cube->isPlaceholder = true;
                return cube;
            }
        },
        false});
    return true;
}();
}  // namespace

TAMARISK_REFLECT_CLASS(Mesh, "Engine.Mesh") { type.Base<Asset>(); }
TAMARISK_REFLECT_CLASS(Model, "Engine.Model") { type.Base<Asset>(); }

}  // namespace Engine
