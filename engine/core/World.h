// The running scene graph of one engine: the scene's top-level nodes, the persistent
// nodes that survive scene changes, and the life-cycle machinery (activation in two
// phases, pending starts, the update lists, end-of-frame destruction, routines).
#pragma once

#include "engine/base/CurrentChain.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Engine {

class World : public CurrentChain<World> {
public:
    World();
    // Quits (if that has not happened) and destroys every node.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Current(): the world new nodes join, the most recently made one that is still alive.

    // Puts a detached tree into the scene under parent (nullptr: the top of the scene)
    // and wakes it: creation for every component of the newly active part first, in
    // hierarchy order, then activation for all of them.
    Node* Attach(std::unique_ptr<Node> node, Node* parent = nullptr);
    // Puts several trees at the top of the scene and wakes them as one: creation for all
    // of them first, then activation (a scene's nodes load this way).
    std::vector<Node*> AttachAll(std::vector<std::unique_ptr<Node>> nodes);

    // The scene's top-level nodes, in order; persistent nodes are not among them.
    std::vector<Node*> RootNodes() const;
    std::vector<Node*> PersistentNodes() const;
    // Moves a top-level node (or the top of the node's tree) to the persistent set.
    void DontDestroyOnLoad(Node* node);
    // Destroys every scene node now, leaving the persistent ones; used on a scene change.
    void ClearScene();

    // "a/b/c" from the top of the scene (or the persistent set); a plain name: the first
    // active node of that name, depth first. nullptr when there is none.
    Node* Find(std::string_view nameOrPath) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachTop([&](Node& top) {
            if (!found) found = top.GetComponentInChildren<T>(includeInactive);
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        ForEachTop([&](Node& top) {
            for (T* t : top.GetComponentsInChildren<T>(includeInactive)) found.push_back(t);
        });
        return found;
    }

    RoutineRunner& Routines() { return _routines; }

    // --- the frame, driven by the engine ------------------------------------------
    void RunPendingStarts();
    void RunUpdates();
    void RunLateUpdates();
    void StepRoutines() { _routines.Step(); }
    // Destroys what Destroy queued during the frame (and what their teardown queues).
    void FlushDestroyed();
    // Application quit for every component, then every node is destroyed.
    void Quit();
    bool HasQuit() const { return _quit; }

    std::size_t UpdateListSize() const { return _updateList.size() - _tombstones; }

private:
    friend class Node;
    friend class Component;
    friend class Object;

    template <class F>
    void ForEachTop(F&& f) const {
        for (const auto& n : _sceneRoot->_children) f(*n);
        for (const auto& n : _persistentRoot->_children) f(*n);
    }

    // Activation walks for a node whose active-in-hierarchy state changes.
    void ActivateSubtree(Node* top) { ActivateSubtrees({top}); }
    void ActivateSubtrees(const std::vector<Node*>& tops);
    void DeactivateSubtree(Node* top);
    void AwakeComponent(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);

    // Gives the tree to owner and to this world, its world matrices to be recomputed.
    Node* Adopt(std::unique_ptr<Node> node, Node* owner);

    void QueueDestroy(Object* object);
    void DestroyNow(Object* object);
    void DestroyNode(Node* node);
    void DestroyComponent(Component* component);
    // The end both destructions share. The caller has set _destroyed and run OnDisable,
    // and removes the component from its node (or drops the node with it).
    void TearDownComponent(Component* component);
    void Unlist(Component* c);

    std::unique_ptr<Node> _sceneRoot;
    std::unique_ptr<Node> _persistentRoot;
    // Components in order of first activation; destroyed ones leave a null slot until the
    // end of the frame, so the list never shifts while a pass walks it.
    std::vector<Component*> _updateList;
    std::size_t _tombstones = 0;
    std::vector<Ref<Component>> _pendingStarts;
    std::vector<Ref<Object>> _destroyQueue;
    RoutineRunner _routines;
    bool _quit = false;
};

}  // namespace Engine
