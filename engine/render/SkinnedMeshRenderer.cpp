// Skinning: joint matrices from the joints' nodes, and the posed vertices from them.
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Model.h"
#include "engine/resources/Mesh.h"

namespace Engine {

void SkinnedMeshRenderer::Bind(std::shared_ptr<Mesh> mesh, std::vector<Ref<Node>> bones, std::vector<Matrix4x4> bindPoses) {
    _bindMesh = std::move(mesh);
    _bones = std::move(bones);
    _bindPoses = std::move(bindPoses);
    _skinning = _bindMesh && _bindMesh->IsSkinned() && !_bones.empty() && _bones.size() <= Model::MaxJoints &&
                _bindPoses.size() == _bones.size();
    // A weight on a joint the list lacks would read past the matrices: such a mesh is drawn
    // as bound (the model loader drops those weights before they get here).
    if (_skinning)
        for (std::size_t v = 0; v < _bindMesh->boneIndices.size() && _skinning; ++v)
            for (int c = 0; c < 4; ++c)
                if (_bindMesh->boneWeights[v][c] > 0 && _bindMesh->boneIndices[v][static_cast<std::size_t>(c)] >= _bones.size()) {
                    Log::Warning("[SkinnedMeshRenderer] '" + GetNode()->Name() + "': vertex " + std::to_string(v) + " follows joint " +
                                 std::to_string(_bindMesh->boneIndices[v][static_cast<std::size_t>(c)]) + " of " +
                                 std::to_string(_bones.size()) + "; drawn unskinned");
                    _skinning = false;
                    break;
                }
    _joints.assign(_skinning ? _bones.size() : 0, Matrix4x4(1.0f));
    // Matrices start out of date, so the first ask poses the mesh.
    if (!_joints.empty()) _joints[0][3][3] = 0;
    _posed.reset();
    _posedStale = true;
}

void SkinnedMeshRenderer::Awake() {
    if (Model && !_bindMesh) Model->Build(GetNode(), Materials, this);
}

bool SkinnedMeshRenderer::UpdateJointMatrices() {
    if (!_skinning) return false;
    const Matrix4x4 toLocal = GetNode()->WorldToLocalMatrix();
    bool moved = false;
    for (std::size_t j = 0; j < _bones.size(); ++j) {
        const Node* bone = _bones[j].Get();
        // A joint that is gone (or never was) holds its bind pose.
        const Matrix4x4 m = bone ? toLocal * bone->LocalToWorldMatrix() * _bindPoses[j] : Matrix4x4(1.0f);
        if (m != _joints[j]) {
            _joints[j] = m;
            moved = true;
        }
    }
    if (moved) _posedStale = true;
    return moved;
}

void SkinnedMeshRenderer::Pose() const {
    const Mesh& bind = *_bindMesh;
    if (!_posed) {
        _posed = std::make_shared<Mesh>(bind);
        _posed->boneIndices.clear();
        _posed->boneWeights.clear();
    }
    Mesh& out = *_posed;
    const std::size_t count = bind.positions.size();
    const bool normals = bind.normals.size() == count;
    for (std::size_t v = 0; v < count; ++v) {
        const Vector4& w = bind.boneWeights[v];
        const auto& j = bind.boneIndices[v];
        Matrix4x4 m = _joints[j[0]] * w.x;
        if (w.y > 0) m += _joints[j[1]] * w.y;
        if (w.z > 0) m += _joints[j[2]] * w.z;
        if (w.w > 0) m += _joints[j[3]] * w.w;
        out.positions[v] = Vector3(m * Vector4(bind.positions[v], 1.0f));
        if (normals) {
            const Vector3 n = glm::mat3(m) * bind.normals[v];
            const float length = glm::length(n);
            out.normals[v] = length > 1e-12f ? n / length : bind.normals[v];
        }
    }
    out.MarkChanged();
    _posedStale = false;
}

const Mesh* SkinnedMeshRenderer::GetMesh() const {
    if (!_skinning) return _bindMesh.get();
    const_cast<SkinnedMeshRenderer*>(this)->UpdateJointMatrices();
    if (_posedStale || !_posed) Pose();
    return _posed.get();
}

TAMARISK_REFLECT_CLASS(SkinnedMeshRenderer, "Engine.SkinnedMeshRenderer") {
    type.Base<MeshRenderer>().Field("Model", &SkinnedMeshRenderer::Model);
}

}  // namespace Engine
