// Skinned meshes from glTF: vertices follow their joints as the same matrices worked on the
// CPU say, bounds follow the pose, the model's clips bend it through the animator (speed 0
// freezes it), a prefab names the model, and each kind of bad skin gives its one line while
// the model still draws.
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Model.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "tests/support/MathNear.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace Engine;
using TestSupport::Near;

namespace {

std::string Base64(const std::vector<std::uint8_t>& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) | (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? table[n & 63] : '=';
    }
    return out;
}

// An arm: joint "Hip" at the origin and its child "Arm" one up, over one triangle on the
// node "Body": a foot on Hip, a hand two up on Arm, and an elbow shared half and half. The
// clip "Wave" turns Arm a quarter about z in one second. The fields break one thing each.
struct SkinFixture {
    std::vector<float> weights = {1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0};
    std::vector<std::uint8_t> joints = {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0};
    std::string skinJoints = "[1, 2]";
    bool inverseBinds = true;
};

std::vector<std::uint8_t> MakeSkinnedGltf(const SkinFixture& f) {
    std::vector<std::uint8_t> buffer;
    auto put = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        buffer.insert(buffer.end(), b, b + n);
    };
    const float positions[9] = {0, 0, 0, 0, 2, 0, 1, 1, 0.5f};
    put(positions, sizeof positions);                       // 0: 36
    put(f.joints.data(), f.joints.size());                  // 36: 12
    put(f.weights.data(), f.weights.size() * 4);            // 48: 48
    Matrix4x4 ibm[2] = {Matrix4x4(1.0f), glm::translate(Matrix4x4(1.0f), Vector3(0, -1, 0))};
    put(ibm, sizeof ibm);                                   // 96: 128
    const float times[2] = {0, 1};
    put(times, sizeof times);                               // 224: 8
    const float turns[8] = {0, 0, 0, 1, 0, 0, 0.70710678f, 0.70710678f};
    put(turns, sizeof turns);                               // 232: 32
    const std::string skin = std::string(R"({"name": "Rig", "joints": )") + f.skinJoints +
                             (f.inverseBinds ? R"(, "inverseBindMatrices": 2})" : "}");
    const std::string json = std::string(R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 1]}],
      "nodes": [{"name": "Body", "mesh": 0, "skin": 0}, {"name": "Hip", "children": [2]},
                {"name": "Arm", "translation": [0, 1, 0]}],
      "skins": [)") + skin + R"(],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "JOINTS_0": 1, "WEIGHTS_0": 3}}]}],
      "animations": [{"name": "Wave", "channels": [{"sampler": 0, "target": {"node": 2, "path": "rotation"}}],
                      "samplers": [{"input": 4, "output": 5}]}],
      "accessors": [
        {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [1,2,0.5]},
        {"bufferView": 1, "componentType": 5121, "count": 3, "type": "VEC4"},
        {"bufferView": 3, "componentType": 5126, "count": 2, "type": "MAT4"},
        {"bufferView": 2, "componentType": 5126, "count": 3, "type": "VEC4"},
        {"bufferView": 4, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]},
        {"bufferView": 5, "componentType": 5126, "count": 2, "type": "VEC4"}],
      "bufferViews": [
        {"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 12},
        {"buffer": 0, "byteOffset": 48, "byteLength": 48}, {"buffer": 0, "byteOffset": 96, "byteLength": 128},
        {"buffer": 0, "byteOffset": 224, "byteLength": 8}, {"buffer": 0, "byteOffset": 232, "byteLength": 32}],
      "buffers": [{"byteLength": )" + std::to_string(buffer.size()) + R"(, "uri": "data:application/octet-stream;base64,)" +
                             Base64(buffer) + R"("}]})";
    return {json.begin(), json.end()};
}

// What the vertex should be, worked out here from the nodes alone.
Vector3 CpuSkinned(const Node& body, const std::vector<const Node*>& joints, const std::vector<Matrix4x4>& inverseBinds,
                   Vector3 position, const std::array<std::uint16_t, 4>& index, Vector4 weight) {
    Vector4 sum(0);
    for (int c = 0; c < 4; ++c) {
        const std::size_t j = index[static_cast<std::size_t>(c)];
        sum += weight[c] * (body.WorldToLocalMatrix() * joints[j]->LocalToWorldMatrix() * inverseBinds[j] * Vector4(position, 1));
    }
    return Vector3(sum);
}

