// Life-cycle order: two-phase activation, Start before Update, deactivation and
// destruction order, deferred and immediate destruction, persistence, quit.
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Builds small node trees in a live engine, triggers activation, frames, reparenting or
// destruction, and compares the hooks that ran with an exact list. Recorder components append each
// hook to this shared list, and their callbacks let a test act from inside a hook. The order of
// entries is the thing under test, so a test clears the list once its setup has logged what it
// does not want to compare.
std::vector<std::string> g_calls;

// A component that writes each hook it gets, with its tag, to g_calls. The callbacks are optional;
// an empty one is skipped.
class Recorder : public Behaviour {
public:
    explicit Recorder(std::string tag) : _tag(std::move(tag)) {}
    std::function<void()> onAwake, onUpdate, onStart, onDisable, onDestroy;

protected:
    // The entry goes in before the callback runs, so it is kept even if the callback destroys this
    // component or throws. Nothing of the object is read after the callback, since it may be gone
    // by then. The other hooks with callbacks keep the same order.
    void Awake() override {
        g_calls.push_back("Awake " + _tag);
        if (onAwake) onAwake();
    }
    void OnEnable() override { g_calls.push_back("OnEnable " + _tag); }
    void Start() override {
        g_calls.push_back("Start " + _tag);
        if (onStart) onStart();
    }
    void Update() override {
        g_calls.push_back("Update " + _tag);
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { g_calls.push_back("LateUpdate " + _tag); }
    void OnDisable() override {
        g_calls.push_back("OnDisable " + _tag);
        if (onDisable) onDisable();
    }
    void OnDestroy() override {
        g_calls.push_back("OnDestroy " + _tag);
        if (onDestroy) onDestroy();
    }
    void OnApplicationQuit() override { g_calls.push_back("Quit " + _tag); }

private:
    std::string _tag;
};

// Gives each test its own engine, which must be alive before Node::Create is called, as the new
// nodes go into its world. The list is global and outlives a test, so SetUp empties it.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Engine::Engine engine;
};

}  // namespace

TEST_F(LifecycleTest, SubtreeWakesInTwoPhasesInHierarchyOrder) {
    // top{t1, t2} -> [e{e1} -> f{f1}, g{g1}, off{o1} (inactive)], built detached.
    auto top = Node::CreateDetached("top");
    top->AddComponent<Recorder>("t1");
    top->AddComponent<Recorder>("t2");
    auto e = Node::CreateDetached("e");
    e->AddComponent<Recorder>("e1");
    auto f = Node::CreateDetached("f");
    f->AddComponent<Recorder>("f1");
    auto g = Node::CreateDetached("g");
    g->AddComponent<Recorder>("g1");
    auto off = Node::CreateDetached("off");
    off->AddComponent<Recorder>("o1");
    off->SetActive(false);
    // Switching the top off before it is attached keeps every later Attach below it silent, so the
    // whole tree is in place before anything wakes.
    top->SetActive(false);
    World& world = engine.GetWorld();
    Node* t = world.Attach(std::move(top));
    Node* eRaw = world.Attach(std::move(e), t);
    world.Attach(std::move(f), eRaw);
    world.Attach(std::move(g), t);
    world.Attach(std::move(off), t);
    EXPECT_TRUE(g_calls.empty()) << "nothing under an inactive node wakes";

    // One call wakes the tree depth first: every Awake runs before the first OnEnable, so an
    // OnEnable can count on its neighbours being awake. Node "off" keeps its own inactive flag, so
    // o1 appears in neither phase.
    t->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Awake t1", "Awake t2", "Awake e1", "Awake f1", "Awake g1",
                                                  "OnEnable t1", "OnEnable t2", "OnEnable e1", "OnEnable f1",
                                                  "OnEnable g1"}));
}

