// Scene-node helpers: tree search, clearing children (now and at the end of the frame),
// resets, the cached component lookup (also after its node is destroyed), copying
// components through reflection, layers and FindCamera.
#include "framework/util/KUtilScene.h"

#include "engine/Engine.h"
#include "engine/core/Layers.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kvo::Tests {

// A component with reflected fields, for CopyAllComponents.
class Stats : public Engine::Behaviour {
public:
    int Power = 1;
    std::string Label = "plain";
    Engine::Vector3 Offset{0, 0, 0};
    int AwakePower = -1;  // what Awake saw, not reflected

protected:
    void Awake() override { AwakePower = Power; }
};
// Not registered: cannot be copied.
class Unregistered : public Engine::Component {};
class Marker : public Engine::Component {};

TAMARISK_REFLECT_CLASS(Stats, "Kvo.Tests.Stats") {
    type.Base<Engine::Behaviour>().Field("Power", &Stats::Power).Field("Label", &Stats::Label).Field("Offset",
                                                                                                      &Stats::Offset);
}

}  // namespace Kvo::Tests

using namespace Kvo;
using Engine::Node;
using Kvo::Tests::Marker;
using Kvo::Tests::Stats;

namespace {

class KUtilSceneTest : public ::testing::Test {
protected:
    Engine::Engine engine;
};

TEST_F(KUtilSceneTest, FindTransformSearchesDescendantsDepthFirst) {
    Node* root = Node::Create("Target");
    Node* a = Node::Create("A", root);
    Node* deep = Node::Create("Target", a);
    Node* b = Node::Create("B", root);
    Node* shallow = Node::Create("Target", b);
    deep->AddComponent<Marker>();
    shallow->AddComponent<Marker>();
    Node::Create("Other", root)->AddComponent<Marker>();

    EXPECT_EQ(KUtil::FindTransform(root, "Target"), deep) << "pre-order: A's subtree comes before B";
    EXPECT_EQ(KUtil::FindTransform(deep, "Target"), nullptr) << "the parent itself is not a match";
    EXPECT_EQ(KUtil::FindTransform(nullptr, "Target"), nullptr);
    EXPECT_EQ(KUtil::FindTransform(root, "target"), nullptr) << "names match exactly";
    EXPECT_EQ(KUtil::CollectTransforms(root, "Target"), (std::vector<Node*>{deep, shallow}));
    EXPECT_EQ(KUtil::FindTransformComponent<Marker>(root, "Target"), deep->GetComponent<Marker>());
    EXPECT_EQ(KUtil::CollectTransformComponent<Marker>(root, "Target").size(), 2u);
    EXPECT_EQ(KUtil::FindTransformComponent<Marker>(root, "Missing"), nullptr);
}

TEST_F(KUtilSceneTest, DestroyAllChildrenAtTheEndOfTheFrameEmptiesTheParentAtOnce) {
    Node* parent = Node::Create("List");
    std::vector<Engine::Ref<Node>> items;
    for (int i = 0; i < 3; ++i) items.emplace_back(Node::Create("Item" + std::to_string(i), parent));

    KUtil::DestroyAllChildren(parent, false);
    EXPECT_EQ(parent->ChildCount(), 0u) << "the parent can be refilled in the same frame";
    EXPECT_TRUE(items[0] && items[2]) << "the children themselves go at the end of the frame";
    Node* refill = Node::Create("New", parent);
    engine.Step();
    for (const auto& item : items) EXPECT_FALSE(item);
    EXPECT_EQ(parent->ChildCount(), 1u);
    EXPECT_EQ(parent->GetChild(0), refill);

    Engine::Ref<Node> now = Node::Create("Now", parent);
    KUtil::DestroyAllChildren(parent, true);
    EXPECT_FALSE(now);
    EXPECT_EQ(parent->ChildCount(), 0u);
}

// Detaching the children of a hidden list must not wake them on their way out.
class WakeCounter : public Engine::Behaviour {
public:
    static inline int enables = 0;

protected:
    void OnEnable() override { ++enables; }
};

TEST_F(KUtilSceneTest, ChildrenOfAnInactiveParentStayAsleepWhileTheyWaitForDestruction) {
    Node* parent = Node::Create("Hidden");
    Node::Create("Item", parent)->AddComponent<WakeCounter>();
    parent->SetActive(false);
    WakeCounter::enables = 0;
    KUtil::DestroyAllChildren(parent, false);
    EXPECT_EQ(WakeCounter::enables, 0);
    engine.Step();
    EXPECT_EQ(WakeCounter::enables, 0);
}

TEST_F(KUtilSceneTest, ResetsAndReparenting) {
    Node* parent = Node::Create("Parent");
    parent->SetPosition({10, 0, 0});
    Node* child = Node::Create("Child");
    child->SetLocalPosition({1, 2, 3});
    child->SetLocalEulerAngles({0, 45, 0});
    child->SetLocalScale({2, 2, 2});

    KUtil::ResetTransform(child, false);
    EXPECT_EQ(child->LocalPosition(), Engine::Math::Zero());
    EXPECT_TRUE(Engine::Math::Approximately(child->LocalRotation(), Engine::Math::Identity()));
    EXPECT_EQ(child->LocalScale(), (Engine::Vector3{2, 2, 2})) << "scale stays unless asked";

    KUtil::SetParent(parent, child, true);
    EXPECT_EQ(child->Parent(), parent);
    EXPECT_EQ(child->Position(), (Engine::Vector3{10, 0, 0}));
    EXPECT_EQ(child->LocalScale(), Engine::Math::One());

    Node* kept = Node::Create("Kept");
    kept->SetPosition({0, 5, 0});
    KUtil::SetParent(parent, kept, false);
    EXPECT_EQ(kept->Position(), (Engine::Vector3{0, 5, 0})) << "without the reset the world placement stays";

    Node* made = KUtil::CreateSceneObject("Made", parent, true);
    EXPECT_EQ(made->Parent(), parent);
    EXPECT_EQ(made->Name(), "Made");
    EXPECT_EQ(made->LocalPosition(), Engine::Math::Zero());
}

TEST_F(KUtilSceneTest, GetComponentForTypeAnswersFromItsFirstLookup) {
    Node* parent = Node::Create("Parent");
    Marker* onParent = parent->AddComponent<Marker>();
    Node* node = Node::Create("Node", parent);

    EXPECT_EQ(KUtil::GetComponentForType<Marker>(node, true), onParent);
    Marker* own = node->AddComponent<Marker>();
    EXPECT_EQ(KUtil::GetComponentForType<Marker>(node, true), onParent) << "answered from the cache";

    Node* empty = Node::Create("Empty");
    EXPECT_EQ(KUtil::GetComponentForType<Marker>(empty, false), nullptr);
    empty->AddComponent<Marker>();
    EXPECT_EQ(KUtil::GetComponentForType<Marker>(empty, false), nullptr) << "none answers are kept too";

    Engine::Object::DestroyImmediate(onParent);
    EXPECT_EQ(KUtil::GetComponentForType<Marker>(node, true), nullptr)
        << "a destroyed component reads as none, never as a dangling pointer";
    (void)own;
}

TEST_F(KUtilSceneTest, TheCacheNeverAnswersForANodeThatWasDestroyed) {
    // Many nodes: freed memory is reused by new nodes, which a cache keyed by address
    // would take for the old ones.
    for (int round = 0; round < 200; ++round) {
        Node* old = Node::Create("Old");
        old->AddComponent<Marker>();
        ASSERT_NE(KUtil::GetComponentForType<Marker>(old, false), nullptr);
        Engine::Object::DestroyImmediate(old);

        Node* fresh = Node::Create("Fresh");
        ASSERT_EQ(KUtil::GetComponentForType<Marker>(fresh, false), nullptr) << "round " << round;
        Engine::Object::DestroyImmediate(fresh);
    }
}

TEST_F(KUtilSceneTest, CopyAllComponentsCopiesRegisteredFieldsOntoMatchingOrNewComponents) {
    Node* src = Node::Create("Src");
    Stats* first = src->AddComponent<Stats>();
    first->Power = 7;
    first->Label = "공룡";
    first->Offset = {1, 2, 3};
    Stats* second = src->AddComponent<Stats>();
    second->Power = 9;
    second->SetEnabled(false);
    src->AddComponent<Kvo::Tests::Unregistered>();
    Node* srcChild = Node::Create("Child", src);
    srcChild->SetLocalPosition({0, 1, 0});
    srcChild->AddComponent<Stats>()->Power = 11;

    Node* dest = Node::Create("Dest");
    Stats* existing = dest->AddComponent<Stats>();

    Engine::LogCapture log;
    KUtil::CopyAllComponents(src, dest, true);

    auto copies = dest->GetComponents<Stats>();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0], existing) << "the first source component lands on the existing one";
    EXPECT_EQ(existing->Power, 7);
    EXPECT_EQ(existing->Label, "공룡");
    EXPECT_EQ(existing->Offset, (Engine::Vector3{1, 2, 3}));
    EXPECT_EQ(copies[1]->Power, 9);
    EXPECT_EQ(copies[1]->AwakePower, 9) << "a new copy has its values before it wakes";
    EXPECT_FALSE(copies[1]->Enabled());
    EXPECT_EQ(dest->GetComponent<Kvo::Tests::Unregistered>(), nullptr);
    EXPECT_TRUE(log.ContainsFragment(Engine::LogLevel::Warning, "not registered for reflection"));

    Node* destChild = dest->FindChild("Child");
    ASSERT_NE(destChild, nullptr);
    EXPECT_EQ(destChild->LocalPosition(), (Engine::Vector3{0, 1, 0}));
    ASSERT_NE(destChild->GetComponent<Stats>(), nullptr);
    EXPECT_EQ(destChild->GetComponent<Stats>()->Power, 11);
    EXPECT_EQ(src->ChildCount(), 1u) << "the source keeps its children";
    EXPECT_EQ(first->Power, 7);
}

