// An interface event (a button's onClick, a slider's onValueChanged): listeners added in
// code, and calls bound in documents to a method by name on a component of a node. A bound
// call is checked when its document loads: a method that no component of the node has is a
// load error naming the node and the method.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeDescriber.h"
#include "engine/reflect/Value.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Engine {
class Node;
}

namespace Engine::UI {

class UIEventBase;

// The object a bound call goes to. Reflected as an object reference: when a document sets
// it to a node, it settles on the node's first component with a method of the call's name.
class CallTarget {
public:
    Object* Get() const { return _target.Get(); }
    // Points the target at the call's method name (set by PersistentCall, which owns both).
    void SetMethodName(const std::string* method) { _method = method; }
    // The event the call belongs to, for load errors that name its component and field.
    void SetEvent(const UIEventBase* event) { _event = event; }
    // Sets the target: a component that has the method, or a node with such a component.
    // False for a target that has none; with `strict` that is a ResourceError instead.
    bool Set(Object* target, bool strict);

private:
    Ref<Object> _target;
    const std::string* _method = nullptr;
    const UIEventBase* _event = nullptr;
};

// What a bound call passes: the event's own argument, or one fixed in the document (a
// palette button passing its colour number, a picture button passing the node it swaps).
enum class eCallArgument { Event, Int, String, Node };

struct PersistentCall {
    std::string method;
    eCallArgument argument = eCallArgument::Event;
    int intArgument = 0;
    std::string stringArgument;
    Ref<Node> nodeArgument;
    CallTarget target;

    PersistentCall() { target.SetMethodName(&method); }
    PersistentCall(const PersistentCall& o)
        : method(o.method),
          argument(o.argument),
          intArgument(o.intArgument),
          stringArgument(o.stringArgument),
          nodeArgument(o.nodeArgument),
          target(o.target) {
        target.SetMethodName(&method);
    }
    PersistentCall& operator=(const PersistentCall& o) {
        method = o.method;
        argument = o.argument;
        intArgument = o.intArgument;
        stringArgument = o.stringArgument;
        nodeArgument = o.nodeArgument;
        target = o.target;
        target.SetMethodName(&method);
        return *this;
    }
    // Calls the method with the argument when it takes one, without when it takes none. A
    // fixed argument replaces the event's. A target that is gone or a call that fails is
    // logged, never thrown.
    void Invoke(std::span<Value> args) const;
};

// Which component and field an event is, for messages.
class UIEventBase {
public:
    void SetOwner(const Object* owner, const char* field) {
        _owner = owner;
        _field = field;
    }
    // "Engine.UI.Button on 'Panel/Close', field onClick"
    std::string Describe() const;

private:
    const Object* _owner = nullptr;
    const char* _field = "";
};

// Bound calls and listeners; Args are what the event passes (nothing, a float, a bool, text).
template <class... Args>
class UIEventOf : public UIEventBase {
public:
    std::vector<PersistentCall> calls;

    int AddListener(std::function<void(Args...)> listener) {
        _listeners.push_back({_nextId, std::move(listener)});
        return _nextId++;
    }
    void RemoveListener(int id) { std::erase_if(_listeners, [id](const auto& l) { return l.id == id; }); }
    void RemoveAllListeners() { _listeners.clear(); }
    std::size_t ListenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) const;

private:
    struct Listener {
        int id;
        std::function<void(Args...)> call;
    };
    std::vector<Listener> _listeners;
    int _nextId = 1;
};

template <class... Args>
void UIEventOf<Args...>::Invoke(Args... args) const {
    // Copies, so that a listener may add or remove listeners while the event runs.
    const auto listeners = _listeners;
    for (const auto& l : listeners) l.call(args...);
    for (const PersistentCall& call : calls) {
        Value values[sizeof...(Args) + 1] = {Value(args)...};
        call.Invoke(std::span<Value>(values, sizeof...(Args)));
    }
}

using UIEvent = UIEventOf<>;

}  // namespace Engine::UI

namespace Engine {

template <>
struct TypeDescriber<UI::CallTarget> {
    static void Describe(TypeSetup& setup);
};

// Documents write an event as the list of its bound calls:
// "onClick": [{"target": {"$ref": "window"}, "method": "OnClickClose"}].
template <class... Args>
struct TypeDescriber<UI::UIEventOf<Args...>> {
    using E = UI::UIEventOf<Args...>;
    using PersistentCall = UI::PersistentCall;
    static std::vector<PersistentCall>& Calls(void* e) { return static_cast<E*>(e)->calls; }
    static void Describe(TypeSetup& setup) {
        ListOps ops;
        ops.size = [](const void* e) { return static_cast<const E*>(e)->calls.size(); };
        ops.clear = [](void* e) { Calls(e).clear(); };
        ops.resize = [](void* e, std::size_t n) {
            Calls(e).resize(n);
            for (auto& call : Calls(e)) call.target.SetEvent(static_cast<E*>(e));
        };
        ops.element = [](void* e, std::size_t i) -> void* { return &Calls(e)[i]; };
        ops.read = [](const void* e, std::size_t i, void* out) {
            *static_cast<PersistentCall*>(out) = static_cast<const E*>(e)->calls[i];
        };
        ops.write = [](void* e, std::size_t i, const void* in) { Calls(e)[i] = *static_cast<const PersistentCall*>(in); };
        ops.pushDefault = [](void* e) { Calls(e).emplace_back(); };
        setup.Sequence(eTypeKind::List, TypeOf<PersistentCall>(), ops).Name("Engine.UI.UIEvent`" + std::to_string(sizeof...(Args)));
    }
};

}  // namespace Engine
