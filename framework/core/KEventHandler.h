// The framework's publish and subscribe service. Events are named; global events live
// in one table, entity events in one table per target object (a node or component,
// keyed by its run-wide InstanceId, so a new object never inherits the registrations of
// a destroyed one). Handler lists are values: a raise calls the list it looked up, so
// registering or unregistering during a raise affects only later raises.
//
// Main thread only; background code raises through the main thread (KScheduler).
#pragma once

#include "engine/core/Object.h"
#include "framework/core/KEventDelegate.h"
#include "framework/core/KEventSignature.h"
#include "framework/core/KScheduler.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Kvo {

// One signature and the handlers in registration order; never changed once stored.
struct KEventHandlerList {
    // Null while the list is empty: the next registration sets it.
    const KEventSignature* Signature = nullptr;
    std::vector<KEventDelegate> Handlers;
};

class KEventHandler {
public:
    using Target = const Engine::Object*;

    // --- registration ------------------------------------------------------------
    // A handler of another signature than the event's list is refused with
    // KEventSignatureError; an empty handler with std::invalid_argument.
    static void RegisterEvent(std::string_view eventName, const KEventDelegate& handler);
    static void RegisterEvent(Target obj, std::string_view eventName, const KEventDelegate& handler);
    template <class... A>
    static void RegisterEvent(std::string_view eventName, std::type_identity_t<std::function<void(A...)>> handler) {
        RegisterEvent(eventName, KEventDelegate::From<A...>(std::move(handler)));
    }
    template <class... A>
    static void RegisterEvent(Target obj, std::string_view eventName,
                              std::type_identity_t<std::function<void(A...)>> handler) {
        RegisterEvent(obj, eventName, KEventDelegate::From<A...>(std::move(handler)));
    }

    // Takes out the last registration of the handler; the entry stays, maybe empty.
    static void UnregisterEvent(std::string_view eventName, const KEventDelegate& handler);
    static void UnregisterEvent(Target obj, std::string_view eventName, const KEventDelegate& handler);
    // Takes out the name's entry with all its handlers.
    static void UnregisterEvent(std::string_view eventName);
    static void UnregisterEvent(Target obj, std::string_view eventName);

    // --- raising -----------------------------------------------------------------
    // Calls the handlers in registration order when the event's signature is exactly
    // the arguments' types; otherwise nothing happens. A failing handler ends the raise
    // and its exception goes to the caller.
    template <class... A>
    static void ExecuteEvent(std::string_view eventName, const A&... args) {
        Raise(FindGlobal(eventName), args...);
    }
    template <class... A>
    static void ExecuteEvent(Target obj, std::string_view eventName, const A&... args) {
        if (obj) Raise(FindEntity(obj->InstanceId(), eventName), args...);
    }
    template <class... A>
    static void ExecuteNetworkEvent(std::string_view eventName, const A&... args) {
        ExecuteEvent(eventName, args...);
    }
    template <class... A>
    static void ExecuteNetworkEvent(Target obj, std::string_view eventName, const A&... args) {
        ExecuteEvent(obj, eventName, args...);
    }

    // Raised on the next scheduler tick with the handlers registered then; the arguments
    // are copied now.
    template <class... A>
    static void ExecuteDelayedEvent(std::string_view eventName, const A&... args) {
        KScheduler* scheduler = KScheduler::Instance();
        if (!scheduler) return;
        scheduler->Schedule(0.0f, [name = std::string(eventName), values = std::make_tuple(KEventArg<A>(args)...)] {
            std::apply([&](const auto&... v) { Raise(FindGlobal(name), v...); }, values);
        });
    }
    // The target is kept by identity only: it may be gone when the event fires.
    template <class... A>
    static void ExecuteDelayedEvent(Target obj, std::string_view eventName, const A&... args) {
        if (!obj) return;
        KScheduler* scheduler = KScheduler::Instance();
        if (!scheduler) return;
        scheduler->Schedule(0.0f, [id = obj->InstanceId(), name = std::string(eventName),
                                   values = std::make_tuple(KEventArg<A>(args)...)] {
            std::apply([&](const auto&... v) { Raise(FindEntity(id, name), v...); }, values);
        });
    }

    // Empties every entity table (the global one stays), then raises the global
    // "OnEventHandlerClear".
    static void ClearTable();
    // Empties both tables: for a new run of the application in the same process (tests).
    static void Reset();

    // --- inspection --------------------------------------------------------------
    // The list a raise would call now, or null.
    static std::shared_ptr<const KEventHandlerList> FindGlobal(std::string_view eventName);
    static std::shared_ptr<const KEventHandlerList> FindEntity(std::uint64_t targetId, std::string_view eventName);
    // How many targets have an entity table (empty ones included).
    static std::size_t EntityTargetCount();

private:
    template <class... A>
    static void Raise(const std::shared_ptr<const KEventHandlerList>& list, const A&... args) {
        if (!list || list->Handlers.empty()) return;
        const KEventSignature& wanted = KEventSignature::Of<KEventArg<A>...>();
        if (!(*list->Signature == wanted)) return;
        if constexpr (sizeof...(A) == 0) {
            Call(*list, nullptr);
        } else {
            // One full expression: converted arguments (a literal as std::string) live
            // until every handler has been called.
            Call(*list, std::array<const void*, sizeof...(A)>{Address(AsArg(args))...}.data());
        }
    }
    template <class A>
    static decltype(auto) AsArg(const A& value) {
        if constexpr (std::is_same_v<KEventArg<A>, A>) return (value);
        else return KEventArg<A>(value);
    }
    template <class T>
    static const void* Address(const T& value) {
        return &value;
    }
    static void Call(const KEventHandlerList& list, const void* const* args);
};

}  // namespace Kvo