TEST_F(KUtilSceneTest, CopyAllComponentsWithoutChildrenLeavesThemAlone) {
    Node* src = Node::Create("Src");
    src->AddComponent<Stats>()->Power = 3;
    Node::Create("Child", src);
    Node* dest = Node::Create("Dest");
    KUtil::CopyAllComponents(src, dest, false);
    EXPECT_EQ(dest->GetComponent<Stats>()->Power, 3);
    EXPECT_EQ(dest->ChildCount(), 0u);
    EXPECT_EQ(src->ChildCount(), 1u);
}

TEST_F(KUtilSceneTest, LayersOfATreeAndLayerMasks) {
    Node* root = Node::Create("Root");
    Node* child = Node::Create("Child", root);
    Node* grandchild = Node::Create("Grandchild", child);
    child->SetActive(false);

    KUtil::SetLayer(root, "UI");
    EXPECT_EQ(root->Layer(), Engine::Layers::UI);
    EXPECT_EQ(grandchild->Layer(), Engine::Layers::UI) << "inactive descendants too";

    Engine::LogCapture log;
    KUtil::SetLayer(root, "NoSuchLayer");
    KUtil::MoveToLayer(root, 40);
    EXPECT_EQ(grandchild->Layer(), Engine::Layers::UI);
    EXPECT_EQ(log.Lines(Engine::LogLevel::Warning).size(), 2u);

    EXPECT_TRUE(KUtil::InLayerMask(1u << 5, 5));
    EXPECT_FALSE(KUtil::InLayerMask(1u << 5, 4));
    EXPECT_TRUE(KUtil::InLayerMask(1u << 5, 37)) << "the layer is taken mod 32";
    EXPECT_TRUE(KUtil::InLayerMask(1u << 31, -1));
}

