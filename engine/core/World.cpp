/*
 * Runs the life cycle of nodes and components from activation to destruction. Two hidden root
 * nodes, one for the scene and one for persistent nodes, own the trees; waking a tree puts its
 * enabled components on the update list and in the queue of pending starts, which the frame passes
 * work through. Hooks called from here may destroy, disable or add objects, so the loops around
 * them walk handles or check each slot again, and flags are set before the hook they belong to.
 * Queued destruction is carried out by FlushDestroyed.
 */
#include "engine/core/World.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <exception>
#include <string>

namespace Engine {

namespace {

// A failing hook is logged with its place and the frame goes on, as it does for bad content.
// The hook may have destroyed its component (or its node) before it threw, hence the handle.
template <class F>
void Guarded(Component* c, const char* hook, F&& call) {
    Ref<Component> keep(c);
    auto place = [&keep] { return keep ? keep->GetNode()->Path() : std::string("<destroyed>"); };
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + hook + " on node '" + place() + "': " + e.what());
    } catch (...) {
        Log::Error(std::string("Unknown exception in ") + hook + " on node '" + place() + "'");
    }
}
}  // namespace

World::World() {
    auto makeHiddenRoot = [this](const char* name) {
        std::unique_ptr<Node> root = Node::CreateDetached(name);
        root->_world = this;
        // DestroyNode refuses a node with this flag, and the active state below is what lets
        // Attach wake trees placed at the top.
        root->_isSceneRoot = true;
        root->_activeInHierarchy = true;
        return root;
    };
    _sceneRoot = makeHiddenRoot("<scene>");
    _persistentRoot = makeHiddenRoot("<persistent>");
}

World::~World() {
    Quit();
    _sceneRoot.reset();
    _persistentRoot.reset();
}

Node* World::Adopt(std::unique_ptr<Node> node, Node* owner) {
    Node* raw = node.get();
    // Trees built while this world is current already belong to it; others are taken over.
    if (raw->_world != this)
        raw->Walk(true, [this](const Node& n) {
            const_cast<Node&>(n)._world = this;
            return true;
        });
    raw->_owner = owner;
    // The node joins its owner before the caller wakes it, so Awake already finds it in the
    // hierarchy.
    owner->_children.push_back(std::move(node));
    raw->MarkTransformDirty();
    return raw;
}

Node* World::Attach(std::unique_ptr<Node> node, Node* parent) {
    if (!node) return nullptr;
    Node* owner = parent ? parent : _sceneRoot.get();
    Node* raw = Adopt(std::move(node), owner);
    // Under an inactive parent, or when inactive itself, the tree is only stored; its hooks wait
    // for a later activation.
    if (owner->_activeInHierarchy && raw->_activeSelf) ActivateSubtree(raw);
    return raw;
}

std::vector<Node*> World::AttachAll(std::vector<std::unique_ptr<Node>> nodes) {
    std::vector<Node*> attached, waking;
    for (auto& node : nodes) {
        if (!node) continue;
        Node* raw = Adopt(std::move(node), _sceneRoot.get());
        attached.push_back(raw);
        if (raw->_activeSelf) waking.push_back(raw);
    }
    ActivateSubtrees(waking);
    return attached;
}

std::vector<Node*> World::RootNodes() const {
    std::vector<Node*> nodes;
    for (const auto& n : _sceneRoot->_children) nodes.push_back(n.get());
    return nodes;
}

std::vector<Node*> World::PersistentNodes() const {
    std::vector<Node*> nodes;
    for (const auto& n : _persistentRoot->_children) nodes.push_back(n.get());
    return nodes;
}

void World::DontDestroyOnLoad(Node* node) {
    if (!node || !node->IsAlive() || node->_world != this) return;
    Node* top = node;
    while (top->Parent()) top = top->Parent();
    if (top->_owner != _sceneRoot.get()) return;
    auto& from = _sceneRoot->_children;
    auto it = std::find_if(from.begin(), from.end(), [top](const auto& p) { return p.get() == top; });
    // Moved out before the erase, which would otherwise free the node. Both roots are active, so
    // the tree keeps its state and no hook runs.
    std::unique_ptr<Node> moved = std::move(*it);
    from.erase(it);
    top->_owner = _persistentRoot.get();
    _persistentRoot->_children.push_back(std::move(moved));
}