TEST_F(LifecycleTest, ComponentMadeInAwakeWakesAtOnce) {
    auto n = Node::CreateDetached("n");
    auto* first = n->AddComponent<Recorder>("first");
    Node* raw = n.get();
    // The node is already active while this hook runs, so AddComponent takes "made" through Awake
    // and OnEnable before it returns. That puts both ahead of "Awake second", and ahead of the
    // OnEnable of the component that made it.
    first->onAwake = [raw] { raw->AddComponent<Recorder>("made"); };
    n->AddComponent<Recorder>("second");
    engine.GetWorld().Attach(std::move(n));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Awake first", "Awake made", "OnEnable made", "Awake second",
                                                  "OnEnable first", "OnEnable second"}));
}

TEST_F(LifecycleTest, StartRunsOnceBeforeFirstUpdateAndUpdatesFollowActivationOrder) {
    Node* n1 = Node::Create("one");
    n1->AddComponent<Recorder>("x");
    Node* n2 = Node::Create("two");
    n2->AddComponent<Recorder>("y");
    // Adding a component to an active node wakes it in the call, so this drops the Awake and
    // OnEnable entries and leaves the frames alone.
    g_calls.clear();
    engine.Step();
    engine.Step();
    // Each pass covers all components before the next begins: Start, then Update, then LateUpdate.
    // The second frame has no Start entries.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Start x", "Start y", "Update x", "Update y", "LateUpdate x",
                                                  "LateUpdate y", "Update x", "Update y", "LateUpdate x",
                                                  "LateUpdate y"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsAndUpdatesNextFrame) {
    Node* n = Node::Create("n");
    auto* r = n->AddComponent<Recorder>("x");
    // The callback runs again in the second frame; without this guard it would add another
    // component there.
    bool added = false;
    r->onUpdate = [&] {
        if (!added) {
            added = true;
            n->AddComponent<Recorder>("late");
        }
    };
    engine.Step();
    // Clears the first frame, in which "late" was added. Its Start shows up only in the next
    // frame, ahead of the Update of the older x.
    g_calls.clear();
    engine.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Start late", "Update x", "Update late", "LateUpdate x", "LateUpdate late"}));
}

TEST_F(LifecycleTest, DeactivationAndReactivationDoNotRepeatAwakeOrStart) {
    Node* parent = Node::Create("p");
    Node* child = Node::Create("c", parent);
    auto* r = child->AddComponent<Recorder>("c1");
    engine.Step();
    g_calls.clear();
    // Only the parent's own flag changes. The child still reports itself active but is inactive in
    // the hierarchy, which is enough to disable its component.
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(r->IsActiveAndEnabled());
    // A frame spent inactive adds no entries, so the expected list holds a single Update, from the
    // frame after reactivation.
    engine.Step();
    parent->SetActive(true);
    engine.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"OnDisable c1", "OnEnable c1", "Update c1", "LateUpdate c1"}));
}

