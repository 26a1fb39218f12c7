// KUtil's quad mesh, box corners, and boxes carried through a turned and scaled node.
#include "framework/util/KUtilMesh.h"

#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

using namespace Kvo;
using Engine::Vector3;

TEST(KUtilMesh, TheQuadFacesForwardWithItsCornersInOrder) {
    Engine::Engine engine;
    auto mesh = KUtil::CreateQuadMesh(2, 4);
    EXPECT_EQ(mesh->positions, (std::vector<Vector3>{{-1, -2, 0}, {-1, 2, 0}, {1, -2, 0}, {1, 2, 0}}));
    EXPECT_EQ(mesh->indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(mesh->uvs.back(), Engine::Vector2(1, 1));
    EXPECT_EQ(mesh->normals, std::vector<Vector3>(4, {0, 0, 1}));
    EXPECT_EQ(mesh->GetBounds(), (Engine::Bounds{{-1, -2, 0}, {1, 2, 0}}));
    Engine::Node* quad = KUtil::CreateQuad("Sign", 2, 4);
    EXPECT_EQ(quad->Name(), "Sign");
    ASSERT_NE(quad->GetComponent<Engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(quad->GetComponent<Engine::MeshFilter>()->SharedMesh->GetBounds(), mesh->GetBounds());
    EXPECT_EQ(KUtil::MakeBoundingBoxLine(quad)->Name(), "BoundingBox");
}

TEST(KUtilMesh, CornersRunXThenYThenZFromMinusToPlus) {
    const Engine::Bounds b{{1, 2, 3}, {3, 6, 9}};
    const auto withPlace = KUtil::GetCorners(b);
    EXPECT_EQ(withPlace[0], Vector3(1, 2, 3));
    EXPECT_EQ(withPlace[1], Vector3(1, 2, 9));
    EXPECT_EQ(withPlace[2], Vector3(1, 6, 3));
    EXPECT_EQ(withPlace[4], Vector3(3, 2, 3));
    EXPECT_EQ(withPlace[7], Vector3(3, 6, 9));
    EXPECT_EQ(KUtil::GetCorners(b, false)[0], Vector3(-1, -2, -3));
}

TEST(KUtilMesh, BoxesGoThroughANodeAndBack) {
    Engine::Engine engine;
    Engine::Node* node = Engine::Node::Create("Turned");
    node->SetPosition({5, 0, 0});
    node->SetLocalEulerAngles({0, 90, 0});
    node->SetLocalScale({2, 1, 1});
    const Engine::Bounds local{{-1, -1, -0.5f}, {1, 1, 0.5f}};
    const Engine::Bounds world = KUtil::TransformBounds(node, local);
    // Turned a quarter about y, the doubled x extent lies along z.
    EXPECT_NEAR(Engine::Math::Distance(world.Size(), {1, 2, 4}), 0, 1e-4f);
    EXPECT_NEAR(Engine::Math::Distance(world.Center(), {5, 0, 0}), 0, 1e-4f);
    const Engine::Bounds back = KUtil::InverseTransformBounds(node, world);
    EXPECT_NEAR(Engine::Math::Distance(back.min, local.min), 0, 1e-4f);
    EXPECT_NEAR(Engine::Math::Distance(back.max, local.max), 0, 1e-4f);

    bool any = true;
    EXPECT_EQ(KUtil::FindBoundingBox(node, &any), Engine::Bounds{});
    EXPECT_FALSE(any) << "no drawer: the empty box at the origin";
    Engine::Node* far = Engine::Node::Create("Far", node);
    far->AddComponent<Engine::MeshFilter>()->SharedMesh = Engine::Mesh::MakeCube();
    far->AddComponent<Engine::MeshRenderer>();
    EXPECT_NEAR(Engine::Math::Distance(KUtil::FindBoundingBox(node, &any).Center(), {5, 0, 0}), 0, 1e-4f)
        << "a model away from the origin keeps a box around itself alone";
    EXPECT_TRUE(any);
}
