// Cost of skinned characters per frame: 20 characters of 2,000 vertices following 40
// joints, each playing a looping clip that turns every joint. "Pose" is the CPU side a
// frame pays for them: the animators moving the joints and each renderer's joint
// matrices, ready to hand to the device. "PoseAndVertices" adds posing every vertex on
// the CPU, which is how the mesh is drawn today.
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/render/Model.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Mesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Engine;

namespace {

constexpr int kCharacters = 20;
constexpr int kVertices = 2000;
constexpr int kJoints = 40;

// A chain of joints one unit apart and a column of vertices up it, each shared by the
// two joints nearest it; the clip sways every joint back and forth over a second.
std::shared_ptr<Model> ChainModel() {
    auto model = std::make_shared<Model>();
    auto mesh = std::make_shared<Mesh>();
    for (int v = 0; v < kVertices; ++v) {
        const float y = static_cast<float>(v) / kVertices * kJoints;
        mesh->positions.push_back({std::cos(static_cast<float>(v)) * 0.3f, y, std::sin(static_cast<float>(v)) * 0.3f});
        mesh->normals.push_back({1, 0, 0});
        const auto j = static_cast<std::uint16_t>(std::min(static_cast<int>(y), kJoints - 1));
        const auto k = static_cast<std::uint16_t>(std::min(j + 1, kJoints - 1));
        const float t = y - static_cast<float>(j);
        mesh->boneIndices.push_back({j, k, 0, 0});
        mesh->boneWeights.push_back({1 - t * 0.5f, t * 0.5f, 0, 0});
    }
    for (std::uint32_t i = 0; i + 2 < static_cast<std::uint32_t>(kVertices); ++i) mesh->indices.insert(mesh->indices.end(), {i, i + 1, i + 2});
    mesh->MarkChanged();
    model->nodes.push_back({"Body", -1, {0, 0, 0}, Quaternion(1, 0, 0, 0), {1, 1, 1}, mesh, 0});
    ModelSkin skin;
    ModelClip clip{"Sway", 1.0f, {}};
    for (int j = 0; j < kJoints; ++j) {
        model->nodes.push_back({"J" + std::to_string(j), j == 0 ? -1 : j, {0, j == 0 ? 0.0f : 1.0f, 0}, Quaternion(1, 0, 0, 0), {1, 1, 1}, nullptr, -1});
        skin.joints.push_back(j + 1);
        skin.inverseBindMatrices.push_back(glm::translate(Matrix4x4(1.0f), Vector3(0, -static_cast<float>(j), 0)));
        ModelChannel channel;
        channel.node = j + 1;
        channel.path = eModelChannelPath::Rotation;
        for (int k = 0; k <= 4; ++k) {
            const Quaternion q = Math::Euler(0, 0, 6.0f * std::sin(static_cast<float>(k) / 4 * 6.2831853f));
            channel.times.push_back(static_cast<float>(k) / 4);
            channel.values.push_back({q.x, q.y, q.z, q.w});
        }
        clip.channels.push_back(std::move(channel));
    }
    model->skins.push_back(std::move(skin));
    model->clips.push_back(std::move(clip));
    return model;
}

struct Crowd {
    Engine::Engine engine;
    std::vector<SkinnedMeshRenderer*> renderers;

    Crowd() {
        const auto model = ChainModel();
        const auto clip = AnimationClip::FromModel(*model, "Sway");
        for (int c = 0; c < kCharacters; ++c) {
            Node* root = model->Instantiate(nullptr, nullptr, "Character");
            root->SetActive(false);
            auto* animator = root->AddComponent<Animator>();
            animator->States = {{"Sway", clip, true, 1.0f + 0.01f * static_cast<float>(c)}};
            root->SetActive(true);
            renderers.push_back(root->Find("Body")->GetComponent<SkinnedMeshRenderer>());
        }
        engine.Step(1.0f / 60);
    }
};

void BM_Skinning_Pose(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        crowd.engine.Step(1.0f / 60);
        for (SkinnedMeshRenderer* r : crowd.renderers) {
            r->UpdateJointMatrices();
            benchmark::DoNotOptimize(r->JointMatrices().data());
        }
    }
    state.counters["characters"] = kCharacters;
    state.counters["joints"] = kJoints;
}
BENCHMARK(BM_Skinning_Pose)->Unit(benchmark::kMicrosecond);

void BM_Skinning_PoseAndVertices(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        crowd.engine.Step(1.0f / 60);
        for (SkinnedMeshRenderer* r : crowd.renderers) benchmark::DoNotOptimize(r->GetMesh()->positions.data());
    }
    state.counters["characters"] = kCharacters;
    state.counters["vertices"] = kVertices;
}
BENCHMARK(BM_Skinning_PoseAndVertices)->Unit(benchmark::kMicrosecond);

// The engine's empty frame, to read the two above against.
void BM_Skinning_EmptyFrame(benchmark::State& state) {
    Engine::Engine engine;
    for (auto _ : state) engine.Step(1.0f / 60);
}
BENCHMARK(BM_Skinning_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
