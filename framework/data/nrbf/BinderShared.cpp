// The helpers the binder's writer and reader share.
#include "framework/data/nrbf/BinderShared.h"

#include "framework/data/nrbf/Binder.h"
#include "framework/data/serialization/Decimal.h"

#include <string>
#include <variant>

namespace Kvo::Nrbf::Detail {

using Engine::eTypeKind;
using Engine::TypeInfo;

namespace {
template <class T>
bool Store(const Value& value, void* p) {
    const T* held = std::get_if<T>(&value);
    if (held == nullptr) return false;
    *static_cast<T*>(p) = *held;
    return true;
}
}  // namespace

bool IsDecimal(const TypeInfo& type) { return &type == &Engine::TypeOf<Kvo::Decimal>(); }

std::optional<ePrimitiveType> PrimitiveOf(const TypeInfo& type) {
    switch (type.Kind()) {
        case eTypeKind::Bool: return ePrimitiveType::Boolean;
        case eTypeKind::Char16: return ePrimitiveType::Char;
        case eTypeKind::Int8: return ePrimitiveType::SByte;
        case eTypeKind::UInt8: return ePrimitiveType::Byte;
        case eTypeKind::Int16: return ePrimitiveType::Int16;
        case eTypeKind::UInt16: return ePrimitiveType::UInt16;
        case eTypeKind::Int32: return ePrimitiveType::Int32;
        case eTypeKind::UInt32: return ePrimitiveType::UInt32;
        case eTypeKind::Int64: return ePrimitiveType::Int64;
        case eTypeKind::UInt64: return ePrimitiveType::UInt64;
        case eTypeKind::Float: return ePrimitiveType::Single;
        case eTypeKind::Double: return ePrimitiveType::Double;
        default: break;
    }
    if (IsDecimal(type)) return ePrimitiveType::Decimal;
    return std::nullopt;
}

Value ReadPrimitive(const TypeInfo& type, const void* p) {
    switch (type.Kind()) {
        case eTypeKind::Bool: return *static_cast<const bool*>(p);
        case eTypeKind::Char16: return *static_cast<const char16_t*>(p);
        case eTypeKind::Int8: return *static_cast<const std::int8_t*>(p);
        case eTypeKind::UInt8: return *static_cast<const std::uint8_t*>(p);
        case eTypeKind::Int16: return *static_cast<const std::int16_t*>(p);
        case eTypeKind::UInt16: return *static_cast<const std::uint16_t*>(p);
        case eTypeKind::Int32: return *static_cast<const std::int32_t*>(p);
        case eTypeKind::UInt32: return *static_cast<const std::uint32_t*>(p);
        case eTypeKind::Int64: return *static_cast<const std::int64_t*>(p);
        case eTypeKind::UInt64: return *static_cast<const std::uint64_t*>(p);
        case eTypeKind::Float: return *static_cast<const float*>(p);
        case eTypeKind::Double: return *static_cast<const double*>(p);
        default: return *static_cast<const Kvo::Decimal*>(p);
    }
}


// Exact types only, as the platform's reader: a stream of another schema is an error.
bool WritePrimitive(const TypeInfo& type, void* p, const Value& value) {
    switch (type.Kind()) {
        case eTypeKind::Bool: return Store<bool>(value, p);
        case eTypeKind::Char16: return Store<char16_t>(value, p);
        case eTypeKind::Int8: return Store<std::int8_t>(value, p);
        case eTypeKind::UInt8: return Store<std::uint8_t>(value, p);
        case eTypeKind::Int16: return Store<std::int16_t>(value, p);
        case eTypeKind::UInt16: return Store<std::uint16_t>(value, p);
        case eTypeKind::Int32: return Store<std::int32_t>(value, p);
        case eTypeKind::UInt32: return Store<std::uint32_t>(value, p);
        case eTypeKind::Int64: return Store<std::int64_t>(value, p);
        case eTypeKind::UInt64: return Store<std::uint64_t>(value, p);
        case eTypeKind::Float: return Store<float>(value, p);
        case eTypeKind::Double: return Store<double>(value, p);
        default: return Store<Kvo::Decimal>(value, p);
    }
}

Value EnumNumber(const TypeInfo& underlying, std::int64_t number) {
    switch (underlying.Kind()) {
        case eTypeKind::Int8: return static_cast<std::int8_t>(number);
        case eTypeKind::UInt8: return static_cast<std::uint8_t>(number);
        case eTypeKind::Int16: return static_cast<std::int16_t>(number);
        case eTypeKind::UInt16: return static_cast<std::uint16_t>(number);
        case eTypeKind::UInt32: return static_cast<std::uint32_t>(number);
        case eTypeKind::Int64: return number;
        case eTypeKind::UInt64: return static_cast<std::uint64_t>(number);
        default: return static_cast<std::int32_t>(number);
    }
}

std::optional<std::int64_t> IntegerOf(const Value& value) {
    return std::visit(
        [](const auto& v) -> std::optional<std::int64_t> {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool> && !std::is_same_v<V, char16_t>)
                return static_cast<std::int64_t>(v);
            else
                return std::nullopt;
        },
        value);
}