void World::ClearScene() {
    // Handles are collected first because DestroyNode erases from _children, and a hook may
    // destroy a sibling that is still to come; its handle then yields null.
    std::vector<Ref<Node>> tops;
    for (const auto& n : _sceneRoot->_children) tops.emplace_back(n.get());
    for (auto& t : tops)
        if (Node* n = t.Get()) DestroyNode(n);
}

Node* World::Find(std::string_view nameOrPath) const {
    if (!nameOrPath.empty() && nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    if (nameOrPath.empty()) return nullptr;
    auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        // "a/b/c" splits into "a" and "b/c". When the search under one top node named "a" yields
        // nothing, the next one of that name is tried.
        std::string_view first = nameOrPath.substr(0, slash), rest = nameOrPath.substr(slash + 1);
        Node* found = nullptr;
        ForEachTop([&](Node& top) {
            if (!found && top.Name() == first) found = top.Find(rest);
        });
        return found;
    }
    Node* found = nullptr;
    ForEachTop([&](Node& top) {
        if (!found)
            top.Walk(false, [&](const Node& n) {
                if (n.Name() == nameOrPath) found = const_cast<Node*>(&n);
                return found == nullptr;
            });
    });
    return found;
}

// --- activation ---------------------------------------------------------------

void World::ActivateSubtrees(const std::vector<Node*>& tops) {
    std::vector<Ref<Component>> woken;
    // Reversed, since the stack pops from the back: for A with children B and C, C is pushed
    // before B, and the visits come out A, B, C.
    std::vector<Node*> stack(tops.rbegin(), tops.rend());
    // Depth first, each node's components in order, children in order.
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        n->_activeInHierarchy = true;
        for (const auto& c : n->_components)
            if (!c->_destroyed) woken.emplace_back(c.get());
        for (auto it = n->_children.rbegin(); it != n->_children.rend(); ++it)
            if ((*it)->_activeSelf && !(*it)->_activeInHierarchy) stack.push_back(it->get());
    }
    // The whole group gets Awake before its first OnEnable. Both passes test the state again,
    // because an earlier hook may have destroyed a component or switched its node off, or a nested
    // activation may have made the call already.
    for (auto& r : woken) {
        Component* c = r.Get();
        if (c && !c->_awoken && !c->_destroyed && c->_node->_activeInHierarchy) AwakeComponent(c);
    }
    for (auto& r : woken) {
        Component* c = r.Get();
        if (c && c->_enabled && !c->_onEnableCalled && !c->_destroyed && c->_node->_activeInHierarchy)
            EnableComponent(c);
    }
}

void World::DeactivateSubtree(Node* top) {
    std::vector<Ref<Component>> sleeping;
    std::vector<Node*> stack{top};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (!n->_activeInHierarchy) continue;
        n->_activeInHierarchy = false;
        for (const auto& c : n->_components) sleeping.emplace_back(c.get());
        for (auto it = n->_children.rbegin(); it != n->_children.rend(); ++it) stack.push_back(it->get());
    }
    // The whole subtree is already marked inactive when the first OnDisable runs. Routines stop
    // even for a component that was disabled on its own earlier, which gets no second OnDisable.
    for (auto& r : sleeping) {
        Component* c = r.Get();
        if (!c) continue;
        if (c->_onEnableCalled) DisableComponent(c);
        // OnDisable may have destroyed the component or its node at once.
        c = r.Get();
        if (c && c->_routineCount > 0) _routines.StopAll(dynamic_cast<Behaviour*>(c));
    }
}

void World::AwakeComponent(Component* c) {
    // Set before the call, so an activation started from inside Awake does not wake the component
    // twice.
    c->_awoken = true;
    Guarded(c, "Awake", [c] { c->Awake(); });
}

