#include "engine/reflect/TypeRegistry.h"

#include "engine/base/Log.h"

#include <shared_mutex>
#include <unordered_map>

namespace Engine {

namespace {

struct Tables {
    std::shared_mutex mutex;
    Detail::NameMap<const TypeInfo*> byName;
    std::unordered_map<std::type_index, const TypeInfo*> byType;
};

// Reached from other translation units' static initialisers, so made on first use.
Tables& Registry() {
    static Tables tables;
    return tables;
}

}  // namespace

const TypeInfo* TypeRegistry::Find(std::string_view fullName) {
    Tables& tables = Registry();
    std::shared_lock lock(tables.mutex);
    auto it = tables.byName.find(fullName);
    return it == tables.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    Tables& tables = Registry();
    std::shared_lock lock(tables.mutex);
    auto it = tables.byType.find(type);
    return it == tables.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    Tables& tables = Registry();
    std::shared_lock lock(tables.mutex);
    std::vector<const TypeInfo*> types;
    types.reserve(tables.byName.size());
    for (const auto& [name, type] : tables.byName) types.push_back(type);
    return types;
}

void TypeRegistry::Register(TypeInfo& type) {
    Tables& tables = Registry();
    std::unique_lock lock(tables.mutex);
    const std::string name(type.FullName());
    auto [it, added] = tables.byName.emplace(name, &type);
    if (!added) {
        if (it->second != &type)
            Log::Error("[TypeRegistry] Two types are registered as " + name + "; the second one is ignored");
        return;
    }
    tables.byType.emplace(type.TypeIndex(), &type);
    type._registered = true;
}

}  // namespace Engine
