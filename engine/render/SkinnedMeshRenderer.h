// Draws a skinned mesh: each vertex follows up to four joint nodes by its weights, so that
// an animator turning the joints bends the mesh. A MeshRenderer in every other respect: the
// same materials, the same rules for shared and own copies, the same draw and culling.
//
// Two ways to set one up: Model::Instantiate binds one on each skinned node it builds, or a
// prefab names the model (`Model`) and the renderer builds the model's joints below its own
// node when it wakes, so an Animator on that node plays the model's clips.
//
// The joint matrices (JointMatrices(), at most Model::MaxJoints) are worked out from the
// joints' nodes whenever the mesh is asked for and the pose has moved; the posed vertices and
// their bounds follow, so culling and picking by renderer bounds see the pose. The mesh on
// the node's MeshFilter stays in the bind pose (what a MeshCollider uses).
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/render/MeshRenderer.h"

#include <memory>
#include <vector>

namespace Engine {

class Mesh;
class Model;
class Node;

class SkinnedMeshRenderer : public MeshRenderer {
public:
    // For prefabs: the model whose first skinned mesh this renderer draws.
    std::shared_ptr<::Engine::Model> Model;

    // The bind-pose mesh (with joints and weights), the joints' nodes and their inverse
    // bind matrices. A joint that is nullptr, or a list of matrices that does not match the
    // joints (none, or more joints than Model::MaxJoints), leaves the mesh drawn as bound.
    void Bind(std::shared_ptr<Mesh> mesh, std::vector<Ref<Node>> bones, std::vector<Matrix4x4> bindPoses);

    const std::shared_ptr<Mesh>& SharedMesh() const { return _bindMesh; }
    const std::vector<Ref<Node>>& Bones() const { return _bones; }
    // True when the mesh follows its joints (false: drawn in its bind pose).
    bool IsSkinning() const { return _skinning; }

    // Works out the joint matrices from the joints' nodes now (from the bind pose into this
    // renderer's node space); true when they moved since the last time.
    bool UpdateJointMatrices();
    const std::vector<Matrix4x4>& JointMatrices() const { return _joints; }

    // The mesh in the current pose (the bind mesh when not skinning).
    const Mesh* GetMesh() const override;

protected:
    void Awake() override;

private:
    void Pose() const;

    std::shared_ptr<Mesh> _bindMesh;
    std::vector<Ref<Node>> _bones;
    std::vector<Matrix4x4> _bindPoses;
    std::vector<Matrix4x4> _joints;
    bool _skinning = false;
    // The posed copy, redone when the joint matrices move.
    mutable std::shared_ptr<Mesh> _posed;
    mutable bool _posedStale = true;
};

}  // namespace Engine