void World::EnableComponent(Component* c) {
    c->_onEnableCalled = true;
    // The slot is kept through disabling, so a component enabled again keeps its place in the
    // update order and is not listed twice.
    if (c->_updateIndex < 0) {
        c->_updateIndex = static_cast<std::int32_t>(_updateList.size());
        _updateList.push_back(c);
    }
    if (!c->_started && !c->_startQueued) {
        c->_startQueued = true;
        _pendingStarts.emplace_back(c);
    }
    Guarded(c, "OnEnable", [c] { c->OnEnable(); });
}

void World::DisableComponent(Component* c) {
    c->_onEnableCalled = false;
    Guarded(c, "OnDisable", [c] { c->OnDisable(); });
}

// --- the frame ----------------------------------------------------------------

void World::RunPendingStarts() {
    // Components enabled by a Start in this pass start in the same pass.
    for (std::size_t i = 0; i < _pendingStarts.size(); ++i) {
        Component* c = _pendingStarts[i].Get();
        if (!c) continue;
        // Cleared before the test below, so a component that was disabled before its Start is
        // queued again when it is next enabled.
        c->_startQueued = false;
        if (c->_started || !c->_onEnableCalled) continue;
        c->_started = true;
        Guarded(c, "Start", [c] { c->Start(); });
    }
    _pendingStarts.clear();
}

void World::RunUpdates() {
    // Components listed during the pass wait for the next frame (and their Start).
    const std::size_t count = _updateList.size();
    // With 5 slots at the start, a component first enabled during the pass lands at index 5 and is
    // not visited. Null slots belong to components destroyed since the list was last compacted.
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _updateList[i];
        if (c && c->_started && c->_onEnableCalled) Guarded(c, "Update", [c] { c->Update(); });
    }
}

void World::RunLateUpdates() {
    const std::size_t count = _updateList.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _updateList[i];
        if (c && c->_started && c->_onEnableCalled) Guarded(c, "LateUpdate", [c] { c->LateUpdate(); });
    }
}

void World::FlushDestroyed() {
    // Teardown may queue more; a chain longer than this is a loop in game code.
    for (int round = 0; round < 64 && !_destroyQueue.empty(); ++round) {
        // Teardown hooks may append to _destroyQueue while the batch is walked; those entries form
        // the next round, up to 64 rounds per call.
        std::vector<Ref<Object>> batch;
        batch.swap(_destroyQueue);
        for (auto& r : batch)
            if (Object* o = r.Get()) DestroyNow(o);
    }
    if (!_destroyQueue.empty()) {
        Log::Error("Objects kept queueing more destruction at the end of the frame; the rest waits for the next frame");
    }
    if (_tombstones > 0) {
        // Closing the gaps shifts later components, so the indices Unlist relies on are written
        // again: {A, null, C} becomes {A, C}, and C goes from 2 to 1.
        std::erase(_updateList, nullptr);
        for (std::size_t i = 0; i < _updateList.size(); ++i) _updateList[i]->_updateIndex = static_cast<std::int32_t>(i);
        _tombstones = 0;
    }
}

void World::Quit() {
    if (_quit) return;
    _quit = true;
    const std::size_t count = _updateList.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Disabled components get the call too, as they keep their slot; one that was never
        // enabled has no slot and gets none.
        Component* c = _updateList[i];
        if (c && !c->_destroyed) Guarded(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    }
    ClearScene();
    std::vector<Ref<Node>> kept;
    for (const auto& n : _persistentRoot->_children) kept.emplace_back(n.get());
    for (auto& k : kept)
        if (Node* n = k.Get()) DestroyNode(n);
    FlushDestroyed();
}

// --- destruction --------------------------------------------------------------

void World::QueueDestroy(Object* object) { _destroyQueue.emplace_back(object); }

void World::DestroyNow(Object* object) {
    if (auto* node = dynamic_cast<Node*>(object)) DestroyNode(node);
    else if (auto* component = dynamic_cast<Component*>(object)) DestroyComponent(component);
}