class SkinnedMesh : public ::testing::Test {
protected:
    Engine::Engine engine;
    std::shared_ptr<Model> model;
    Node* root = nullptr;
    Node* body = nullptr;
    Node* arm = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;

    void Load(const SkinFixture& f = {}) {
        model = Model::Parse(MakeSkinnedGltf(f), "Fixtures/Arm.gltf", "");
        root = model->Instantiate(nullptr, nullptr, "Arm");
        body = root->Find("Body");
        arm = root->Find("Hip/Arm");
        ASSERT_TRUE(body && arm);
        renderer = body->GetComponent<SkinnedMeshRenderer>();
        ASSERT_TRUE(renderer);
    }
};

TEST_F(SkinnedMesh, VerticesLandWhereTheirJointsMovedThem) {
    Load();
    ASSERT_TRUE(renderer->IsSkinning());
    const Mesh& bind = *renderer->SharedMesh();
    EXPECT_EQ(body->GetComponent<MeshFilter>()->SharedMesh.get(), &bind) << "colliders see the bind pose";
    // Unmoved joints leave the mesh as it was bound (glTF's z mirrored).
    const Mesh* posed = renderer->GetMesh();
    ASSERT_TRUE(posed);
    EXPECT_TRUE(Near(posed->positions[1], {0, 2, 0}, 1e-5f));
    EXPECT_TRUE(Near(posed->positions[2], {1, 1, -0.5f}, 1e-5f));

    arm->SetLocalRotation(Math::Euler(0, 0, 90));
    root->SetLocalPosition({3, 0, 0});
    posed = renderer->GetMesh();
    // The hand, all on Arm, swings about the elbow at (0, 1, 0) to the left.
    EXPECT_TRUE(Near(posed->positions[1], {-1, 1, 0}, 1e-4f)) << posed->positions[1].x << " " << posed->positions[1].y;
    EXPECT_TRUE(Near(posed->positions[0], {0, 0, 0}, 1e-5f)) << "the foot stays on Hip";
    const std::vector<const Node*> joints = {root->Find("Hip"), arm};
    const std::vector<Matrix4x4>& ibm = model->skins[0].inverseBindMatrices;
    for (std::size_t v = 0; v < 3; ++v)
        EXPECT_TRUE(Near(posed->positions[v], CpuSkinned(*body, joints, ibm, bind.positions[v], bind.boneIndices[v], bind.boneWeights[v]), 1e-4f))
            << "vertex " << v;
    // The bounds, which culling uses, follow the pose.
    EXPECT_NEAR(posed->GetBounds().min.x, -1, 1e-4f);
    EXPECT_NEAR(posed->GetBounds().max.y, 1.5f, 1e-4f) << "the elbow is now the highest vertex";
    EXPECT_NEAR(bind.GetBounds().max.y, 2, 1e-6f) << "the bind mesh is left as it was";

    // A joint that goes away holds its bind pose instead of reading a dead node.
    Object::Destroy(arm);
    engine.Step(0.0f);
    EXPECT_TRUE(Near(renderer->GetMesh()->positions[1], {0, 2, 0}, 1e-4f));
}

TEST_F(SkinnedMesh, TheModelsClipBendsItOverTimeAndSpeedZeroFreezesIt) {
    Load();
    root->SetActive(false);
    auto* animator = root->AddComponent<Animator>();
    animator->States = {{"Wave", AnimationClip::FromModel(*model, "Wave"), true, 1}};
    root->SetActive(true);
    const auto hand = [&] { return renderer->GetMesh()->positions[1]; };
    engine.Step(0.0f);
    EXPECT_TRUE(Near(hand(), {0, 2, 0}, 1e-4f));
    for (int i = 0; i < 5; ++i) engine.Step(0.1f);
    // Half a quarter turn about the elbow.
    const float s = std::sin(glm::radians(45.0f)), c = std::cos(glm::radians(45.0f));
    EXPECT_TRUE(Near(hand(), {-s, 1 + c, 0}, 1e-3f)) << hand().x << " " << hand().y;
    animator->speed = 0;
    const Vector3 frozen = hand();
    for (int i = 0; i < 5; ++i) engine.Step(0.1f);
    EXPECT_TRUE(Near(hand(), frozen, 1e-6f));
    animator->speed = 1;
    for (int i = 0; i < 6; ++i) engine.Step(0.1f);
    // It loops: 1.1 s is 0.1 s into the second turn.
    EXPECT_NEAR(animator->NormalizedTime(), 1.1f, 1e-4f);
    const float a = glm::radians(9.0f);
    EXPECT_TRUE(Near(hand(), {-std::sin(a), 1 + std::cos(a), 0}, 1e-3f)) << hand().x << " " << hand().y;
}