TEST_F(LifecycleTest, DisabledBehaviourWakesButIsNotEnabledOrUpdated) {
    auto n = Node::CreateDetached("n");
    auto* r = n->AddComponent<Recorder>("r");
    // Disabled before the node is attached: Awake depends on the node being active, whereas
    // OnEnable, Start and Update also need the component enabled.
    r->SetEnabled(false);
    engine.GetWorld().Attach(std::move(n));
    engine.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Awake r"}));
    g_calls.clear();
    // OnEnable fires inside this call, and the delayed Start comes with the next frame, just
    // before the first Update.
    r->SetEnabled(true);
    engine.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"OnEnable r", "Start r", "Update r", "LateUpdate r"}));
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameThenDeactivatesThenDestroysChildrenFirst) {
    Node* top = Node::Create("top");
    top->AddComponent<Recorder>("top");
    Node* mid = Node::Create("mid", top);
    mid->AddComponent<Recorder>("mid");
    Node* leaf = Node::Create("leaf", mid);
    leaf->AddComponent<Recorder>("leaf");
    engine.Step();
    g_calls.clear();

    Ref<Node> topRef = top, leafRef = leaf;
    auto* r = top->GetComponent<Recorder>();
    // Destroy only schedules the removal, so the frame still finishes its Update and LateUpdate
    // passes for the whole tree, including nodes below the one being destroyed.
    r->onUpdate = [&] {
        Object::Destroy(top);
        Object::Destroy(top);  // a second call is harmless
    };
    engine.Step();
    EXPECT_FALSE(topRef);
    EXPECT_FALSE(leafRef);
    // The two teardown passes run in opposite directions. OnDisable goes from the top down, then
    // OnDestroy from the leaf up, so a parent still exists while its children are destroyed. Each
    // hook is there once in spite of the two Destroy calls.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Update top", "Update mid", "Update leaf", "LateUpdate top",
                                                  "LateUpdate mid", "LateUpdate leaf", "OnDisable top",
                                                  "OnDisable mid", "OnDisable leaf", "OnDestroy leaf",
                                                  "OnDestroy mid", "OnDestroy top"}));
    EXPECT_TRUE(engine.GetWorld().RootNodes().empty());
}

TEST_F(LifecycleTest, DestroyImmediateDuringUpdateSkipsTheDestroyedComponent) {
    Node* a = Node::Create("a");
    auto* ra = a->AddComponent<Recorder>("a");
    Node* b = Node::Create("b");
    b->AddComponent<Recorder>("b");
    engine.Step();
    g_calls.clear();
    // Node b goes in the middle of the Update pass, before its own turn. The pass must step over
    // the removed entry, so neither Update b nor LateUpdate b appears.
    ra->onUpdate = [&] { Object::DestroyImmediate(b); };
    engine.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Update a", "OnDisable b", "OnDestroy b", "LateUpdate a"}));
    // The entry of b has left the update list by the end of the frame; only a remains.
    EXPECT_EQ(engine.GetWorld().UpdateListSize(), 1u);
}

TEST_F(LifecycleTest, RefReadsNullAfterDestroyAndIdsAreNeverReused) {
    Node* n = Node::Create("n");
    auto* r = n->AddComponent<Recorder>("r");
    Ref<Recorder> ref = r;
    Ref<Node> nodeRef = n;
    auto oldId = n->InstanceId();
    EXPECT_EQ(ref.Get(), r);
    Object::DestroyImmediate(n);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_TRUE(ref == nullptr);
    // WasSet stays true after the object is gone, which tells a handle that lost its target from
    // one that never had any.
    EXPECT_TRUE(ref.WasSet());
    EXPECT_FALSE(nodeRef);
    Node* again = Node::Create("n");
    // Handles can rely on the id because a later node gets a different one, even under the same
    // name.
    EXPECT_NE(again->InstanceId(), oldId);
    EXPECT_FALSE(nodeRef) << "a new node at the same address must not revive an old handle";
}

TEST_F(LifecycleTest, FailingHookIsLoggedAndTheFrameGoesOn) {
    Node* n = Node::Create("boom");
    auto* r = n->AddComponent<Recorder>("r");
    n->AddComponent<Recorder>("s");
    r->onUpdate = [] { throw std::runtime_error("bad state"); };
    LogCapture log;
    engine.Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in Update on node 'boom': bad state"));
    // The exception costs only the hook that threw: the next component on the same node still gets
    // its Update in this frame.
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "Update s"), g_calls.end());
}

