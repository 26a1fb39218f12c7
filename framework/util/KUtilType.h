// Type lookup of KUtil over the engine's class registry: by full name (optionally followed
// by ", Module"), by simple name, cached, and the relations between types. All types live in
// one code module here, "Tamarisk".
#pragma once

#include "engine/reflect/TypeRegistry.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kvo::KUtil {

// The one code module every registered type belongs to.
inline constexpr std::string_view ModuleName = "Tamarisk";

// None or empty: "[ERROR] type_name is null." (error line) and null; otherwise the type of
// that full name, else FindType.
const Engine::TypeInfo* GetType(std::string_view type_name);
const Engine::TypeInfo* StringToType(std::string_view type_name);
// GetType without the message.
const Engine::TypeInfo* OldGetType(std::string_view typeName);
const Engine::TypeInfo* FindType(std::string_view typeName);
// Cached in s_TypeLookup (a failure is not cached).
const Engine::TypeInfo* GetGlobalType(std::string_view name);
// The full name, else the first type whose simple name is exactly typeName.
const Engine::TypeInfo* NameToType(std::string_view typeName);
// The first type, in full-name order, whose simple name is exactly typeName.
const Engine::TypeInfo* FindTypeByName(std::string_view typeName);
const Engine::TypeInfo* MakeGenericTypeName(const Engine::TypeInfo& type);
// The full name, with "Kvo" read as the engine's namespace when it names one of the engine's
// scene classes (Kvo.Node, Kvo.Component, Kvo.Behaviour, Kvo.Transform).
std::string TypeToString(const Engine::TypeInfo& type);
// The element of a list or array, the target of a handle; null for anything else (maps
// included: their entries are no registered type).
const Engine::TypeInfo* GetCollectionType(const Engine::TypeInfo& type);

// The loaded modules' names, made on first need.
const std::vector<std::string>& LoadedAssemblies();
std::size_t TypeLookupCount();

// The class of the object is the type or derives from it.
bool IsSubclassOf(const Engine::TypeInfo& objectType, const Engine::TypeInfo& parent_type);
template <class T, class U>
bool IsSubclassOf(const U& obj) {
    return IsSubclassOf(*Engine::TypeRegistry::Resolve(&obj).type, Engine::TypeOf<T>());
}
// Either type is the other or derives from it.
bool IsSameType(const Engine::TypeInfo& t1, const Engine::TypeInfo& t2);
template <class A, class B>
bool IsSameType(const A& obj1, const B& obj2) {
    return IsSameType(*Engine::TypeRegistry::Resolve(&obj1).type, *Engine::TypeRegistry::Resolve(&obj2).type);
}
// exactType: the object's class is exactly T; otherwise IsSameType of its class and T.
template <class T, class U>
bool IsSameType(const U& obj, bool exactType) {
    const Engine::TypeInfo& own = *Engine::TypeRegistry::Resolve(&obj).type;
    return exactType ? &own == &Engine::TypeOf<T>() : IsSameType(own, Engine::TypeOf<T>());
}

// The member named exactly so (letter case counts), or none.
std::optional<std::int64_t> ParseEnum(const Engine::TypeInfo& type, std::string_view str_enum);
template <class T>
T ParseEnum(std::string_view str_enum, T defaultValue) {
    if (str_enum.empty()) return defaultValue;
    const auto value = ParseEnum(Engine::TypeOf<T>(), str_enum);
    return value ? static_cast<T>(*value) : defaultValue;
}

}  // namespace Kvo::KUtil
