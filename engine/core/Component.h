// Components: the behaviour attached to a node. The engine calls the life-cycle
// hooks in one fixed order: Awake, OnEnable, Start (before the first Update),
// Update, LateUpdate, OnDisable, OnDestroy, and OnApplicationQuit at exit.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Node;
class World;
class Routine;
class RoutineHandle;

class Component : public Object {
public:
    ~Component() override;

    // The owning node; valid for the component's whole life.
    Node* GetNode() const { return _node; }
    const std::string& Name() const override;
    void SetName(std::string name) override;

    // Non-behaviour components are always enabled.
    bool Enabled() const { return _enabled; }
    // Enabled and on a node that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return _onEnableCalled; }

    template <class T>
    T* GetComponent() const;

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

    void SetEnabledInternal(bool enabled);

private:
    friend class Node;
    friend class World;
    friend class Behaviour;
    friend class RoutineRunner;

    Node* _node = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _onEnableCalled = false;
    bool _started = false;
    bool _startQueued = false;
    bool _destroyed = false;
    // Set once OnDestroy is under way, so that a node destroyed from a component's own
    // teardown does not tear it down a second time.
    bool _tornDown = false;
    // Place in the world's update list (order of first activation); -1 when not listed.
    std::int32_t _updateIndex = -1;
    // Routines started on this component that may still be running.
    std::int32_t _routineCount = 0;
};

// A component that can be switched on and off, and that runs routines.
class Behaviour : public Component {
public:
    void SetEnabled(bool enabled) { SetEnabledInternal(enabled); }

    // Runs the routine up to its first wait, in this call, then once per frame after the
    // updates. It ends with its body, with StopRoutine, or when this component is
    // deactivated (its node leaves the active hierarchy) or destroyed; disabling the
    // behaviour alone does not stop it.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
};

}  // namespace Engine