TEST(SkinnedMeshPrefab, ARendererNamingTheModelBuildsItsJointsAndPlaysItsClips) {
    TestSupport::TempFolder root;
    {
        const auto bytes = MakeSkinnedGltf({});
        std::ofstream(root.Path() / "Arm.gltf", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                         static_cast<std::streamsize>(bytes.size()));
        std::ofstream(root.Path() / "Arm.controller") << R"({"states": [{"name": "Wave", "clip": "Arm#Wave", "loop": false}]})";
        std::ofstream(root.Path() / "Arm.prefab") << R"({"version": 1, "root": {"name": "Waver", "components": [
            {"type": "Engine.SkinnedMeshRenderer", "fields": {"Model": {"$asset": "Arm"}}},
            {"type": "Engine.Animator", "fields": {"Controller": {"$asset": "Arm"}}}]}})";
    }
    EngineSettings settings;
    settings.contentRoot = root.Path().string();
    Engine::Engine engine(settings);
    LogCapture log;
    auto prefab = engine.GetResources().Load<Prefab>("Arm");
    ASSERT_TRUE(prefab);
    Node* waver = Instantiate(*prefab);
    auto* renderer = waver->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(renderer && renderer->IsSkinning());
    ASSERT_TRUE(waver->Find("Hip/Arm"));
    EXPECT_EQ(waver->Find("Body")->GetComponent<MeshRenderer>(), nullptr) << "the prefab's renderer draws the skinned mesh itself";
    for (int i = 0; i < 12; ++i) engine.Step(0.1f);
    EXPECT_TRUE(Near(renderer->GetMesh()->positions[1], {-1, 1, 0}, 1e-3f));
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty());
}

// Each bad skin: its one warning, and the model still drawn.
struct BadSkin {
    const char* name;
    SkinFixture fixture;
    const char* line;
    bool skinning;
};

void PrintTo(const BadSkin& c, std::ostream* os) { *os << c.name; }

class BadSkins : public ::testing::TestWithParam<BadSkin> {};

TEST_P(BadSkins, GiveOneLineAndStillDraw) {
    Engine::Engine engine;
    LogCapture log;
    const auto model = Model::Parse(MakeSkinnedGltf(GetParam().fixture), "Fixtures/Arm.gltf", "");
    Node* root = model->Instantiate(nullptr, nullptr, "Arm");
    auto* renderer = root->Find("Body")->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(renderer);
    const Mesh* mesh = renderer->GetMesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->positions.size(), 3u);
    EXPECT_EQ(renderer->IsSkinning(), GetParam().skinning);
    EXPECT_EQ(log.Lines(LogLevel::Warning), std::vector<std::string>{GetParam().line});
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
    for (const Vector4& w : renderer->SharedMesh()->boneWeights) EXPECT_NEAR(w.x + w.y + w.z + w.w, 1, 1e-5f);
}