TEST_F(KUtilSceneTest, FindCameraTakesTheCameraThatDrawsTheNodesLayer) {
    Node* character = Node::Create("Character");
    character->SetLayer(3);
    Engine::LogCapture log;
    const std::string warning =
        "No camera exists with the CameraMonitor component. Has this component been added to a camera?";

    EXPECT_EQ(KUtil::FindCamera(character), nullptr);
    EXPECT_EQ(log.Lines(Engine::LogLevel::Warning), (std::vector<std::string>{warning}));

    Node* mainNode = Node::Create("Main");
    mainNode->SetTag("MainCamera");
    auto* main = mainNode->AddComponent<Engine::Camera>();
    main->CullingMask = ~(1u << 3);
    auto* low = Node::Create("Low")->AddComponent<Engine::Camera>();
    low->Depth = 1;
    auto* high = Node::Create("High")->AddComponent<Engine::Camera>();
    high->Depth = 5;
    EXPECT_EQ(KUtil::FindCamera(character), high) << "the main camera does not draw layer 3";

    main->CullingMask = 0xFFFFFFFFu;
    EXPECT_EQ(KUtil::FindCamera(character), high) << "remembered while that camera stays enabled";
    high->SetEnabled(false);
    EXPECT_EQ(KUtil::FindCamera(character), main);
    EXPECT_EQ(log.Lines(Engine::LogLevel::Warning).size(), 1u);
}

}  // namespace
