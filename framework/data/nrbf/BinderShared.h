// What the binder's writer and reader share: the platform's names of the C++ types,
// the primitives of a reflected type, and the sizes the platform's collections grow to.
#pragma once

#include "engine/reflect/TypeInfo.h"
#include "framework/data/nrbf/Stream.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Kvo::Nrbf::Detail {

inline constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
inline constexpr std::string_view kDictionaryPrefix = "System.Collections.Generic.Dictionary`2[[";

bool IsDecimal(const Engine::TypeInfo& type);
// The primitive a reflected type is written as; nullopt for every other type.
std::optional<ePrimitiveType> PrimitiveOf(const Engine::TypeInfo& type);
// The primitive at `p` (an object of `type`, PrimitiveOf(type) set) as a stream value.
Value ReadPrimitive(const Engine::TypeInfo& type, const void* p);
// Exact types only, as the platform's reader: a stream of another schema is an error.
bool WritePrimitive(const Engine::TypeInfo& type, void* p, const Value& value);
// `number` as a value of the enumeration's underlying type.
Value EnumNumber(const Engine::TypeInfo& underlying, std::int64_t number);
std::optional<std::int64_t> IntegerOf(const Value& value);
// "null", "an object" or the primitive's name, for messages.
std::string Describe(const Value& value);
// "Name, Library" of a type.
std::string Qualified(const Engine::TypeInfo& type);
std::string KeyValuePairName(const Engine::TypeInfo& map);
std::string ComparerName(const Engine::TypeInfo& key);
// The bucket count of a Dictionary that grew by adding `count` entries one at a time:
// 3 at the first entry, then the first listed prime not below twice the old size.
std::int32_t HashSizeFor(std::size_t count);
// The capacity of a List that grew by adding `count` items one at a time.
std::size_t ListCapacityFor(std::size_t count);
bool KeyLess(const Engine::TypeInfo& type, const void* a, const void* b);
bool HasOrderedKeys(const Engine::TypeInfo& type);
// One element of a sequence as a readable object: packed lists (std::vector<bool>) copy
// it out into `scratch`.
const void* ElementOf(const Engine::TypeInfo& list, const void* object, std::size_t index, bool& scratch);

// Hashes a pair of a layout (or object) and a type, the key of the per-type caches.
struct PairHash {
    std::size_t operator()(const std::pair<const void*, const Engine::TypeInfo*>& key) const noexcept {
        return std::hash<const void*>{}(key.first) * 31 + std::hash<const void*>{}(key.second);
    }
};

}  // namespace Kvo::Nrbf::Detail