SkinFixture Uneven() {
    SkinFixture f;
    f.weights = {2, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0};
    return f;
}
SkinFixture MissingNode() {
    SkinFixture f;
    f.skinJoints = "[1, 9]";
    return f;
}
SkinFixture TooManyJoints() {
    SkinFixture f;
    f.skinJoints = "[1, 2";
    for (int i = 0; i < 63; ++i) f.skinJoints += ", 2";
    f.skinJoints += "]";
    f.inverseBinds = false;
    return f;
}
SkinFixture PastTheJoints() {
    SkinFixture f;
    f.joints = {0, 0, 0, 0, 1, 0, 0, 0, 0, 7, 0, 0};
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Skins, BadSkins,
    ::testing::Values(
        BadSkin{"Uneven", Uneven(), "Model 'Fixtures/Arm.gltf': 3 skinned vertices have weights that do not add up to 1; they are normalised", true},
        BadSkin{"MissingNode", MissingNode(), "Model 'Fixtures/Arm.gltf': skin 'Rig' joint 1 is node 9, which is not in the model's scene; it stays in its bind pose", true},
        BadSkin{"TooManyJoints", TooManyJoints(), "Model 'Fixtures/Arm.gltf': skin 'Rig' has 65 joints, more than the 64 a skinned mesh may follow; drawn unskinned", false},
        BadSkin{"PastTheJoints", PastTheJoints(), "Model 'Fixtures/Arm.gltf': 1 skinned vertices name joints their skin lacks; those weights are dropped", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The shipped mascot and props, through their controllers as the game drives them.
class ShippedModels : public ::testing::Test {
protected:
    Engine::Engine engine{EngineSettings{.contentRoot = TAMARISK_CONTENT "/Resources"}};

    Node* Mascot() {
        Node* node = Node::Create("Mascot");
        node->SetActive(false);
        node->AddComponent<SkinnedMeshRenderer>()->Model = engine.GetResources().Load<Model>("Models/Mascot");
        node->AddComponent<Animator>()->Controller = engine.GetResources().Load<AnimatorController>("Models/Mascot");
        node->SetActive(true);
        return node;
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 30 + 0.5f); ++i) engine.Step(1.0f / 30);
    }
};

TEST_F(ShippedModels, TheMascotsClipsAreDistinctMotionsAndWalkLoops) {
    LogCapture log;
    Node* mascot = Mascot();
    auto* renderer = mascot->GetComponent<SkinnedMeshRenderer>();
    auto* animator = mascot->GetComponent<Animator>();
    ASSERT_TRUE(renderer->IsSkinning());
    EXPECT_LE(renderer->Bones().size(), Model::MaxJoints);
    const Mesh& bind = *renderer->SharedMesh();
    // The thought bubble's hook is above the head.
    const Node* hud = mascot->FindInDescendants("Bone_HUD");
    ASSERT_TRUE(hud);
    EXPECT_GT(hud->Position().y, bind.GetBounds().max.y);

    const auto pose = [&] { return renderer->GetMesh()->positions; };
    const auto apart = [](const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
        float most = 0;
        for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, glm::length(a[i] - b[i]));
        return most;
    };
    std::vector<std::vector<Vector3>> poses;
    for (const char* clip : {"Walk", "Idle_Texting", "Idle_HardDay", "Idle_Generic"}) {
        animator->SetTrigger(clip);
        Seconds(0.8f);
        EXPECT_EQ(animator->CurrentStateName(), clip);
        poses.push_back(pose());
        EXPECT_GT(apart(poses.back(), bind.positions), 0.05f) << clip << " moves the mesh off its bind pose";
    }
    for (std::size_t a = 0; a < poses.size(); ++a)
        for (std::size_t b = a + 1; b < poses.size(); ++b) EXPECT_GT(apart(poses[a], poses[b]), 0.1f) << a << " and " << b;

    // One stride later the walk is where it was; half a stride later it is not.
    animator->Play("Walk", -1, 0.25f);
    engine.Step(0.0f);
    const auto quarter = pose();
    Seconds(0.5f);
    EXPECT_GT(apart(pose(), quarter), 0.1f);
    Seconds(0.5f);
    EXPECT_LT(apart(pose(), quarter), 1e-3f);
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty());
}

TEST_F(ShippedModels, TheChestAndTheCupboardOpenAndCloseOnTheirTriggers) {
    for (const auto& [name, part] : {std::pair{"Chest", "Lid"}, std::pair{"Cupboard", "DoorLeft"}, std::pair{"Cupboard", "DoorRight"}}) {
        LogCapture log;
        Node* root = Node::Create(name);
        root->SetActive(false);
        engine.GetResources().Load<Model>(std::string("Models/") + name)->Build(root, {});
        auto* animator = root->AddComponent<Animator>();
        animator->Controller = engine.GetResources().Load<AnimatorController>(std::string("Models/") + name);
        root->SetActive(true);
        Node* hinge = root->FindInDescendants(part);
        ASSERT_TRUE(hinge) << part;
        const Quaternion shut = hinge->LocalRotation();
        Seconds(0.2f);
        EXPECT_EQ(animator->CurrentStateName(), "Closed");
        animator->SetTrigger("Open");
        Seconds(1.0f);
        EXPECT_EQ(animator->CurrentStateName(), "Open") << name;
        EXPECT_GT(glm::degrees(glm::angle(glm::inverse(shut) * hinge->LocalRotation())), 90.0f) << part;
        animator->SetTrigger("Close");
        Seconds(1.0f);
        EXPECT_EQ(animator->CurrentStateName(), "Closed") << name;
        EXPECT_TRUE(Math::Approximately(hinge->LocalRotation(), shut, 1e-3f)) << part;
        EXPECT_TRUE(log.Lines(LogLevel::Warning).empty()) << name;
        Object::Destroy(root);
        engine.Step(0.0f);
    }
}

}  // namespace
