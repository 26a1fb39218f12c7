// Transforms: world/local round trips, Euler angles, re-parenting with and without
// keeping the world placement, point and direction transforms, look rotation.
#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "tests/support/MathNear.h"

#include <gtest/gtest.h>

using namespace Engine;
using TestSupport::Near;

namespace {

class TransformTest : public ::testing::Test {
protected:
    Engine::Engine engine;
};

}  // namespace

TEST_F(TransformTest, EulerAnglesFollowZThenXThenY) {
    // +90 about Y turns forward to right; +90 about X turns up to forward.
    EXPECT_TRUE(Near(Math::Euler(0, 90, 0) * Math::Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(Math::Euler(90, 0, 0) * Math::Up(), {0, 0, 1}));
    // Z applies first: (0, 0, 90) takes right to up, then Y 90 leaves up alone.
    EXPECT_TRUE(Near(Math::Euler(0, 90, 90) * Math::Right(), {0, 1, 0}));

    struct Case {
        Vector3 in, out;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, 370, 0}, {0, 10, 0}},
        {{45, 135, 270}, {45, 135, 270}},
        {{90, 30, 0}, {90, 30, 0}},  // gimbal lock: all turn goes to y
    };
    for (const auto& c : cases) {
        Vector3 e = Math::ToEuler(Math::Euler(c.in));
        EXPECT_TRUE(Near(e, c.out, 1e-2f));
        EXPECT_TRUE(Math::Approximately(Math::Euler(e), Math::Euler(c.in), 1e-4f));
    }
}

TEST_F(TransformTest, WorldAndLocalRoundTrip) {
    Node* parent = Node::Create("parent");
    parent->SetLocalPosition({1, 2, 3});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Node* child = Node::Create("child", parent);
    child->SetLocalPosition({0, 0, 1});

    EXPECT_TRUE(Near(child->Position(), {3, 2, 3}));  // forward of the parent is +X, scaled by 2
    EXPECT_TRUE(Near(child->Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(parent->InverseTransformPoint(child->Position()), {0, 0, 1}));
    EXPECT_TRUE(Near(parent->TransformDirection({0, 0, 1}), {1, 0, 0}));
    EXPECT_TRUE(Near(parent->TransformVector({0, 0, 1}), {2, 0, 0}));
    EXPECT_TRUE(Near(parent->InverseTransformDirection({1, 0, 0}), {0, 0, 1}));
    EXPECT_TRUE(Near(parent->InverseTransformVector({2, 0, 0}), {0, 0, 1}));

    child->SetPosition({5, 5, 5});
    EXPECT_TRUE(Near(child->Position(), {5, 5, 5}));
    child->SetRotation(Math::Euler(0, 0, 45));
    EXPECT_TRUE(Near(child->EulerAngles(), {0, 0, 45}, 1e-3f));

    // Moving the parent moves the cached world placement of the child.
    parent->SetLocalPosition({0, 0, 0});
    EXPECT_TRUE(Near(child->Position(), parent->TransformPoint(child->LocalPosition())));
    EXPECT_TRUE(Near(child->LossyScale(), {2, 2, 2}));
}

TEST_F(TransformTest, ReparentingKeepsOrResetsTheWorldPlacement) {
    Node* a = Node::Create("a");
    a->SetLocalPosition({10, 0, 0});
    a->SetLocalEulerAngles({0, 180, 0});
    Node* n = Node::Create("n");
    n->SetLocalPosition({1, 2, 3});

    n->SetParent(a, true);
    EXPECT_TRUE(Near(n->Position(), {1, 2, 3}));
    EXPECT_TRUE(Near(n->LocalPosition(), {9, 2, -3}));
    EXPECT_TRUE(Near(n->Forward(), {0, 0, 1}));

    n->SetParent(nullptr, false);
    EXPECT_TRUE(Near(n->Position(), {9, 2, -3}, 1e-4f));

    n->SetParent(a, false);
    EXPECT_TRUE(Near(n->LocalPosition(), {9, 2, -3}));
    EXPECT_TRUE(Near(n->Position(), {1, 2, 3}));
}

TEST_F(TransformTest, LookAtTranslateAndRotate) {
    Node* n = Node::Create("n");
    n->SetPosition({0, 0, 0});
    n->LookAt(Vector3{0, 0, -5});
    EXPECT_TRUE(Near(n->Forward(), {0, 0, -1}));
    EXPECT_TRUE(Near(n->Up(), {0, 1, 0}));
    n->LookAt(Vector3{3, 0, 0});
    EXPECT_TRUE(Near(n->Forward(), {1, 0, 0}));

    n->Translate({0, 0, 2});  // along its own forward
    EXPECT_TRUE(Near(n->Position(), {2, 0, 0}));
    n->Translate({0, 1, 0}, true);
    EXPECT_TRUE(Near(n->Position(), {2, 1, 0}));

    n->SetRotation(Math::Identity());
    n->Rotate({0, 90, 0});
    EXPECT_TRUE(Near(n->Forward(), {1, 0, 0}));
    n->RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    EXPECT_TRUE(Near(n->Position(), {0, 1, -2}));

    // Looking straight up still gives a valid rotation.
    n->LookAt(n->Position() + Vector3{0, 10, 0});
    EXPECT_TRUE(Near(n->Forward(), {0, 1, 0}));
}
