// KUtil's screen and ground ray casts against boxes on two layers, capsule shapes under
// scale, and a box collider fitted around a model's drawers.
#include "framework/util/KUtilPhysics.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kvo;
using Engine::Vector2;
using Engine::Vector3;

namespace {

class KUtilPhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Node* eye = Engine::Node::Create("Main Camera");
        eye->SetTag(std::string(Engine::Camera::MainCameraTag));
        eye->SetPosition({0, 5, -10});
        eye->LookAt(Vector3{0, 0, 0});
        camera = eye->AddComponent<Engine::Camera>();
        near = Box("Near", {0, 0, 0}, "Default");
        far = Box("Far", {0, -2, 4}, "FindObject");  // further along the line of sight through the origin
        engine.Step();
    }
    Engine::Node* Box(const char* name, Vector3 at, const char* layer) {
        Engine::Node* node = Engine::Node::Create(name);
        node->SetPosition(at);
        node->SetLayer(Engine::Layers::NameToLayer(layer));
        node->AddComponent<Engine::BoxCollider>();
        return node;
    }
    Vector2 ScreenOf(Vector3 world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    Engine::Engine engine{Engine::EngineSettings{}, std::make_unique<Engine::NullPlatform>(Vector2{1280, 720})};
    Engine::Camera* camera = nullptr;
    Engine::Node* near = nullptr;
    Engine::Node* far = nullptr;
};

}  // namespace

TEST_F(KUtilPhysicsTest, ScreenCastsKeepToTheNamedLayer) {
    struct Case {
        const char* layer;
        Engine::Node* nearest;
        std::size_t all;
    };
    const Vector2 at = ScreenOf({0, 0, 0});
    for (const Case c : {Case{"", near, 2}, Case{"FindObject", far, 1}, Case{"Default", near, 1}}) {
        Engine::RaycastHit hit;
        ASSERT_TRUE(KUtil::RaycastScreen(camera, at, hit, c.layer)) << c.layer;
        EXPECT_EQ(hit.node, c.nearest) << c.layer;
        EXPECT_EQ(KUtil::RaycastAllScreen(camera, at, c.layer).size(), c.all) << c.layer;
    }
    Engine::RaycastHit hit;
    EXPECT_TRUE(KUtil::RaycastScreen(at, hit, "")) << "the main camera";
    EXPECT_TRUE(KUtil::RaycastScreen(at, hit, 1u << Engine::Layers::NameToLayer("FindObject")));
    EXPECT_EQ(hit.node, far);
    EXPECT_EQ(KUtil::RaycastScreenAll(at, Engine::Physics::AllLayers).front().node, near);

    Engine::LogCapture log;
    EXPECT_FALSE(KUtil::RaycastScreen(camera, at, hit, "Clouds"));
    EXPECT_TRUE(KUtil::RaycastAllScreen(nullptr, at, "").empty());
    EXPECT_TRUE(log.ContainsFragment(Engine::LogLevel::Warning, "'Clouds'"));
}

TEST_F(KUtilPhysicsTest, TheGroundIsMetWhereTheRayCrossesYZero) {
    for (const Vector3 spot : {Vector3{0, 0, 0}, Vector3{3, 0, 2}, Vector3{-2, 0, -1}}) {
        Vector3 hit;
        ASSERT_TRUE(KUtil::RaycastGround(camera, ScreenOf(spot), hit));
        EXPECT_NEAR(Engine::Math::Distance(hit, spot), 0.0f, 1e-3f);
    }
    camera->GetNode()->LookAt(Vector3{0, 10, 0});  // looking up, away from the ground
    Vector3 hit{1, 1, 1};
    EXPECT_FALSE(KUtil::RaycastGround(camera, {640, 360}, hit));
    EXPECT_EQ(hit, Vector3(0, 0, 0));
}

TEST_F(KUtilPhysicsTest, CapsuleShapesFollowTheNodesScale) {
    Engine::Node* node = Engine::Node::Create("Pillar");
    node->SetPosition({1, 2, 3});
    node->SetLocalScale({2, 3, 1});
    auto* capsule = node->AddComponent<Engine::CapsuleCollider>();
    struct Case {
        int direction;
        Vector3 axis;
        float height, radius;
    };
    for (const Case c : {Case{0, {1, 0, 0}, 2, 3}, Case{1, {0, 1, 0}, 3, 2}, Case{2, {0, 0, 1}, 1, 3}}) {
        capsule->Direction = c.direction;
        EXPECT_EQ(KUtil::CapsuleColliderDirection(*capsule), c.axis);
        EXPECT_FLOAT_EQ(KUtil::CapsuleColliderHeightMultiplier(*capsule), c.height);
        EXPECT_FLOAT_EQ(KUtil::ColliderRadiusMultiplier(*capsule), c.radius);
    }
    capsule->Direction = 1;  // radius 0.5 x 2 = 1, height 2 x 3 = 6: caps 2 either side of the centre
    const auto [low, high] = KUtil::CapsuleColliderEndCaps(*capsule);
    EXPECT_NEAR(Engine::Math::Distance(low, {1, 0, 3}), 0, 1e-5f);
    EXPECT_NEAR(Engine::Math::Distance(high, {1, 4, 3}), 0, 1e-5f);
    EXPECT_TRUE(KUtil::IsUnderCollider(*capsule, {5, 2.002f, 3})) << "within 0.001 of the centre in local y";
    EXPECT_FALSE(KUtil::IsUnderCollider(*capsule, {1, 2.01f, 3}));
}

TEST_F(KUtilPhysicsTest, AFittedBoxHoldsEveryDrawerAndRandomPointsStayInIt) {
    Engine::Node* model = Engine::Node::Create("Chest");
    model->SetPosition({10, 0, 0});
    model->SetLocalScale({2, 2, 2});
    auto cube = Engine::Mesh::MakeCube();
    for (const Vector3 at : {Vector3{0, 0, 0}, Vector3{1, 0.5f, 0}}) {
        Engine::Node* part = Engine::Node::Create("Part", model);
        part->SetLocalPosition(at);
        part->AddComponent<Engine::MeshFilter>()->SharedMesh = cube;
        part->AddComponent<Engine::MeshRenderer>();
    }
    Engine::BoxCollider* box = KUtil::AddColliderAroundChildren(model);
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(Engine::Math::Distance(box->Center, {0.5f, 0.25f, 0}), 0, 1e-5f);
    EXPECT_NEAR(Engine::Math::Distance(box->Size, {2, 1.5f, 1}), 0, 1e-5f);
    EXPECT_EQ(KUtil::AddColliderAroundChildren(model), box) << "refitted, not doubled";
    EXPECT_EQ(KUtil::AddColliderAroundChildren(Engine::Node::Create("Empty")), nullptr);
    for (int i = 0; i < 200; ++i) {
        const Vector3 local = model->InverseTransformPoint(KUtil::RandomRange(*box));
        const Vector3 d = glm::abs(local - box->Center) - box->Size * 0.5f;
        EXPECT_LE(std::max({d.x, d.y, d.z}), 1e-4f);
    }
}