TEST_F(LifecycleTest, PersistentNodesSurviveASceneChange) {
    Node* keep = Node::Create("keep");
    keep->AddComponent<Recorder>("keep");
    Node* child = Node::Create("child", keep);
    Node* gone = Node::Create("gone");
    gone->AddComponent<Recorder>("gone");
    engine.GetWorld().DontDestroyOnLoad(child);  // moves the whole tree
    engine.GetWorld().ClearScene();
    EXPECT_TRUE(keep->IsAlive());
    // A persistent tree is held in a list of its own, so the scene has no roots left although
    // "keep" is alive.
    EXPECT_EQ(engine.GetWorld().RootNodes().size(), 0u);
    ASSERT_EQ(engine.GetWorld().PersistentNodes().size(), 1u);
    // Lookups by path and by type still reach persistent nodes after the scene has been cleared.
    EXPECT_EQ(engine.GetWorld().Find("keep/child"), child);
    EXPECT_EQ(engine.GetWorld().FindObjectOfType<Recorder>(), keep->GetComponent<Recorder>());
}

TEST_F(LifecycleTest, QuitNotifiesThenTearsDown) {
    Node::Create("n")->AddComponent<Recorder>("r");
    engine.Step();
    g_calls.clear();
    // Quit is a request. The next Step runs its Update and LateUpdate first, then tells the
    // components, and only then tears the world down.
    engine.Quit();
    engine.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Update r", "LateUpdate r", "Quit r", "OnDisable r", "OnDestroy r"}));
    EXPECT_TRUE(engine.GetWorld().HasQuit());
}

TEST_F(LifecycleTest, ComponentLookups) {
    Node* root = Node::Create("root");
    Node* a = Node::Create("a", root);
    Node* b = Node::Create("b", a);
    auto* rb = b->AddComponent<Recorder>("rb");
    Node* hidden = Node::Create("hidden", root);
    auto* rh = hidden->AddComponent<Recorder>("rh");
    hidden->SetActive(false);

    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rb);
    // The search skips inactive nodes unless true is passed, so "hidden" is left out here and
    // counted in the next check.
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
    // The rule also covers the node the search starts from: being inactive, it does not find its
    // own component.
    EXPECT_EQ(hidden->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(hidden->GetComponentInChildren<Recorder>(true), rh);
    // The search upwards begins at the node itself, so b finds its own component, while a and root
    // have none.
    EXPECT_EQ(b->GetComponentInParent<Recorder>(), rb);
    EXPECT_EQ(a->GetComponentInParent<Recorder>(), nullptr);
    EXPECT_EQ(root->Find("a/b"), b);
    EXPECT_EQ(root->Find("a/x"), nullptr);
    EXPECT_EQ(root->FindInDescendants("hidden"), hidden);
    EXPECT_EQ(engine.GetWorld().Find("hidden"), nullptr) << "a plain name finds active nodes only";
    EXPECT_EQ(engine.GetWorld().Find("root/hidden"), hidden);
    EXPECT_EQ(b->Path(), "root/a/b");
}

TEST_F(LifecycleTest, SiblingOrderAndReparentingRules) {
    Node* root = Node::Create("root");
    Node* x = Node::Create("x", root);
    Node* y = Node::Create("y", root);
    Node* z = Node::Create("z", root);
    // The order goes from x, y, z to y, z, x. Moving z to index 0 below then gives z, y, x.
    x->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(0), y);
    EXPECT_EQ(root->GetChild(2), x);
    z->SetSiblingIndex(0);
    EXPECT_EQ(z->GetSiblingIndex(), 0);
    LogCapture log;
    // x is a child of root, so this would close a loop. The call is refused with false and an
    // error, and the tree stays as it was.
    EXPECT_FALSE(root->SetParent(x));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "inside its own subtree"));
    EXPECT_EQ(x->Parent(), root);
    // A null parent makes x a root of the scene, next to "root", hence two roots.
    EXPECT_TRUE(x->SetParent(nullptr));
    EXPECT_EQ(x->Parent(), nullptr);
    EXPECT_EQ(engine.GetWorld().RootNodes().size(), 2u);
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveNodeDeactivates) {
    Node* off = Node::Create("off");
    off->SetActive(false);
    Node* n = Node::Create("n");
    n->AddComponent<Recorder>("r");
    g_calls.clear();
    // Moving the node changes its state in the hierarchy, and the hooks run inside SetParent
    // without a frame. Moving it back out enables the component again but does not repeat Awake.
    n->SetParent(off);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"OnDisable r"}));
    n->SetParent(nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"OnDisable r", "OnEnable r"}));
}