std::string Describe(const Value& value) {
    if (std::holds_alternative<std::monostate>(value)) return "null";
    if (std::holds_alternative<ObjectRef>(value)) return "an object";
    return std::string(PrimitiveTypeName(*PrimitiveTypeOf(value)));
}

std::string Qualified(const TypeInfo& type) { return Binder::TypeName(type) + ", " + Binder::LibraryName(type); }

std::string KeyValuePairName(const TypeInfo& map) {
    return "System.Collections.Generic.KeyValuePair`2[[" + Qualified(map.Key()) + "],[" + Qualified(map.Mapped()) + "]]";
}

std::string ComparerName(const TypeInfo& key) {
    const char* kind = key.Kind() == eTypeKind::Enum                        ? "EnumEqualityComparer`1"
                       : (PrimitiveOf(key) || key.Kind() == eTypeKind::String) ? "GenericEqualityComparer`1"
                                                                               : "ObjectEqualityComparer`1";
    return std::string("System.Collections.Generic.") + kind + "[[" + Qualified(key) + "]]";
}

// The bucket count of a Dictionary that grew by adding `count` entries one at a time:
// 3 at the first entry, then the first listed prime not below twice the old size.
std::int32_t HashSizeFor(std::size_t count) {
    static constexpr std::int32_t kPrimes[] = {
        3, 7, 11, 17, 23, 29, 37, 47, 59, 71, 89, 107, 131, 163, 197, 239, 293, 353, 431, 521, 631, 761, 919,
        1103, 1327, 1597, 1931, 2333, 2801, 3371, 4049, 4861, 5839, 7013, 8419, 10103, 12143, 14591, 17519,
        21023, 25229, 30293, 36353, 43627, 52361, 62851, 75431, 90523, 108631, 130363, 156437, 187751, 225307,
        270371, 324449, 389357, 467237, 560689, 672827, 807403, 968897, 1162687, 1395263, 1674319, 2009191,
        2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    auto getPrime = [](std::int64_t min) -> std::int64_t {
        for (std::int32_t prime : kPrimes)
            if (prime >= min) return prime;
        for (std::int64_t candidate = min | 1;; candidate += 2) {
            bool prime = true;
            for (std::int64_t d = 3; d * d <= candidate && prime; d += 2) prime = candidate % d != 0;
            if (prime && (candidate - 1) % 101 != 0) return candidate;
        }
    };
    if (count == 0) return 0;
    std::int64_t size = 3;
    while (static_cast<std::size_t>(size) < count) size = getPrime(2 * size);
    return static_cast<std::int32_t>(size);
}

// The capacity of a List that grew by adding `count` items one at a time.
std::size_t ListCapacityFor(std::size_t count) {
    if (count == 0) return 0;
    std::size_t capacity = 4;
    while (capacity < count) capacity *= 2;
    return capacity;
}


bool KeyLess(const TypeInfo& type, const void* a, const void* b) {
    switch (type.Kind()) {
        case eTypeKind::String: return *static_cast<const std::string*>(a) < *static_cast<const std::string*>(b);
        case eTypeKind::Enum: return type.ReadEnum(a) < type.ReadEnum(b);
        case eTypeKind::Bool: return *static_cast<const bool*>(a) < *static_cast<const bool*>(b);
        case eTypeKind::Char16: return *static_cast<const char16_t*>(a) < *static_cast<const char16_t*>(b);
        case eTypeKind::Int8: return *static_cast<const std::int8_t*>(a) < *static_cast<const std::int8_t*>(b);
        case eTypeKind::UInt8: return *static_cast<const std::uint8_t*>(a) < *static_cast<const std::uint8_t*>(b);
        case eTypeKind::Int16: return *static_cast<const std::int16_t*>(a) < *static_cast<const std::int16_t*>(b);
        case eTypeKind::UInt16: return *static_cast<const std::uint16_t*>(a) < *static_cast<const std::uint16_t*>(b);
        case eTypeKind::Int32: return *static_cast<const std::int32_t*>(a) < *static_cast<const std::int32_t*>(b);
        case eTypeKind::UInt32: return *static_cast<const std::uint32_t*>(a) < *static_cast<const std::uint32_t*>(b);
        case eTypeKind::Int64: return *static_cast<const std::int64_t*>(a) < *static_cast<const std::int64_t*>(b);
        case eTypeKind::UInt64: return *static_cast<const std::uint64_t*>(a) < *static_cast<const std::uint64_t*>(b);
        case eTypeKind::Float: return *static_cast<const float*>(a) < *static_cast<const float*>(b);
        case eTypeKind::Double: return *static_cast<const double*>(a) < *static_cast<const double*>(b);
        default: return false;
    }
}

bool HasOrderedKeys(const TypeInfo& type) {
    return type.Kind() == eTypeKind::String || type.Kind() == eTypeKind::Enum || type.IsArithmetic();
}

// One element of a sequence as a readable object: packed lists (std::vector<bool>) copy
// it out into `scratch`.
const void* ElementOf(const TypeInfo& list, const void* object, std::size_t index, bool& scratch) {
    const Engine::ListOps& ops = list.List();
    if (ops.element) return ops.element(const_cast<void*>(object), index);
    ops.read(object, index, &scratch);
    return &scratch;
}

}  // namespace Kvo::Nrbf::Detail
