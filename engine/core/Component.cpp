#include "engine/core/Component.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace Engine {

Component::~Component() {
    // A component dropped with its tree without a teardown (a world going away) must
    // not stay in the update list.
    if (_updateIndex >= 0 && _node && _node->GetWorld()) _node->GetWorld()->Unlist(this);
}

const std::string& Component::Name() const { return _node ? _node->Name() : Object::Name(); }

void Component::SetName(std::string name) {
    if (_node) _node->SetName(std::move(name));
    else Object::SetName(std::move(name));
}

void Component::SetEnabledInternal(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_destroyed || !_node || !_node->ActiveInHierarchy()) return;
    World* world = _node->GetWorld();
    if (enabled && !_onEnableCalled) {
        Ref<Component> keep(this);  // Awake may destroy this component or its node at once
        if (!_awoken) world->AwakeComponent(this);
        if (keep && _enabled && !_onEnableCalled && !_destroyed && _node->ActiveInHierarchy())
            world->EnableComponent(this);
    } else if (!enabled && _onEnableCalled) {
        world->DisableComponent(this);
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    Node* node = GetNode();
    if (!node || !node->ActiveInHierarchy() || IsDestroying() || !IsAlive()) {
        Log::Error("A routine could not be started because node '" + (node ? node->Path() : Name()) +
                   "' is not active; start it from OnEnable or Start instead");
        return {};
    }
    return node->GetWorld()->Routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    if (GetNode() && GetNode()->GetWorld()) GetNode()->GetWorld()->Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    if (GetNode() && GetNode()->GetWorld()) GetNode()->GetWorld()->Routines().StopAll(this);
}

}  // namespace Engine
