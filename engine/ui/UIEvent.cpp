#include "engine/ui/UIEvent.h"

#include "engine/base/Log.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/Asset.h"

namespace Engine::UI {

namespace {
// A method of that name taking no argument or one.
const MethodInfo* FindCallable(Object* target, const std::string& name) {
    ObjectView view = TypeRegistry::Resolve(target);
    if (!view.type) return nullptr;
    for (const MethodInfo* m : view.type->FindMethods(name))
        if (m->Parameters().size() <= 1) return m;
    return nullptr;
}
}  // namespace

std::string UIEventBase::Describe() const {
    std::string text;
    if (const auto* component = dynamic_cast<const Component*>(_owner)) {
        ObjectView view = TypeRegistry::Resolve(component);
        text = std::string(view.type ? view.type->FullName() : "A component");
        if (component->GetNode()) text += " on '" + component->GetNode()->Path() + "'";
    } else {
        text = "An event";
    }
    return text + ", field " + _field;
}

bool CallTarget::Set(Object* target, bool strict) {
    if (!target) {
        _target.Reset();
        return true;
    }
    const std::string method = _method ? *_method : std::string();
    if (auto* component = dynamic_cast<Component*>(target)) {
        if (FindCallable(component, method)) {
            _target = component;
            return true;
        }
        target = component->GetNode();
    }
    if (auto* node = dynamic_cast<Node*>(target)) {
        for (const auto& c : node->Components())
            if (FindCallable(c.get(), method)) {
                _target = c.get();
                return true;
            }
        if (!strict) return false;
        throw ResourceError((_event ? _event->Describe() + ": " : std::string("Event binding: ")) + "no component of the node '" +
                            node->Path() + "' has a method '" + method + "' (taking no argument or one)");
    }
    return false;
}

void PersistentCall::Invoke(std::span<Value> eventArgs) const {
    Value fixed;
    switch (argument) {
        case eCallArgument::Event: break;
        case eCallArgument::Int: fixed = Value(intArgument); break;
        case eCallArgument::String: fixed = Value(stringArgument); break;
        case eCallArgument::Node: fixed = Value(nodeArgument); break;
    }
    const std::span<Value> args = argument == eCallArgument::Event ? eventArgs : std::span<Value>(&fixed, 1);
    Object* target = this->target.Get();
    if (!target) {
        Log::Warning("Interface event: the target of '" + method + "' is gone; the call is skipped");
        return;
    }
    ObjectView view = TypeRegistry::Resolve(target);
    const MethodInfo* chosen = nullptr;
    for (const MethodInfo* m : view.type->FindMethods(method))
        if (m->Parameters().size() == args.size() || (!chosen && m->Parameters().empty())) chosen = m;
    if (!chosen) {
        Log::Error("Interface event: " + std::string(view.type->FullName()) + " has no method '" + method + "'");
        return;
    }
    try {
        chosen->Invoke(view.address, chosen->Parameters().empty() ? std::span<Value>() : args);
    } catch (const std::exception& e) {
        Log::Error("Interface event: " + std::string(view.type->FullName()) + "." + method + " failed: " + e.what());
    }
}



Object* TargetGet(const void* handle) { return static_cast<const CallTarget*>(handle)->Get(); }
// Documents set references once the whole tree exists; a call whose method no component of
// the node has fails the load there, with the node and method named.
bool TargetSet(void* handle, Object* target) { return static_cast<CallTarget*>(handle)->Set(target, true); }
std::uint64_t TargetId(const void* handle) {
    const Object* target = TargetGet(handle);
    return target ? target->InstanceId() : 0;
}

TAMARISK_REFLECT_CLASS(PersistentCall, "Engine.UI.PersistentCall") {
    // The method first: documents list keys in any order, but the target is only set once the
    // whole document is read, by which time the method name is in place.
    using T = PersistentCall;
    type.Field("method", &T::method)
        .Field("argument", &T::argument)
        .Field("intArgument", &T::intArgument)
        .Field("stringArgument", &T::stringArgument)
        .Field("nodeArgument", &T::nodeArgument)
        .Field("target", &T::target);
}

TAMARISK_REFLECT_ENUM(eCallArgument, "Engine.UI.eCallArgument", Event, Int, String, Node);

}  // namespace Engine::UI

namespace Engine {
void TypeDescriber<UI::CallTarget>::Describe(TypeSetup& setup) {
    setup.ObjectRef(TypeOf<Object>(), {&UI::TargetGet, &UI::TargetSet, &UI::TargetId}).Name("Engine.UI.CallTarget");
}
}  // namespace Engine
