// Reference pictures of the animated models as the game ships them: the mascot mid-stride
// (its skinned mesh posed by the Walk clip through its controller) and the chest and the
// cupboard opened by their controllers' "Open" trigger.
#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/render/Model.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Resources.h"

#include "tests/support/ImageCompare.h"
#include "tests/support/RenderScenes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>

using namespace Engine;
using namespace TestSupport;

namespace {

const Vector2Int kSize{320, 240};
constexpr int kTolerance = 8;
constexpr int kAllowedPixels = 60;

std::string PictureFolder() { return std::string(TAMARISK_SOURCE_DIR) + "/tests/engine/render/pictures"; }

Animator* AddAnimator(Node* node, const std::string& controller) {
    auto* animator = node->AddComponent<Animator>();
    animator->Controller = Resources::Current()->Load<AnimatorController>(controller);
    return animator;
}

Node* Mascot(Vector3 position, float yaw) {
    Node* node = Node::Create("Mascot");
    node->SetActive(false);
    node->SetLocalPosition(position);
    node->SetLocalEulerAngles({0, yaw, 0});
    auto* renderer = node->AddComponent<SkinnedMeshRenderer>();
    renderer->Model = Resources::Current()->Load<Model>("Models/Mascot");
    renderer->Materials = {Resources::Current()->Load<Material>("Models/Palette")};
    AddAnimator(node, "Models/Mascot");
    node->SetActive(true);
    return node;
}

Node* Prop(const std::string& name, Vector3 position, float yaw) {
    Node* node = Node::Create(name);
    node->SetActive(false);
    node->SetLocalPosition(position);
    node->SetLocalEulerAngles({0, yaw, 0});
    Resources::Current()->Load<Model>("Models/" + name)->Build(node, {Resources::Current()->Load<Material>("Models/Palette")});
    AddAnimator(node, "Models/" + name);
    node->SetActive(true);
    return node;
}

struct SkinnedPicture {
    const char* name;
    std::function<void(HeadlessEngine&)> build;
};

// "mascot-walk" as "MascotWalk".
std::string TestName(const std::string& picture) {
    std::string name;
    bool upper = true;
    for (const char c : picture) {
        if (c == '-') {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name;
}

void PrintTo(const SkinnedPicture& p, std::ostream* os) { *os << p.name; }

class SkinnedPictures : public ::testing::TestWithParam<SkinnedPicture> {};

TEST_P(SkinnedPictures, MatchReference) {
    HeadlessEngine h(kSize);
    ASSERT_TRUE(h.platform->Ok());
    AddCameraAndLight({0, 2.6f, -6.5f}, {0, 1.1f, 0});
    AddShape("Ground", Mesh::MakeCube(), LitMaterial(Hex(0xE8C27A)), {0, -0.05f, 0}, {10, 0.1f, 10});
    LogCapture log;
    GetParam().build(h);
    EXPECT_EQ(log.Lines(LogLevel::Warning), std::vector<std::string>{});
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
    EXPECT_EQ(MatchReferenceIn(PictureFolder(), h.Renderer().ReadFrame(), GetParam().name, kTolerance, kAllowedPixels), "");
}

void Steps(HeadlessEngine& h, int n, float dt = 1.0f / 30) {
    for (int i = 0; i < n; ++i) h.engine->Step(dt);
}

INSTANTIATE_TEST_SUITE_P(
    Models, SkinnedPictures,
    ::testing::Values(
        SkinnedPicture{"mascot-walk",
                       [](HeadlessEngine& h) {
                           Node* m = Mascot({0, 0, 0}, 35);
                           m->GetComponent<Animator>()->SetTrigger("Walk");
                           // A quarter of the stride: the left leg reaching forward.
                           Steps(h, 9);
                       }},
        SkinnedPicture{"mascot-idles",
                       [](HeadlessEngine& h) {
                           // Texting, a hard day and the calm one, each a second and a half in.
                           const char* idles[] = {"Idle_Texting", "Idle_HardDay", "Idle_Generic"};
                           for (int i = 0; i < 3; ++i) {
                               Node* m = Mascot({2.5f * static_cast<float>(i - 1), 0, 0.5f * static_cast<float>(std::abs(i - 1))}, 20);
                               m->SetLocalScale({0.68f, 0.68f, 0.68f});
                               m->GetComponent<Animator>()->SetTrigger(idles[i]);
                           }
                           Steps(h, 45);
                       }},
        SkinnedPicture{"chest-open",
                       [](HeadlessEngine& h) {
                           Node* chest = Prop("Chest", {-1.4f, 0, 0}, -25);
                           Node* cupboard = Prop("Cupboard", {1.3f, 0, 0.6f}, 15);
                           Steps(h, 1);
                           chest->GetComponent<Animator>()->SetTrigger("Open");
                           cupboard->GetComponent<Animator>()->SetTrigger("Open");
                           Steps(h, 30);
                       }}),
    [](const auto& info) { return TestName(info.param.name); });

}  // namespace

namespace {

// Culling goes by the posed bounds: a mascot whose node is out of sight is drawn when its
// joints carry the mesh into view, and culled when they carry it out.
TEST(SkinnedCulling, FollowsThePoseNotTheBindPose) {
    HeadlessEngine h(kSize);
    ASSERT_TRUE(h.platform->Ok());
    AddCameraAndLight({0, 2.6f, -6.5f}, {0, 1.1f, 0});
    Node* mascot = Mascot({30, 0, 0}, 0);
    Node* root = mascot->FindInDescendants("Root");
    ASSERT_TRUE(root);
    // Held still, so that only the moved joint moves it.
    mascot->GetComponent<Animator>()->SetEnabled(false);
    h.engine->Step(0.0f);
    EXPECT_EQ(h.Renderer().LastStats().visibleRenderers, 0);
    EXPECT_EQ(h.Renderer().LastStats().culledRenderers, 1);
    root->SetLocalPosition(root->LocalPosition() + Vector3(-30, 0, 0));
    h.engine->Step(0.0f);
    EXPECT_EQ(h.Renderer().LastStats().visibleRenderers, 1);
    EXPECT_NE(PixelAt(h.Renderer().ReadFrame(), {0, 1.2f, 0}), PixelAt(h.Renderer().ReadFrame(), {0, 5.5f, 0}))
        << "the mascot is drawn where its joints put it";
}

}  // namespace
