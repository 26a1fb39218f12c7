// A glTF 2.0 model (.glb or .gltf through tinygltf, validated here): its node tree with
// one mesh per node, and its animation clips as node channels. Loaded as a Mesh, the
// whole tree is baked into one mesh in its rest pose; loaded as a Model, it keeps its
// parts, so that Instantiate can build nodes an animation player moves (a chest's lid).
//
// glTF is right-handed; the engine is left-handed with +Z forward, so z is mirrored on
// the way in. Each primitive's material base colour becomes its vertex colour (one shared
// palette material draws them all).
#pragma once

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Node;
class SkinnedMeshRenderer;

struct ModelNode {
    std::string name;
    int parent = -1;  // index in Model::nodes, -1 for a root
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
    std::shared_ptr<Mesh> mesh;  // nullptr for a node without geometry
    int skin = -1;               // index in Model::skins when the mesh is skinned
};

// The joints a skinned mesh follows: model node indices (-1 for a joint the file names but
// the model does not hold; it stays where it was bound) and each joint's inverse bind
// matrix, from the model's space into the joint's.
struct ModelSkin {
    std::string name;
    std::vector<int> joints;
    std::vector<Matrix4x4> inverseBindMatrices;  // one per joint
    // False when the skin cannot be drawn skinned (more joints than MaxJoints): its meshes
    // then draw in their bind pose.
    bool usable = true;
};

enum class eModelChannelPath { Translation, Rotation, Scale };

struct ModelChannel {
    int node = 0;
    eModelChannelPath path = eModelChannelPath::Translation;
    bool step = false;          // step interpolation; linear otherwise
    std::vector<float> times;   // seconds, ascending
    std::vector<Vector4> values;  // xyz, or a quaternion's x, y, z, w
};

struct ModelClip {
    std::string name;
    float length = 0;
    std::vector<ModelChannel> channels;
};

class Model : public Asset {
public:
    // Vertices a model may make, over all its meshes, and as one flattened mesh (a mesh
    // used by many nodes counts once per node there). Our largest has about 3,000; a
    // file of a few hundred kilobytes can name one accessor for millions.
    static constexpr std::size_t MaxVertices = std::size_t(1) << 18;
    // Triangle corners, in the same way.
    static constexpr std::size_t MaxIndices = 3 * MaxVertices;

    // Joints one skinned mesh may follow: the size of the joint-matrix array a skinned
    // renderer hands the device (64 matrices fit the uniform space OpenGL ES 3.0 promises
    // a vertex shader with room to spare).
    static constexpr std::size_t MaxJoints = 64;

    std::vector<ModelNode> nodes;  // parents before children
    std::vector<ModelClip> clips;
    std::vector<ModelSkin> skins;

    const ModelClip* FindClip(std::string_view name) const;
    // Every node's mesh in its rest pose, in the model's space, as one mesh; ResourceError
    // naming the model (`name`, else its path) when it would pass MaxVertices or MaxIndices.
    std::shared_ptr<Mesh> Flatten(std::string_view name = {}) const;
    // Builds the node tree under `parent` (MeshFilter and MeshRenderer on the nodes with
    // geometry, drawn with `material`; a SkinnedMeshRenderer bound to the joints' nodes on
    // skinned ones); returns the root made for the model.
    Node* Instantiate(Node* parent, const std::shared_ptr<Material>& material, std::string rootName = "Model") const;
    // The same tree built straight under `root`. `skinnedOn`, when given, takes the first
    // skinned mesh itself instead of its node getting a renderer (a prefab's renderer that
    // names the model). Returns the node made for each model node.
    std::vector<Node*> Build(Node* root, const std::vector<std::shared_ptr<Material>>& materials,
                             SkinnedMeshRenderer* skinnedOn = nullptr) const;

    // ResourceError naming the path and what is wrong for a file that is not a usable
    // glTF 2.0 model. `baseFolder` is where a .gltf's external buffers are looked for; none
    // outside it is read.
    static std::shared_ptr<Model> Parse(const std::vector<std::uint8_t>& bytes, const std::string& path,
                                        const std::string& baseFolder);
};

}  // namespace Engine