// Hooks that destroy their own component, node or an ancestor at once: the engine must
// not touch what they freed (the sanitizer build catches a read), and each teardown hook
// runs once.
TEST_F(LifecycleTest, HooksThatDestroyAtOnceAreNotReadAfterwards) {
    // One scene with the exact hook order it must give, and the number of direct children "top"
    // must have afterwards.
    struct Case {
        const char* name;
        // Builds the scene under "top" and does what triggers the hook.
        std::function<void(Node* top)> run;
        std::vector<std::string> calls;
        std::size_t childrenLeft;
    };
    const std::vector<Case> cases = {
        {"an enabler's Awake enables a sibling whose Awake destroys its node",
         [](Node* top) {
             auto a = Node::CreateDetached("a");
             auto* enabler = a->AddComponent<Recorder>("e");
             auto b = Node::CreateDetached("b");
             auto* victim = b->AddComponent<Recorder>("v");
             // Starts disabled so that SetEnabled in the other component's Awake is a real change
             // and wakes it there, before the activation pass reaches b.
             victim->SetEnabled(false);
             Node* bRaw = b.get();
             victim->onAwake = [bRaw] { Object::DestroyImmediate(bRaw); };
             enabler->onAwake = [victim] { victim->SetEnabled(true); };
             auto holder = Node::CreateDetached("holder");
             // An inactive holder lets both nodes be attached before either wakes; switching it on
             // then wakes them in one pass. The holder is the one child left under "top".
             holder->SetActive(false);
             Node* h = top->GetWorld()->Attach(std::move(holder), top);
             top->GetWorld()->Attach(std::move(a), h);
             top->GetWorld()->Attach(std::move(b), h);
             h->SetActive(true);
         },
         {"Awake e", "Awake v", "OnDestroy v", "OnEnable e"},
         1},
        {"an enabler's Awake enables a sibling whose Awake destroys itself",
         [](Node* top) {
             auto a = Node::CreateDetached("a");
             auto* enabler = a->AddComponent<Recorder>("e");
             auto* victim = a->AddComponent<Recorder>("v");
             victim->SetEnabled(false);
             // The victim vanishes from the node whose components are being woken at that moment.
             // It never got OnEnable, so the expected calls hold OnDestroy with no OnDisable
             // before it.
             victim->onAwake = [victim] { Object::DestroyImmediate(victim); };
             enabler->onAwake = [victim] { victim->SetEnabled(true); };
             top->GetWorld()->Attach(std::move(a), top);
         },
         {"Awake e", "Awake v", "OnDestroy v", "OnEnable e"},
         1},
        {"OnDisable destroys its node while the node is switched off",
         [](Node* top) {
             Node* n = Node::Create("n", top);
             auto* r = n->AddComponent<Recorder>("r");
             // Leaves a routine waiting on the component, so switching the node off has a routine
             // to end as well as a hook to run, and the hook frees the node in between.
             r->StartRoutine([]() -> Routine { co_await NextFrame{}; }());
             g_calls.clear();
             r->onDisable = [n] { Object::DestroyImmediate(n); };
             n->SetActive(false);
         },
         {"OnDisable r", "OnDestroy r"},
         0},
        {"OnDisable destroys its node while the component is destroyed",
         [](Node* top) {
             Node* n = Node::Create("n", top);
             auto* r = n->AddComponent<Recorder>("r");
             n->AddComponent<Recorder>("s");
             g_calls.clear();
             // The inner call takes over the teardown of the whole node while r is half done. r is
             // already disabled, so only s still gets OnDisable, then both get OnDestroy; the
             // outer call must not repeat any of it.
             r->onDisable = [n] { Object::DestroyImmediate(n); };
             Object::DestroyImmediate(r);
         },
         {"OnDisable r", "OnDisable s", "OnDestroy r", "OnDestroy s"},
         0},
        {"OnDestroy destroys its node while the component is destroyed",
         [](Node* top) {
             Node* n = Node::Create("n", top);
             auto* r = n->AddComponent<Recorder>("r");
             n->AddComponent<Recorder>("s");
             g_calls.clear();
             // Here r has finished both of its hooks' entries before the node goes, so s is
             // disabled and destroyed after it.
             r->onDestroy = [n] { Object::DestroyImmediate(n); };
             Object::DestroyImmediate(r);
         },
         {"OnDisable r", "OnDestroy r", "OnDisable s", "OnDestroy s"},
         0},
        {"a child's OnDisable destroys its parent while the child is destroyed",
         [](Node* top) {
             Node* parent = Node::Create("parent", top);
             parent->AddComponent<Recorder>("p");
             Node* child = Node::Create("child", parent);
             auto* c = child->AddComponent<Recorder>("c");
             g_calls.clear();
             // The parent is destroyed from inside its child's teardown. The child is not disabled
             // a second time, and its OnDestroy still comes before the parent's.
             c->onDisable = [parent] { Object::DestroyImmediate(parent); };
             Object::DestroyImmediate(child);
         },
         {"OnDisable c", "OnDisable p", "OnDestroy c", "OnDestroy p"},
         0},
        {"a child's OnDestroy destroys its parent while the child is destroyed",
         [](Node* top) {
             Node* parent = Node::Create("parent", top);
             parent->AddComponent<Recorder>("p");
             Node* child = Node::Create("child", parent);
             auto* c = child->AddComponent<Recorder>("c");
             g_calls.clear();
             // The child's OnDestroy has already been entered, so only the parent's two hooks are
             // left to run.
             c->onDestroy = [parent] { Object::DestroyImmediate(parent); };
             Object::DestroyImmediate(child);
         },
         {"OnDisable c", "OnDestroy c", "OnDisable p", "OnDestroy p"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        Node* top = Node::Create("top");
        c.run(top);
        // Compared before the Step below, which would add Start and Update entries for the
        // components that are left.
        EXPECT_EQ(g_calls, c.calls);
        EXPECT_EQ(top->ChildCount(), c.childrenLeft);
        // Runs a frame after the destruction, so anything the engine still keeps about the freed
        // objects would be used here.
        engine.Step();
        Object::DestroyImmediate(top);
    }
}

TEST_F(LifecycleTest, AHookThatDestroysItsNodeAndThrowsIsLoggedWithoutItsPlace) {
    auto n = Node::CreateDetached("n");
    auto* r = n->AddComponent<Recorder>("r");
    // Taken before the node is moved into Attach, because n is empty from then on.
    Node* raw = n.get();
    r->onAwake = [raw] {
        Object::DestroyImmediate(raw);
        // Thrown after the node is gone, so the logger has no name to read and the message says
        // '<destroyed>' instead.
        throw std::runtime_error("gave up");
    };
    LogCapture log;
    engine.GetWorld().Attach(std::move(n));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in Awake on node '<destroyed>': gave up"));
    EXPECT_TRUE(engine.GetWorld().RootNodes().empty());
}

TEST_F(LifecycleTest, AddComponentIsNullWhenAwakeDestroysTheComponentAtOnce) {
    struct SelfDestroying : Behaviour {
        void Awake() override { Object::DestroyImmediate(this); }
    };
    Node* n = Node::Create("n");
    // Awake runs inside AddComponent, so the component is already gone when the call returns. Null
    // tells the caller so, instead of a pointer to a freed object.
    EXPECT_EQ(n->AddComponent<SelfDestroying>(), nullptr);
    EXPECT_TRUE(n->Components().empty());
}
