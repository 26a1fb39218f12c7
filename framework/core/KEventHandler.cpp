/*
 * Keeps event handlers in two tables, one by event name and one by target instance id and then
 * name, and calls them through type-erased argument pointers. A stored list is never edited:
 * registering or unregistering swaps in a changed copy, so a list obtained from FindGlobal or
 * FindEntity stays whole while handlers alter the tables. Old lists are released only once the
 * table is consistent, since destroying a handler's captures can run code that comes back here.
 * Nothing here locks, so calls must not overlap between threads.
 */
#include "framework/core/KEventHandler.h"

#include "framework/base/KLogger.h"

#include <stdexcept>
#include <unordered_map>

namespace Kvo {

namespace {

// Hashes std::string keys and string_view lookups alike; with equal_to<> this lets find take a
// view without building a string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

using ListPtr = std::shared_ptr<const KEventHandlerList>;
using NameTable = std::unordered_map<std::string, ListPtr, NameHash, std::equal_to<>>;
using EntityTable = std::unordered_map<std::uint64_t, NameTable>;

// Made on first use and kept for the whole run.
NameTable& s_GlobalEventTable() {
    static NameTable table;
    return table;
}
EntityTable& s_EventTable() {
    static EntityTable table;
    return table;
}

void Register(NameTable& table, std::string_view eventName, const KEventDelegate& handler) {
    if (!handler)
        throw std::invalid_argument("KEventHandler.RegisterEvent: the handler for '" + std::string(eventName) +
                                    "' is empty");
    auto it = table.find(eventName);
    if (it == table.end()) {
        table.emplace(std::string(eventName),
                      std::make_shared<const KEventHandlerList>(KEventHandlerList{handler.Signature(), {handler}}));
        return;
    }
    const KEventHandlerList& current = *it->second;
    // A list emptied by unregistering stays in the table but no longer ties the name to a
    // signature, so the next handler may have other parameters.
    if (!current.Handlers.empty() && !(*current.Signature == *handler.Signature()))
        throw KEventSignatureError("KEventHandler.RegisterEvent: '" + std::string(eventName) + "' has handlers of " +
                                   current.Signature->Describe() + ", not of " + handler.Signature()->Describe());
    auto next = std::make_shared<KEventHandlerList>(current);
    next->Signature = handler.Signature();
    next->Handlers.push_back(handler);
    // The old list goes at the end of this scope, after the table already holds the new one.
    ListPtr old = std::exchange(it->second, std::move(next));
}

void Unregister(NameTable& table, std::string_view eventName, const KEventDelegate& handler) {
    auto it = table.find(eventName);
    if (it == table.end()) return;
    const auto& handlers = it->second->Handlers;
    // Searches from the back, so of duplicates the latest goes: A, B, A becomes A, B. One call
    // removes one registration.
    for (std::size_t i = handlers.size(); i-- > 0;) {
        if (!(handlers[i] == handler)) continue;
        auto next = std::make_shared<KEventHandlerList>(*it->second);
        next->Handlers.erase(next->Handlers.begin() + static_cast<std::ptrdiff_t>(i));
        // A handler's captures may die with the old list; they may use the tables again.
        ListPtr old = std::exchange(it->second, std::move(next));
        return;
    }
}

void RemoveName(NameTable& table, std::string_view eventName) {
    auto it = table.find(eventName);
    if (it == table.end()) return;
    // Holds the extracted node until the end of the scope, so captures released with it find the
    // name already gone.
    auto removed = table.extract(it);
}

}  // namespace

void KEventHandler::RegisterEvent(std::string_view eventName, const KEventDelegate& handler) {
    Register(s_GlobalEventTable(), eventName, handler);
}

void KEventHandler::RegisterEvent(Target obj, std::string_view eventName, const KEventDelegate& handler) {
    if (!obj) {
        KLogger::Write("KEventHandler.RegisterEvent error: target object cannot be null.");
        return;
    }
    Register(s_EventTable()[obj->InstanceId()], eventName, handler);
}

void KEventHandler::UnregisterEvent(std::string_view eventName, const KEventDelegate& handler) {
    Unregister(s_GlobalEventTable(), eventName, handler);
}

void KEventHandler::UnregisterEvent(Target obj, std::string_view eventName, const KEventDelegate& handler) {
    if (!obj) {
        KLogger::Write("KEventHandler.UnregisterEvent error: target object cannot be null.");
        return;
    }
    auto& entities = s_EventTable();
    if (auto it = entities.find(obj->InstanceId()); it != entities.end()) Unregister(it->second, eventName, handler);
}

void KEventHandler::UnregisterEvent(std::string_view eventName) { RemoveName(s_GlobalEventTable(), eventName); }

void KEventHandler::UnregisterEvent(Target obj, std::string_view eventName) {
    if (!obj) {
        KLogger::Write("KEventHandler.UnregisterEvent error: target object cannot be null.");
        return;
    }
    auto& entities = s_EventTable();
    if (auto it = entities.find(obj->InstanceId()); it != entities.end()) RemoveName(it->second, eventName);
}

void KEventHandler::ClearTable() {
    {
        // Handlers released here may register again; they find an empty table.
        EntityTable old = std::move(s_EventTable());
        s_EventTable().clear();
    }
    // Raised after the block above has released the target handlers; the clear leaves global
    // registrations in place.
    ExecuteEvent("OnEventHandlerClear");
}

// Both tables are emptied before either old one is destroyed, so released handlers find nothing
// left; unlike ClearTable, this raises no event.
void KEventHandler::Reset() {
    EntityTable oldEntities = std::move(s_EventTable());
    NameTable oldGlobals = std::move(s_GlobalEventTable());
    s_EventTable().clear();
    s_GlobalEventTable().clear();
}

std::shared_ptr<const KEventHandlerList> KEventHandler::FindGlobal(std::string_view eventName) {
    const auto& table = s_GlobalEventTable();
    auto it = table.find(eventName);
    return it == table.end() ? nullptr : it->second;
}

std::shared_ptr<const KEventHandlerList> KEventHandler::FindEntity(std::uint64_t targetId, std::string_view eventName) {
    const auto& entities = s_EventTable();
    auto target = entities.find(targetId);
    if (target == entities.end()) return nullptr;
    auto it = target->second.find(eventName);
    return it == target->second.end() ? nullptr : it->second;
}

// Unregistering leaves the target's entry in place until ClearTable or Reset, so targets with no
// handlers left are counted too.
std::size_t KEventHandler::EntityTargetCount() { return s_EventTable().size(); }

// The argument pointers must match the list's signature, as nothing is checked here. The caller
// must keep the list alive during the loop; a handler unregistered meanwhile is still called, and
// one just added is not.
void KEventHandler::Call(const KEventHandlerList& list, const void* const* args) {
    for (const KEventDelegate& handler : list.Handlers) handler.InvokeErased(args);
}

}  // namespace Kvo
