// Cached component lookups (what is cached when, and never an answer for a destroyed
// node), get-or-add in both forms, IsDestroyed, and a drop-down's chosen text.
#include "framework/core/KSceneObjectExtensions.h"

#include "engine/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Dropdown.h"
#include "framework/core/KListItem_base.h"
#include "framework/core/KRotateUI.h"

#include <gtest/gtest.h>

using namespace Kvo;
using Engine::Node;

namespace {

// It adds nothing to a plain component, so the tests tell instances apart by pointer alone.
class Part : public Engine::Component {};

class KSceneObjectExtensionsTest : public ::testing::Test {
protected:
    Engine::Engine engine;
};

TEST_F(KSceneObjectExtensionsTest, SingleLookupsCacheOnlyWhatTheyFound) {
    Node* node = Node::Create("Node");
    EXPECT_EQ(KSceneObjectExtensions::GetCachedComponent<Part>(node), nullptr);
    Part* added = node->AddComponent<Part>();
    EXPECT_EQ(KSceneObjectExtensions::GetCachedComponent<Part>(node), added) << "a miss is not cached";
    // With a second Part on the node the answer remains the first one, the same pointer as before.
    node->AddComponent<Part>();
    EXPECT_EQ(KSceneObjectExtensions::GetCachedComponent<Part>(node), added);

    Node* parent = Node::Create("Parent");
    Node* child = Node::Create("Child", parent);
    EXPECT_EQ(KSceneObjectExtensions::GetCachedParentComponent<Part>(child), nullptr);
    Part* onParent = parent->AddComponent<Part>();
    EXPECT_EQ(KSceneObjectExtensions::GetCachedParentComponent<Part>(child), onParent);
    // The child now has a Part of its own, but the lookup was already answered for this node and
    // keeps returning the parent's. Adding a nearer component later does not refresh the entry.
    Part* onChild = child->AddComponent<Part>();
    EXPECT_EQ(KSceneObjectExtensions::GetCachedParentComponent<Part>(child), onParent) << "answered from the cache";
    (void)onChild;
}

TEST_F(KSceneObjectExtensionsTest, InactiveParentLookupKeepsAnsweringNone) {
    Node* parent = Node::Create("Parent");
    Node* child = Node::Create("Child", parent);
    parent->SetActive(false);
    // Unlike the lookups above, this one remembers that it found nothing. Adding the component
    // afterwards no longer helps this child, so the first call should come once the hierarchy is
    // complete.
    EXPECT_EQ(KSceneObjectExtensions::GetCachedInactiveComponentInParent<Part>(child), nullptr);
    parent->AddComponent<Part>();
    EXPECT_EQ(KSceneObjectExtensions::GetCachedInactiveComponentInParent<Part>(child), nullptr);

    // Entries are kept per starting node, so a sibling that has not been asked about yet searches
    // afresh and finds the Part.
    Node* other = Node::Create("Other", parent);
    Part* hidden = parent->GetComponent<Part>();
    EXPECT_EQ(KSceneObjectExtensions::GetCachedInactiveComponentInParent<Part>(other), hidden)
        << "inactive ancestors are searched";
}

TEST_F(KSceneObjectExtensionsTest, ListLookupsAreCachedOnTheFirstCall) {
    Node* parent = Node::Create("Parent");
    Part* a = parent->AddComponent<Part>();
    Node* child = Node::Create("Child", parent);
    Part* b = child->AddComponent<Part>();
    EXPECT_EQ(KSceneObjectExtensions::GetCachedComponents<Part>(child), (std::vector<Part*>{b}));
    // The list begins with the node's own components and continues upwards, hence b before a.
    EXPECT_EQ(KSceneObjectExtensions::GetCachedParentComponents<Part>(child), (std::vector<Part*>{b, a}));
    child->AddComponent<Part>();
    // The node now has two Parts, but the list was fixed at the first call and still holds one.
    EXPECT_EQ(KSceneObjectExtensions::GetCachedComponents<Part>(child).size(), 1u);

    // Cached lists do not grow, yet they do shrink: an entry whose component has been destroyed is
    // left out of the answer.
    Engine::Object::DestroyImmediate(a);
    EXPECT_EQ(KSceneObjectExtensions::GetCachedParentComponents<Part>(child), (std::vector<Part*>{b}))
        << "a destroyed component drops out of a cached list";
}

TEST_F(KSceneObjectExtensionsTest, ADestroyedNodesEntryIsNeverReturnedOrKept) {
    // The caches are static and may hold entries from earlier tests, so growth is measured from
    // this count and not from 0.
    const std::size_t before = KSceneObjectExtensions::CachedNodeCount();
    for (int round = 0; round < 300; ++round) {
        Node* old = Node::Create("Old");
        Node::Create("Under", old);
        old->AddComponent<Part>();
        ASSERT_NE(KSceneObjectExtensions::GetCachedComponent<Part>(old), nullptr);
        // This stores a remembered "none" for the old node. If a new node at the same address
        // inherited it, the spinner added below would not be found.
        ASSERT_EQ(KSceneObjectExtensions::GetCachedInactiveComponentInParent<KRotateUI>(old), nullptr);
        Engine::Object::DestroyImmediate(old);

        // A new node may take the old one's memory; it must start with nothing cached.
        Node* fresh = Node::Create("Fresh");
        ASSERT_EQ(KSceneObjectExtensions::GetCachedComponent<Part>(fresh), nullptr) << "round " << round;
        auto* spinner = fresh->AddComponent<KRotateUI>();
        ASSERT_EQ(KSceneObjectExtensions::GetCachedInactiveComponentInParent<KRotateUI>(fresh), spinner);
        Engine::Object::DestroyImmediate(fresh);
    }
    // Each round looks up two nodes that are then destroyed. Without any sweeping the count would
    // rise by at least 300, so staying below that shows that dead entries are removed.
    EXPECT_LT(KSceneObjectExtensions::CachedNodeCount(), before + 300)
        << "entries of destroyed nodes are swept as the caches grow";
}

TEST_F(KSceneObjectExtensionsTest, GetOrAddFindsOrAdds) {
    Node* root = Node::Create("Root");
    Node* child = Node::Create("Child", root);
    Part* below = child->AddComponent<Part>();
    // With true the search also goes below the node, so the child's Part is returned and nothing
    // is added to the root.
    EXPECT_EQ(KSceneObjectExtensions::GetOrAddComponent<Part>(root, true), below);
    // Without the flag the child's Part is ignored and a new one is added to the root, which the
    // following calls then find.
    Part* own = KSceneObjectExtensions::GetOrAddComponent<Part>(root);
    EXPECT_NE(own, below) << "without hierachy only the node itself counts";
    EXPECT_EQ(KSceneObjectExtensions::GetOrAddComponent<Part>(root), own);
    EXPECT_EQ(KSceneObjectExtensions::GetOrAddComponent<Part>(root, true), own) << "the node itself comes first";
}

TEST_F(KSceneObjectExtensionsTest, GetOrAddByReflectedType) {
    Node* node = Node::Create("Node");
    const Engine::TypeInfo* item = Engine::TypeRegistry::Find("Kvo.KListItem_base");
    // The type is looked up by its registered name, and an unknown name gives null. The assertion
    // stops the test before the pointer is dereferenced.
    ASSERT_NE(item, nullptr);
    Engine::Component* made = KSceneObjectExtensions::GetOrAddComponent(node, *item);
    // The result is typed as a plain component, so the cast checks that the object made really has
    // the requested class.
    ASSERT_NE(dynamic_cast<KListItem_base*>(made), nullptr);
    EXPECT_TRUE(made->IsActiveAndEnabled());
    EXPECT_EQ(KSceneObjectExtensions::GetOrAddComponent(node, *item), made);
    // A base type matches a derived component.
    EXPECT_EQ(KSceneObjectExtensions::GetOrAddComponent(node, *Engine::TypeRegistry::Find("Kvo.KObject")), made);
    // Vector3 has type information but is not a component, so it cannot be added to a node and the
    // call throws.
    EXPECT_THROW(KSceneObjectExtensions::GetOrAddComponent(node, Engine::TypeOf<Engine::Vector3>()),
                 Engine::ReflectionError);
}

TEST_F(KSceneObjectExtensionsTest, IsDestroyedOnlyForAHandleWhoseNodeIsGone) {
    // A handle that never held a node is not reported as destroyed. A false result therefore does
    // not mean that the handle can be dereferenced.
    Engine::Ref<Node> empty;
    EXPECT_FALSE(KSceneObjectExtensions::IsDestroyed(empty));
    Engine::Ref<Node> handle = Node::Create("Node");
    EXPECT_FALSE(KSceneObjectExtensions::IsDestroyed(handle));
    Engine::Object::Destroy(handle.Get());
    EXPECT_FALSE(KSceneObjectExtensions::IsDestroyed(handle)) << "alive until the end of the frame";
    // The node is removed at the end of this step, and the handle, which still remembers it, then
    // reports it as destroyed.
    engine.Step();
    EXPECT_TRUE(KSceneObjectExtensions::IsDestroyed(handle));
}

TEST_F(KSceneObjectExtensionsTest, GetTextValueIsTheChosenOptionsText) {
    auto* dropdown = Node::Create("Pick")->AddComponent<Engine::UI::Dropdown>();
    EXPECT_EQ(KSceneObjectExtensions::GetTextValue(dropdown), "") << "no options";
    dropdown->SetOptions({"초식", "육식", "잡식"});
    // Without a call to SetValue the first option counts as chosen.
    EXPECT_EQ(KSceneObjectExtensions::GetTextValue(dropdown), "초식");
    // Values are indices from 0, so 2 picks the third option.
    dropdown->SetValue(2);
    EXPECT_EQ(KSceneObjectExtensions::GetTextValue(dropdown), "잡식");
    // A null drop-down gives an empty text, the same answer as one without options.
    EXPECT_EQ(KSceneObjectExtensions::GetTextValue(nullptr), "");
}

}  // namespace