void World::Unlist(Component* c) {
    if (c->_updateIndex >= 0) {
        _updateList[static_cast<std::size_t>(c->_updateIndex)] = nullptr;
        c->_updateIndex = -1;
        ++_tombstones;
    }
}

void World::TearDownComponent(Component* c) {
    // Tells DestroyNode and DestroyComponent that this component is taken care of, should
    // OnDestroy lead back into either.
    c->_tornDown = true;
    if (c->_routineCount > 0) _routines.StopAll(dynamic_cast<Behaviour*>(c));
    Ref<Component> keep(c);
    // A component that never woke gets no OnDestroy. MarkDead comes after the hook, so handles to
    // the component still resolve inside it.
    if (c->_awoken) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    // OnDestroy may have destroyed the node at once, and the component with it (freed,
    // unlisted and dead by then).
    if (!keep) return;
    Unlist(c);
    c->MarkDead();
}

void World::DestroyComponent(Component* c) {
    if (c->_destroyed) return;
    c->_destroyed = true;
    Ref<Component> keep(c);
    if (c->_onEnableCalled) DisableComponent(c);
    // OnDisable may have destroyed the node at once; its teardown then took this one along.
    if (!keep || c->_tornDown) return;
    Node* node = c->_node;
    Ref<Node> nodeKeep(node);
    TearDownComponent(c);
    // While the node itself is being torn down, DestroyNode drops it as a whole, so the component
    // is left in place.
    if (nodeKeep && !node->_tearingDown) node->RemoveComponent(c);
}

void World::DestroyNode(Node* node) {
    if (node->_isSceneRoot) return;
    // The walk starts at the node itself, so a second destroy from one of its own hooks ends here
    // too.
    for (Node* n = node; n; n = n->_owner)
        if (n->_tearingDown) return;  // already going with an ancestor
    if (!node->_owner) {
        Log::Error("Node '" + node->Name() + "' is not in a scene; drop the tree that owns it instead of destroying it");
        return;
    }
    node->_tearingDown = true;
    // The node is marked dead during its teardown, so a Ref cannot tell whether a hook
    // that destroyed an ancestor at once also freed it; its life token can.
    std::shared_ptr<Detail::ObjectLife> life = node->_life;
    if (node->_activeInHierarchy) DeactivateSubtree(node);
    if (life->freed) return;  // an OnDisable destroyed an ancestor, and this node with it

    // Children first, each node's components in order.
    std::vector<Ref<Node>> order;
    // A node is pushed once to be expanded and once more to be listed after its children: A with
    // children B and C gives the order B, C, A.
    std::vector<std::pair<Node*, bool>> stack{{node, false}};
    while (!stack.empty()) {
        auto [n, expanded] = stack.back();
        stack.pop_back();
        if (expanded) {
            order.emplace_back(n);
            continue;
        }
        stack.push_back({n, true});
        for (auto it = n->_children.rbegin(); it != n->_children.rend(); ++it) stack.push_back({it->get(), false});
    }
    for (auto& r : order) {
        Node* n = r.Get();
        if (!n) continue;
        std::vector<Ref<Component>> components;
        for (const auto& c : n->_components) components.emplace_back(c.get());
        for (auto& rc : components) {
            Component* c = rc.Get();
            // A component whose DestroyComponent is still inside OnDisable is not torn down yet,
            // so it is finished here; DestroyComponent then finds _tornDown set, or the handle
            // empty, and stops.
            if (!c || c->_tornDown) continue;
            c->_destroyed = true;
            TearDownComponent(c);
        }
        if (Node* still = r.Get()) still->MarkDead();
    }
    if (life->freed) return;  // an OnDestroy destroyed an ancestor, and this node with it

    Node* owner = node->_owner;
    auto& siblings = owner->_children;
    // Looked up by address only now, since hooks may have added or removed siblings. Erasing the
    // entry frees the node with its subtree, so the pointer is invalid afterwards.
    auto it = std::find_if(siblings.begin(), siblings.end(), [node](const auto& p) { return p.get() == node; });
    if (it != siblings.end()) siblings.erase(it);
}

}  // namespace Engine
