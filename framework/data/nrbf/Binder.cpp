#include "framework/data/nrbf/Binder.h"

#include "framework/data/Decimal.h"
#include "framework/data/KSerializationError.h"
#include "framework/data/nrbf/Encoder.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace Kvo::Nrbf {

using Engine::eTypeKind;
using Engine::TypeInfo;

void BoundObject::ThrowCast(const TypeInfo& wanted) const {
    throw InvalidCastError("Unable to cast object of type '" + Binder::TypeName(*type) + "' to type '" +
                           std::string(wanted.FullName()) + "'");
}

namespace {

constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
constexpr std::string_view kDictionaryPrefix = "System.Collections.Generic.Dictionary`2[[";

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

template <class T>
bool Store(const Value& value, void* p) {
    const T* held = std::get_if<T>(&value);
    if (held == nullptr) return false;
    *static_cast<T*>(p) = *held;
    return true;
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

struct PairHash {
    std::size_t operator()(const std::pair<const void*, const TypeInfo*>& key) const noexcept {
        return std::hash<const void*>{}(key.first) * 31 + std::hash<const void*>{}(key.second);
    }
};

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

// ---------------------------------------------------------------------------------
// Writing

class GraphWriter {
public:
    GraphWriter(const Binder& binder, const KSurrogateSelector* selector) : _binder(binder), _selector(selector) {}

    Stream Run(const TypeInfo& type, const void* graph) {
        _stream.root = Root(type, graph);
        while (!_pending.empty()) {
            const Pending next = _pending.front();
            _pending.pop_front();
            auto body = Body(*next.type, next.object);
            _stream.objects[next.index].body = std::move(body);
        }
        return std::move(_stream);
    }

private:
    struct Pending {
        const TypeInfo* type;
        const void* object;
        std::uint32_t index;
    };
    using ObjectBody = std::variant<ClassObject, ArrayObject, StringObject>;

    ObjectRef Root(const TypeInfo& type, const void* graph) {
        if (type.Kind() == eTypeKind::String) return _stream.AddString(*static_cast<const std::string*>(graph));
        if (auto primitive = PrimitiveOf(type)) {
            // A primitive root is boxed: the platform writes the box's one field.
            auto layout = std::make_shared<ClassLayout>();
            layout->name = Binder::TypeName(type);
            layout->memberNames = {"m_value"};
            layout->memberTypes = {MemberType::Primitive(*primitive)};
            return _stream.Add(Object{0, false, ClassObject{std::move(layout), {ReadPrimitive(type, graph)}}});
        }
        if (type.Kind() == eTypeKind::Enum || (type.Kind() == eTypeKind::Class && _binder.IsValueType(type)))
            return _stream.Add(Object{0, false, Body(type, graph)});
        if (type.Kind() == eTypeKind::Shared) {
            std::shared_ptr<void> target = type.Shared().get(graph);
            if (!target) throw SerializationError("The graph to serialize is null");
            return Reference(type.Target(), target.get());
        }
        return Reference(type, graph);
    }

    Value Encode(const TypeInfo& type, const void* p) {
        if (PrimitiveOf(type)) return ReadPrimitive(type, p);
        switch (type.Kind()) {
            case eTypeKind::String: return _stream.AddString(*static_cast<const std::string*>(p));
            case eTypeKind::Enum: return Nested(type, p);
            case eTypeKind::Class:
                if (_binder.IsValueType(type)) return Nested(type, p);
                return Reference(type, p);
            case eTypeKind::Shared: {
                std::shared_ptr<void> target = type.Shared().get(p);
                if (!target) return std::monostate{};
                return Reference(type.Target(), target.get());
            }
            case eTypeKind::List:
            case eTypeKind::Array:
            case eTypeKind::Map: return Reference(type, p);
            default:
                throw SerializationError("Type '" + std::string(type.FullName()) +
                                         "' cannot be serialized: it has no binary form");
        }
    }

    ObjectRef Nested(const TypeInfo& type, const void* p) { return _stream.Add(Object{0, true, Body(type, p)}); }

    ObjectRef Reference(const TypeInfo& type, const void* p) {
        auto [it, added] = _identity.try_emplace({p, &type}, 0);
        if (added) {
            // Filled later from the queue, so that long chains of references need no recursion.
            it->second = _stream.Add(Object{0, false, StringObject{}}).index;
            _pending.push_back({&type, p, it->second});
        }
        return ObjectRef{it->second};
    }

    ObjectBody Body(const TypeInfo& type, const void* p) {
        switch (type.Kind()) {
            case eTypeKind::Enum: {
                auto layout = Layout(type);
                return ClassObject{layout, {EnumNumber(type.Underlying(), type.ReadEnum(p))}};
            }
            case eTypeKind::Class: return ClassBody(type, p);
            case eTypeKind::List: return ListBody(type, p);
            case eTypeKind::Array: return ArrayBody(type.Element(), type, p, type.List().size(p), 0);
            case eTypeKind::Map: return MapBody(type, p);
            default: throw SerializationError("Type '" + std::string(type.FullName()) + "' cannot be serialized");
        }
    }

    ClassObject ClassBody(const TypeInfo& type, const void* p) {
        if (_selector != nullptr)
            if (const ISerializationSurrogate* surrogate = _selector->GetSurrogate(type)) {
                KSerializationInfo info;
                surrogate->GetObjectData(p, info, KStreamingContext{});
                ClassObject body{SurrogateLayout(type, info), {}};
                body.values.reserve(info.MemberCount());
                for (const auto& member : info.Members()) body.values.push_back(member.second);
                return body;
            }
        if (!type.IsRegistered())
            throw SerializationError("Type '" + std::string(type.FullName()) +
                                     "' cannot be serialized: it is not registered with the reflection registry");
        const std::vector<SerializedField>& fields = Fields(type);
        ClassObject body{Layout(type), {}};
        body.values.reserve(fields.size());
        for (const SerializedField& field : fields) {
            const void* owner = field.owner == &type ? p : type.UpcastTo(const_cast<void*>(p), *field.owner);
            body.values.push_back(Encode(field.field->Type(), field.field->Address(owner)));
        }
        return body;
    }

    ClassObject ListBody(const TypeInfo& type, const void* p) {
        const std::size_t size = type.List().size(p);
        if (size > 0x7FFFFFFF) throw SerializationError("A list of " + std::to_string(size) + " items is too long");
        const std::size_t capacity = ListCapacityFor(size);
        Value items;
        if (capacity == 0) {
            // An empty list holds the one shared empty array of its element type.
            auto [it, added] = _emptyArrays.try_emplace(&type.Element(), 0);
            if (added) it->second = _stream.Add(Object{0, false, ArrayBody(type.Element(), type, p, 0, 0)}).index;
            items = ObjectRef{it->second};
        } else {
            items = _stream.Add(Object{0, false, ArrayBody(type.Element(), type, p, size, capacity - size)});
        }
        const auto count = static_cast<std::int32_t>(size);
        return ClassObject{Layout(type), {items, count, count}};
    }

    // `padding` default items after the list's own, as the spare capacity of a grown list.
    ArrayObject ArrayBody(const TypeInfo& element, const TypeInfo& list, const void* p, std::size_t size,
                          std::size_t padding) {
        ArrayObject array;
        array.lengths = {static_cast<std::int32_t>(size + padding)};
        if (auto primitive = PrimitiveOf(element)) {
            array.record = eRecordType::ArraySinglePrimitive;
            array.elementType = MemberType::Primitive(*primitive);
        } else if (element.Kind() == eTypeKind::String) {
            array.record = eRecordType::ArraySingleString;
            array.elementType = MemberType::Of(eBinaryType::String);
        } else {
            array.record = eRecordType::BinaryArray;
            array.elementType = MemberTypeOf(element);
        }
        array.items.reserve(size + padding);
        bool scratch = false;
        for (std::size_t i = 0; i < size; ++i) array.items.push_back(Encode(element, ElementOf(list, p, i, scratch)));
        if (padding > 0) {
            const bool inPlace = PrimitiveOf(element) || element.Kind() == eTypeKind::Enum ||
                                 (element.Kind() == eTypeKind::Class && _binder.IsValueType(element));
            if (inPlace) {
                Engine::Value blank = Engine::Value::Default(element);
                for (std::size_t i = 0; i < padding; ++i) array.items.push_back(Encode(element, blank.Data()));
            } else {
                array.items.resize(size + padding, std::monostate{});
            }
        }
        return array;
    }

    ClassObject MapBody(const TypeInfo& type, const void* p) {
        const Engine::MapOps& ops = type.Map();
        std::vector<std::pair<const void*, const void*>> entries;
        entries.reserve(ops.size(p));
        ops.forEach(const_cast<void*>(p), [&entries](const void* key, void* value) { entries.emplace_back(key, value); });
        // A Dictionary lists its entries in the order they were added; sorted keys are
        // what a table filled row by row gives, and keep the bytes the same run to run.
        const TypeInfo& keyType = type.Key();
        if (HasOrderedKeys(keyType))
            std::sort(entries.begin(), entries.end(),
                      [&keyType](const auto& a, const auto& b) { return KeyLess(keyType, a.first, b.first); });
        const auto count = static_cast<std::int32_t>(entries.size());

        auto [comparer, added] = _comparers.try_emplace(&keyType, 0);
        if (added) {
            auto layout = std::make_shared<ClassLayout>();
            layout->name = ComparerName(keyType);
            comparer->second = _stream.Add(Object{0, false, ClassObject{std::move(layout), {}}}).index;
        }
        ClassObject body{MapLayout(type, !entries.empty()), {count, ObjectRef{comparer->second}, HashSizeFor(entries.size())}};
        if (entries.empty()) return body;

        ArrayObject pairs;
        pairs.record = eRecordType::BinaryArray;
        pairs.lengths = {count};
        pairs.elementType = MemberType::SystemClass(KeyValuePairName(type));
        const auto pairLayout = PairLayout(type);
        pairs.items.reserve(entries.size());
        for (const auto& [key, value] : entries) {
            ClassObject pair{pairLayout, {Encode(keyType, key), Encode(type.Mapped(), value)}};
            pairs.items.push_back(_stream.Add(Object{0, true, std::move(pair)}));
        }
        body.values.push_back(_stream.Add(Object{0, false, std::move(pairs)}));
        return body;
    }

    // Layouts and member types, made once per type and stream --------------------

    std::int32_t LibraryId(const std::string& name) {
        auto [it, added] = _libraries.try_emplace(name, 0);
        if (added) it->second = _stream.AddLibrary(name);
        return it->second;
    }

    MemberType ClassMemberType(const std::string& name, const std::string& library) {
        if (library == Binder::CoreLibrary) return MemberType::SystemClass(name);
        return MemberType::Class(name, LibraryId(library));
    }

    const MemberType& MemberTypeOf(const TypeInfo& type) {
        auto it = _memberTypes.find(&type);
        if (it != _memberTypes.end()) return it->second;
        MemberType member;
        if (auto primitive = PrimitiveOf(type)) {
            member = MemberType::Primitive(*primitive);
        } else if (type.Kind() == eTypeKind::String) {
            member = MemberType::Of(eBinaryType::String);
        } else if (type.Kind() == eTypeKind::Array) {
            member = ArrayMemberType(type.Element());
        } else {
            member = ClassMemberType(Binder::TypeName(type), Binder::LibraryName(type));
        }
        return _memberTypes.emplace(&type, std::move(member)).first->second;
    }

    MemberType ArrayMemberType(const TypeInfo& element) {
        if (auto primitive = PrimitiveOf(element)) return MemberType::PrimitiveArray(*primitive);
        if (element.Kind() == eTypeKind::String) return MemberType::Of(eBinaryType::StringArray);
        return ClassMemberType(Binder::TypeName(element) + "[]", Binder::LibraryName(element));
    }

    std::shared_ptr<ClassLayout> NewLayout(const TypeInfo& type) {
        auto layout = std::make_shared<ClassLayout>();
        layout->name = Binder::TypeName(type);
        const std::string library = Binder::LibraryName(type);
        if (library != Binder::CoreLibrary) layout->libraryId = LibraryId(library);
        return layout;
    }

    const std::vector<SerializedField>& Fields(const TypeInfo& type) {
        auto it = _fields.find(&type);
        if (it == _fields.end()) it = _fields.emplace(&type, Binder::SerializedFields(type)).first;
        return it->second;
    }

    std::shared_ptr<const ClassLayout> Layout(const TypeInfo& type) {
        auto it = _layouts.find(&type);
        if (it != _layouts.end()) return it->second;
        auto layout = NewLayout(type);
        if (type.Kind() == eTypeKind::Enum) {
            layout->memberNames = {"value__"};
            layout->memberTypes = {MemberType::Primitive(*PrimitiveOf(type.Underlying()))};
        } else if (type.Kind() == eTypeKind::List) {
            layout->memberNames = {"_items", "_size", "_version"};
            layout->memberTypes = {ArrayMemberType(type.Element()), MemberType::Primitive(ePrimitiveType::Int32),
                                   MemberType::Primitive(ePrimitiveType::Int32)};
        } else {
            for (const SerializedField& field : Fields(type)) {
                layout->memberNames.push_back(field.name);
                layout->memberTypes.push_back(MemberTypeOf(field.field->Type()));
            }
        }
        return _layouts.emplace(&type, std::move(layout)).first->second;
    }

    std::shared_ptr<const ClassLayout> SurrogateLayout(const TypeInfo& type, const KSerializationInfo& info) {
        auto it = _surrogateLayouts.find(&type);
        if (it != _surrogateLayouts.end() && it->second->memberNames.size() == info.MemberCount()) return it->second;
        auto layout = NewLayout(type);
        for (const auto& [name, value] : info.Members()) {
            auto primitive = PrimitiveTypeOf(value);
            if (!primitive)
                throw SerializationError("The surrogate of '" + std::string(type.FullName()) + "' gave member '" + name +
                                         "' a value that is not a primitive");
            layout->memberNames.push_back(name);
            layout->memberTypes.push_back(MemberType::Primitive(*primitive));
        }
        std::shared_ptr<const ClassLayout> shared = std::move(layout);
        _surrogateLayouts[&type] = shared;
        return shared;
    }

    std::shared_ptr<const ClassLayout> MapLayout(const TypeInfo& type, bool withEntries) {
        auto& slot = withEntries ? _mapLayouts[&type].second : _mapLayouts[&type].first;
        if (slot) return slot;
        auto layout = NewLayout(type);
        layout->memberNames = {"Version", "Comparer", "HashSize"};
        layout->memberTypes = {MemberType::Primitive(ePrimitiveType::Int32), MemberType::SystemClass(ComparerName(type.Key())),
                               MemberType::Primitive(ePrimitiveType::Int32)};
        if (withEntries) {
            layout->memberNames.push_back("KeyValuePairs");
            layout->memberTypes.push_back(MemberType::SystemClass(KeyValuePairName(type) + "[]"));
        }
        slot = std::move(layout);
        return slot;
    }

    std::shared_ptr<const ClassLayout> PairLayout(const TypeInfo& type) {
        auto it = _pairLayouts.find(&type);
        if (it != _pairLayouts.end()) return it->second;
        auto layout = std::make_shared<ClassLayout>();
        layout->name = KeyValuePairName(type);
        layout->memberNames = {"key", "value"};
        layout->memberTypes = {MemberTypeOf(type.Key()), MemberTypeOf(type.Mapped())};
        return _pairLayouts.emplace(&type, std::move(layout)).first->second;
    }

    const Binder& _binder;
    const KSurrogateSelector* _selector;
    Stream _stream;
    std::deque<Pending> _pending;
    std::unordered_map<std::pair<const void*, const TypeInfo*>, std::uint32_t, PairHash> _identity;
    std::unordered_map<const TypeInfo*, std::uint32_t> _emptyArrays;
    std::unordered_map<const TypeInfo*, std::uint32_t> _comparers;
    std::unordered_map<std::string, std::int32_t> _libraries;
    std::unordered_map<const TypeInfo*, MemberType> _memberTypes;
    std::unordered_map<const TypeInfo*, std::vector<SerializedField>> _fields;
    std::unordered_map<const TypeInfo*, std::shared_ptr<const ClassLayout>> _layouts;
    std::unordered_map<const TypeInfo*, std::shared_ptr<const ClassLayout>> _surrogateLayouts;
    std::unordered_map<const TypeInfo*, std::pair<std::shared_ptr<const ClassLayout>, std::shared_ptr<const ClassLayout>>>
        _mapLayouts;
    std::unordered_map<const TypeInfo*, std::shared_ptr<const ClassLayout>> _pairLayouts;
};

// ---------------------------------------------------------------------------------
// Reading

class GraphReader {
public:
    GraphReader(const KSurrogateSelector* selector, const Stream& stream, std::size_t nullTailBytes)
        : _selector(selector),
          _stream(stream),
          _inProgress(stream.objects.size(), false),
          _nullTailBudget(nullTailBytes) {
        // Objects held in place may be met more than once (a list two fields refer to);
        // this bounds the copies a hostile stream can ask for.
        _copyBudget = 4 * stream.objects.size() + 1024;
    }

    BoundObject Run(const TypeInfo* expected) {
        if (_stream.root.index >= _stream.objects.size()) throw SerializationError("The stream has no root object");
        const Object& root = _stream.At(_stream.root);
        const TypeInfo& type = RootType(root, expected);
        BoundObject result{&type, Create(type)};
        _shared.emplace(_stream.root.index, Made{&type, result.object});
        if (PrimitiveOf(type)) {
            const ClassObject& box = *root.AsClass();
            if (box.values.size() != 1 || !WritePrimitive(type, result.object.get(), box.values[0]))
                Fail(root, "the boxed value is not a " + Binder::TypeName(type));
        } else {
            _pending.push_back({_stream.root.index, &type, result.object.get()});
        }
        while (!_pending.empty()) {
            const Pending next = _pending.front();
            _pending.pop_front();
            BindObject(_stream.objects[next.index], *next.type, next.object, 0);
        }
        return result;
    }

private:
    struct Pending {
        std::uint32_t index;
        const TypeInfo* type;
        void* object;
    };
    struct Made {
        const TypeInfo* type;
        std::shared_ptr<void> object;
    };

    [[noreturn]] void Fail(const Object& object, const std::string& message) const {
        std::string name;
        if (const ClassObject* c = object.AsClass()) name = " (" + c->layout->name + ")";
        else if (object.AsArray()) name = " (array)";
        else name = " (string)";
        throw SerializationError("Object #" + std::to_string(object.id) + name + ": " + message);
    }

    const TypeInfo& RootType(const Object& root, const TypeInfo* expected) const {
        if (root.AsString()) {
            if (expected && expected->Kind() != eTypeKind::String)
                throw InvalidCastError("Unable to cast object of type 'System.String' to type '" +
                                       std::string(expected->FullName()) + "'");
            return Engine::TypeOf<std::string>();
        }
        const ClassObject* root_class = root.AsClass();
        if (root_class == nullptr) {
            if (expected && (expected->Kind() == eTypeKind::Array || expected->Kind() == eTypeKind::List))
                return *expected;
            Fail(root, "an array can be read only as a list or array type that is asked for");
        }
        const std::string& name = root_class->layout->name;
        if (expected && !IsDecimal(*expected) && Binder::TypeName(*expected) == name) return *expected;
        const TypeInfo* found = Engine::TypeRegistry::Find(name);
        const bool usable = found != nullptr && found->IsRegistered() &&
                            (found->Kind() == eTypeKind::Class || found->Kind() == eTypeKind::Enum ||
                             PrimitiveOf(*found)) &&
                            found->CanCreate();
        if (!usable) Fail(root, "the class '" + name + "' is not known to this program");
        if (expected && !found->IsA(*expected) && found != expected)
            throw InvalidCastError("Unable to cast object of type '" + name + "' to type '" +
                                   std::string(expected->FullName()) + "'");
        return *found;
    }

    static std::shared_ptr<void> Create(const TypeInfo& type) {
        if (!type.CanCreate())
            throw SerializationError("Type '" + std::string(type.FullName()) +
                                     "' cannot be read: it has no public default constructor");
        void* object = type.New();
        return std::shared_ptr<void>(object, [&type](void* p) { type.Delete(p); });
    }

    const Object& Resolve(const Object& from, ObjectRef ref) const {
        if (ref.index >= _stream.objects.size()) Fail(from, "a reference leads nowhere");
        return _stream.objects[ref.index];
    }

    // Where a value sits in its object, for error messages only: spelt out when one is
    // thrown, never on the way (building the text for every member was a large part of
    // the read time).
    struct Place {
        std::string_view member;  // the member's name, or empty for an item
        std::size_t item = 0;
        static Place Member(std::string_view name) { return {name, 0}; }
        static Place Item(std::size_t index) { return {{}, index}; }
        std::string Text() const {
            return member.empty() ? "item " + std::to_string(item) : "member '" + std::string(member) + "'";
        }
    };

    // Binds one member or item value into `p`, an object of `type`.
    void Bind(const Object& from, const Place& where, const Value& value, const TypeInfo& type, void* p,
              std::size_t depth) {
        if (PrimitiveOf(type)) {
            if (!WritePrimitive(type, p, value))
                Fail(from, where.Text() + ": expected " + std::string(PrimitiveTypeName(*PrimitiveOf(type))) + ", found " +
                               Describe(value));
            return;
        }
        if (std::holds_alternative<std::monostate>(value)) {
            BindNull(type, p);
            return;
        }
        const ObjectRef* ref = std::get_if<ObjectRef>(&value);
        if (ref == nullptr)
            Fail(from, where.Text() + ": expected " + Binder::TypeName(type) + ", found " + Describe(value));
        const Object& target = Resolve(from, *ref);
        switch (type.Kind()) {
            case eTypeKind::String: {
                const StringObject* text = target.AsString();
                if (text == nullptr) Fail(from, where.Text() + ": expected a string, found another object");
                *static_cast<std::string*>(p) = text->text;
                return;
            }
            case eTypeKind::Shared: BindShared(from, where, ref->index, target, type, p); return;
            default: break;
        }
        if (depth >= Binder::MaxNesting) Fail(from, where.Text() + ": values are nested too deeply");
        if (!target.nested) {
            if (_inProgress[ref->index]) Fail(target, "it contains itself through a field held by value");
            if (_copyBudget == 0) Fail(target, "too many objects held by value are shared");
            --_copyBudget;
            _inProgress[ref->index] = true;
            BindObject(target, type, p, depth + 1);
            _inProgress[ref->index] = false;
        } else {
            BindObject(target, type, p, depth + 1);
        }
    }

    static void BindNull(const TypeInfo& type, void* p) {
        switch (type.Kind()) {
            case eTypeKind::Shared: type.Shared().set(p, nullptr, type.Target()); return;
            case eTypeKind::String: static_cast<std::string*>(p)->clear(); return;
            case eTypeKind::List:
            case eTypeKind::Array: type.List().clear(p); return;
            case eTypeKind::Map: type.Map().clear(p); return;
            default: return;  // a value held in place keeps its default
        }
    }

    void BindShared(const Object& from, const Place& where, std::uint32_t index, const Object& target,
                    const TypeInfo& type, void* p) {
        const TypeInfo& declared = type.Target();
        auto it = _shared.find(index);
        if (it == _shared.end()) {
            const TypeInfo& actual = SharedType(target, declared);
            Made made{&actual, Create(actual)};
            it = _shared.emplace(index, made).first;
            _pending.push_back({index, &actual, made.object.get()});
        }
        if (!type.Shared().set(p, it->second.object, *it->second.type))
            Fail(from, where.Text() + ": the object #" + std::to_string(target.id) + " of type " +
                           Binder::TypeName(*it->second.type) + " is not a " + Binder::TypeName(declared));
    }

    // The class to make for an object met through a shared reference: the declared one,
    // or a registered class derived from it that the stream names.
    const TypeInfo& SharedType(const Object& target, const TypeInfo& declared) const {
        const ClassObject* object = target.AsClass();
        if (object == nullptr) return declared;  // arrays: the declared list or array type
        const std::string& name = object->layout->name;
        if (declared.Kind() != eTypeKind::Class) return declared;
        if (Binder::TypeName(declared) == name) return declared;
        const TypeInfo* found = Engine::TypeRegistry::Find(name);
        if (found == nullptr || found->Kind() != eTypeKind::Class || !found->IsRegistered())
            Fail(target, "the class '" + name + "' is not known to this program");
        if (!found->IsA(declared)) Fail(target, "the class '" + name + "' is not a " + Binder::TypeName(declared));
        return *found;
    }

    void BindObject(const Object& object, const TypeInfo& type, void* p, std::size_t depth) {
        switch (type.Kind()) {
            case eTypeKind::Enum: BindEnum(object, type, p); return;
            case eTypeKind::Class: BindClass(object, type, p, depth); return;
            case eTypeKind::List:
            case eTypeKind::Array: BindSequence(object, type, p, depth); return;
            case eTypeKind::Map: BindMap(object, type, p, depth); return;
            case eTypeKind::String: {
                const StringObject* text = object.AsString();
                if (text == nullptr) Fail(object, "expected a string");
                *static_cast<std::string*>(p) = text->text;
                return;
            }
            default: Fail(object, "type '" + std::string(type.FullName()) + "' cannot be read");
        }
    }

    const ClassObject& RequireClass(const Object& object, const TypeInfo& type) const {
        const ClassObject* body = object.AsClass();
        if (body == nullptr) Fail(object, "expected an object of " + Binder::TypeName(type));
        return *body;
    }

    // The stream name of a type, made once per type for the name checks of every object.
    const std::string& NameOf(const TypeInfo& type) {
        auto it = _names.find(&type);
        if (it == _names.end()) it = _names.emplace(&type, Binder::TypeName(type)).first;
        return it->second;
    }

    void CheckName(const Object& object, const ClassObject& body, const TypeInfo& type) {
        if (body.layout->name != NameOf(type))
            Fail(object, "expected an object of " + Binder::TypeName(type));
    }

    const std::vector<SerializedField>& Fields(const TypeInfo& type) {
        auto it = _fields.find(&type);
        if (it == _fields.end()) it = _fields.emplace(&type, Binder::SerializedFields(type)).first;
        return it->second;
    }

    // Member index per field, once per layout and type.
    const std::vector<int>& MemberMap(const Object& object, const ClassObject& body, const TypeInfo& type,
                                      const std::vector<SerializedField>& fields) {
        auto key = std::make_pair(static_cast<const void*>(body.layout.get()), &type);
        auto it = _memberMaps.find(key);
        if (it != _memberMaps.end()) return it->second;
        std::vector<int> map(fields.size(), -1);
        const auto& names = body.layout->memberNames;
        if (body.values.size() != names.size()) Fail(object, "its member count does not match its class record");
        for (std::size_t f = 0; f < fields.size(); ++f) {
            for (std::size_t m = 0; m < names.size(); ++m)
                if (names[m] == fields[f].name) {
                    map[f] = static_cast<int>(m);
                    break;
                }
            if (map[f] < 0) Fail(object, "member '" + fields[f].name + "' was not found");
        }
        return _memberMaps.emplace(key, std::move(map)).first->second;
    }

    void BindClass(const Object& object, const TypeInfo& type, void* p, std::size_t depth) {
        const ClassObject& body = RequireClass(object, type);
        if (_selector != nullptr)
            if (const ISerializationSurrogate* surrogate = _selector->GetSurrogate(type)) {
                CheckName(object, body, type);
                KSerializationInfo info;
                for (std::size_t m = 0; m < body.values.size() && m < body.layout->memberNames.size(); ++m)
                    info.AddValue(body.layout->memberNames[m], body.values[m]);
                try {
                    surrogate->SetObjectData(p, info, KStreamingContext{}, _selector);
                } catch (const SerializationError& error) {
                    Fail(object, error.what());
                }
                return;
            }
        // A derived class can only be met through a shared reference; here the object is
        // held in place as exactly its declared class.
        CheckName(object, body, type);
        const std::vector<SerializedField>& fields = Fields(type);
        const std::vector<int>& map = MemberMap(object, body, type, fields);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const SerializedField& field = fields[f];
            void* owner = field.owner == &type ? p : type.UpcastTo(p, *field.owner);
            Bind(object, Place::Member(field.name), body.values[static_cast<std::size_t>(map[f])],
                 field.field->Type(), field.field->Address(owner), depth);
        }
    }

    void BindEnum(const Object& object, const TypeInfo& type, void* p) {
        const ClassObject& body = RequireClass(object, type);
        CheckName(object, body, type);
        if (body.values.size() != 1 || body.layout->memberNames.at(0) != "value__")
            Fail(object, "an enumeration holds exactly one member value__");
        auto number = IntegerOf(body.values[0]);
        if (!number) Fail(object, "member 'value__': expected an integer, found " + Describe(body.values[0]));
        type.WriteEnum(p, *number);
    }

    const ArrayObject& RequireArray(const Object& from, const Value& value, const TypeInfo& type) const {
        const ObjectRef* ref = std::get_if<ObjectRef>(&value);
        const ArrayObject* array = ref ? Resolve(from, *ref).AsArray() : nullptr;
        if (array == nullptr) Fail(from, "expected the items of " + Binder::TypeName(type) + " as an array");
        return *array;
    }

    void BindSequence(const Object& object, const TypeInfo& type, void* p, std::size_t depth) {
        const ArrayObject* array = object.AsArray();
        std::size_t count = 0;
        const Object* itemsOwner = &object;
        if (array != nullptr) {
            count = array->Count();
        } else {
            const ClassObject& body = RequireClass(object, type);
            if (body.layout->name.rfind(kListPrefix, 0) != 0) Fail(object, "expected a list or an array");
            const Value* items = nullptr;
            const Value* size = nullptr;
            for (std::size_t m = 0; m < body.values.size() && m < body.layout->memberNames.size(); ++m) {
                if (body.layout->memberNames[m] == "_items") items = &body.values[m];
                if (body.layout->memberNames[m] == "_size") size = &body.values[m];
            }
            if (items == nullptr || size == nullptr) Fail(object, "a list needs the members _items and _size");
            const std::int32_t* sizeValue = std::get_if<std::int32_t>(size);
            if (sizeValue == nullptr) Fail(object, "member '_size': expected Int32, found " + Describe(*size));
            if (std::holds_alternative<std::monostate>(*items)) {
                if (*sizeValue != 0) Fail(object, "a list without items has a size");
                type.List().clear(p);
                return;
            }
            array = &RequireArray(object, *items, type);
            itemsOwner = &Resolve(object, std::get<ObjectRef>(*items));
            if (*sizeValue < 0 || static_cast<std::size_t>(*sizeValue) > array->Count())
                Fail(object, "member '_size' is " + std::to_string(*sizeValue) + " for " +
                                 std::to_string(array->Count()) + " items");
            count = static_cast<std::size_t>(*sizeValue);
        }
        if (array->lengths.size() != 1 || (!array->lowerBounds.empty() && array->lowerBounds[0] != 0))
            Fail(*itemsOwner, "only arrays of one dimension from index 0 can be read into a list");
        const Engine::ListOps& ops = type.List();
        const TypeInfo& element = type.Element();
        ChargeNullTail(*itemsOwner, count, array->items.size(), element);
        ops.clear(p);
        ops.resize(p, count);
        if (ops.element) {
            for (std::size_t i = 0; i < count; ++i)
                Bind(*itemsOwner, Place::Item(i), array->Item(i), element, ops.element(p, i), depth);
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                bool item = false;
                Bind(*itemsOwner, Place::Item(i), array->Item(i), element, &item, depth);
                ops.write(p, i, &item);
            }
        }
    }

    // Items past the end of an array's stored ones are nulls the decoder did not make; the
    // elements made for them here are charged to the read's memory allowance, so that a
    // few bytes of stream cannot ask for millions of elements.
    void ChargeNullTail(const Object& owner, std::size_t count, std::size_t stored, const TypeInfo& element) {
        if (count <= stored) return;
        const std::size_t size = std::max<std::size_t>(element.Size(), 1);
        const std::size_t tail = count - stored;
        if (tail > _nullTailBudget / size)
            Fail(owner, std::to_string(tail) + " trailing null items would exceed the memory limit");
        _nullTailBudget -= tail * size;
    }

    void BindMap(const Object& object, const TypeInfo& type, void* p, std::size_t depth) {
        const ClassObject& body = RequireClass(object, type);
        if (body.layout->name.rfind(kDictionaryPrefix, 0) != 0) Fail(object, "expected a Dictionary`2");
        const Engine::MapOps& ops = type.Map();
        ops.clear(p);
        const Value* pairsValue = nullptr;
        for (std::size_t m = 0; m < body.values.size() && m < body.layout->memberNames.size(); ++m)
            if (body.layout->memberNames[m] == "KeyValuePairs") pairsValue = &body.values[m];
        if (pairsValue == nullptr || std::holds_alternative<std::monostate>(*pairsValue)) return;
        const ArrayObject& pairs = RequireArray(object, *pairsValue, type);
        const Object& pairsObject = Resolve(object, std::get<ObjectRef>(*pairsValue));
        const TypeInfo& keyType = type.Key();
        Engine::Value key = Engine::Value::Default(keyType);
        for (std::size_t i = 0; i < pairs.Count(); ++i) {
            const ObjectRef* ref = std::get_if<ObjectRef>(&pairs.Item(i));
            if (ref == nullptr) Fail(pairsObject, "entry " + std::to_string(i) + " is not a key-value pair");
            const Object& pairObject = Resolve(pairsObject, *ref);
            const ClassObject* pair = pairObject.AsClass();
            if (pair == nullptr || pair->values.size() != 2 || pair->layout->memberNames.size() != 2)
                Fail(pairObject, "expected a key-value pair");
            const auto& names = pair->layout->memberNames;
            const std::size_t keyAt = names[0] == "key" ? 0 : 1;
            if (names[keyAt] != "key" || names[1 - keyAt] != "value") Fail(pairObject, "expected members key and value");
            key = Engine::Value::Default(keyType);
            Bind(pairObject, Place::Member("key"), pair->values[keyAt], keyType, key.Data(), depth);
            bool inserted = false;
            void* slot = ops.insert(p, key.Data(), inserted);
            if (!inserted) Fail(pairObject, "an item with the same key has already been added");
            Bind(pairObject, Place::Member("value"), pair->values[1 - keyAt], type.Mapped(), slot, depth);
        }
    }

    const KSurrogateSelector* _selector;
    const Stream& _stream;
    std::vector<bool> _inProgress;
    std::size_t _copyBudget = 0;
    std::size_t _nullTailBudget = 0;
    std::deque<Pending> _pending;
    std::unordered_map<std::uint32_t, Made> _shared;
    std::unordered_map<const TypeInfo*, std::vector<SerializedField>> _fields;
    std::unordered_map<std::pair<const void*, const TypeInfo*>, std::vector<int>, PairHash> _memberMaps;
    std::unordered_map<const TypeInfo*, std::string> _names;
};

}  // namespace

std::string Binder::TypeName(const TypeInfo& type) {
    if (IsDecimal(type)) return "System.Decimal";
    if (PrimitiveOf(type) || type.Kind() == eTypeKind::String) return std::string(type.FullName());
    switch (type.Kind()) {
        case eTypeKind::Enum:
        case eTypeKind::Class:
            if (!type.IsRegistered())
                throw SerializationError("Type '" + std::string(type.FullName()) +
                                         "' cannot be serialized: it is not registered with the reflection registry");
            return std::string(type.FullName());
        case eTypeKind::Shared: return TypeName(type.Target());
        case eTypeKind::List: return std::string(kListPrefix) + Qualified(type.Element()) + "]]";
        case eTypeKind::Array: return TypeName(type.Element()) + "[]";
        case eTypeKind::Map:
            return std::string(kDictionaryPrefix) + Qualified(type.Key()) + "],[" + Qualified(type.Mapped()) + "]]";
        default:
            throw SerializationError("Type '" + std::string(type.FullName()) +
                                     "' cannot be serialized: it has no binary form");
    }
}

std::string Binder::LibraryName(const TypeInfo& type) {
    switch (type.Kind()) {
        case eTypeKind::Enum:
        case eTypeKind::Class:
            if (IsDecimal(type)) return std::string(CoreLibrary);
            if (auto library = type.Attrs().String(LibraryAttribute)) return std::string(*library);
            return std::string(DefaultLibrary);
        case eTypeKind::Shared: return LibraryName(type.Target());
        case eTypeKind::Array: return LibraryName(type.Element());
        default: return std::string(CoreLibrary);
    }
}

std::vector<SerializedField> Binder::SerializedFields(const TypeInfo& type) {
    std::vector<SerializedField> out;
    for (const Engine::FieldInfo& field : type.OwnFields()) out.push_back({std::string(field.Name()), &field, &type});
    auto visible = [](const Engine::FieldInfo& field) { return field.IsPublic() || field.Attrs().Has(ProtectedAttribute); };
    for (const TypeInfo* base = type.Base(); base != nullptr; base = base->Base())
        for (const Engine::FieldInfo& field : base->OwnFields())
            if (visible(field)) out.push_back({std::string(field.Name()), &field, base});
    for (const TypeInfo* base = type.Base(); base != nullptr; base = base->Base()) {
        const std::string prefix = std::string(base->Name()) + "+";
        for (const Engine::FieldInfo& field : base->OwnFields())
            if (!field.IsPublic()) out.push_back({prefix + std::string(field.Name()), &field, base});
        for (const TypeInfo* above = base->Base(); above != nullptr; above = above->Base())
            for (const Engine::FieldInfo& field : above->OwnFields())
                if (!field.IsPublic() && field.Attrs().Has(ProtectedAttribute))
                    out.push_back({prefix + std::string(field.Name()), &field, above});
    }
    return out;
}

bool Binder::IsValueType(const TypeInfo& type) const {
    if (type.Kind() == eTypeKind::Enum) return true;
    if (type.Kind() != eTypeKind::Class) return false;
    if (_selector != nullptr && _selector->GetSurrogate(type) != nullptr) return true;
    return type.Attrs().Has(ValueTypeAttribute);
}

namespace {

// The primitive an assembly-qualified name ("System.Int32, mscorlib, ...") names.
std::optional<ePrimitiveType> PrimitiveNamed(std::string_view qualified) {
    static constexpr std::pair<std::string_view, ePrimitiveType> kNames[] = {
        {"System.Boolean", ePrimitiveType::Boolean}, {"System.Byte", ePrimitiveType::Byte},
        {"System.Char", ePrimitiveType::Char},       {"System.Decimal", ePrimitiveType::Decimal},
        {"System.Double", ePrimitiveType::Double},   {"System.Int16", ePrimitiveType::Int16},
        {"System.Int32", ePrimitiveType::Int32},     {"System.Int64", ePrimitiveType::Int64},
        {"System.SByte", ePrimitiveType::SByte},     {"System.Single", ePrimitiveType::Single},
        {"System.TimeSpan", ePrimitiveType::TimeSpan}, {"System.DateTime", ePrimitiveType::DateTime},
        {"System.UInt16", ePrimitiveType::UInt16},   {"System.UInt32", ePrimitiveType::UInt32},
        {"System.UInt64", ePrimitiveType::UInt64},
    };
    const std::string_view name = qualified.substr(0, qualified.find(','));
    for (const auto& [text, type] : kNames)
        if (name == text) return type;
    return std::nullopt;
}

// The assembly-qualified generic arguments of "Name`N[[A, lib],[B, lib]]".
std::vector<std::string_view> GenericArguments(std::string_view name) {
    std::vector<std::string_view> arguments;
    const std::size_t open = name.find("[[");
    if (open == std::string_view::npos) return arguments;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = open; i < name.size(); ++i) {
        if (name[i] == '[') {
            if (++depth == 2) start = i + 1;
        } else if (name[i] == ']') {
            if (depth == 2) arguments.push_back(name.substr(start, i - start));
            if (--depth == 0) break;
        }
    }
    return arguments;
}

MemberType DeclaredBy(const TypeInfo& type) {
    if (auto primitive = PrimitiveOf(type)) return MemberType::Primitive(*primitive);
    if (type.Kind() == eTypeKind::String) return MemberType::Of(eBinaryType::String);
    return MemberType::Of(eBinaryType::Object);
}

MemberType DeclaredByName(std::string_view qualified) {
    if (auto primitive = PrimitiveNamed(qualified)) return MemberType::Primitive(*primitive);
    if (qualified.substr(0, qualified.find(',')) == "System.String") return MemberType::Of(eBinaryType::String);
    return MemberType::Of(eBinaryType::Object);
}

constexpr std::string_view kPairPrefix = "System.Collections.Generic.KeyValuePair`2[[";

}  // namespace

std::optional<std::vector<MemberType>> Binder::MemberTypesOf(const ClassLayout& layout) const {
    // Only the primitive members matter to a decoder (they are bare bytes); every other
    // member is a record, declared here as an object, a string as a string.
    using Lookup = std::function<std::optional<MemberType>(const std::string& member)>;
    auto each = [&layout](const Lookup& lookup) -> std::optional<std::vector<MemberType>> {
        std::vector<MemberType> types;
        types.reserve(layout.memberNames.size());
        for (const std::string& member : layout.memberNames) {
            std::optional<MemberType> type = lookup(member);
            if (!type) return std::nullopt;
            types.push_back(std::move(*type));
        }
        return types;
    };
    const std::string& name = layout.name;
    if (name.starts_with(kListPrefix))
        return each([](const std::string& member) -> std::optional<MemberType> {
            if (member == "_size" || member == "_version") return MemberType::Primitive(ePrimitiveType::Int32);
            if (member == "_items") return MemberType::Of(eBinaryType::Object);
            return std::nullopt;
        });
    if (name.starts_with(kPairPrefix)) {
        const std::vector<std::string_view> arguments = GenericArguments(name);
        if (arguments.size() != 2) return std::nullopt;
        return each([&arguments](const std::string& member) -> std::optional<MemberType> {
            if (member == "key") return DeclaredByName(arguments[0]);
            if (member == "value") return DeclaredByName(arguments[1]);
            return std::nullopt;
        });
    }
    const TypeInfo* type = Engine::TypeRegistry::Find(name);
    if (type == nullptr || !type->IsRegistered()) return std::nullopt;
    if (type->Kind() == eTypeKind::Enum) {
        const MemberType underlying = DeclaredBy(type->Underlying());
        return each([&underlying](const std::string& member) -> std::optional<MemberType> {
            if (member == "value__") return underlying;
            return std::nullopt;
        });
    }
    if (type->Kind() != eTypeKind::Class) return std::nullopt;
    if (_selector != nullptr)
        if (const ISerializationSurrogate* surrogate = _selector->GetSurrogate(*type)) {
            // The surrogate's members of a blank value carry their types.
            const Engine::Value blank = Engine::Value::Default(*type);
            KSerializationInfo info;
            surrogate->GetObjectData(blank.Data(), info, KStreamingContext{});
            return each([&info](const std::string& member) -> std::optional<MemberType> {
                const Value* value = info.Find(member);
                if (value == nullptr) return std::nullopt;
                if (auto primitive = PrimitiveTypeOf(*value)) return MemberType::Primitive(*primitive);
                return MemberType::Of(eBinaryType::Object);
            });
        }
    const std::vector<SerializedField> fields = SerializedFields(*type);
    return each([&fields](const std::string& member) -> std::optional<MemberType> {
        for (const SerializedField& field : fields)
            if (field.name == member) return DeclaredBy(field.field->Type());
        return std::nullopt;
    });
}

Stream Binder::ToStream(const TypeInfo& type, const void* graph) const {
    if (graph == nullptr) throw SerializationError("The graph to serialize is null");
    GraphWriter writer(*this, _selector.get());
    return writer.Run(type, graph);
}

std::vector<std::uint8_t> Binder::Serialize(const TypeInfo& type, const void* graph) const {
    return Encode(ToStream(type, graph));
}

BoundObject Binder::FromStream(const Stream& stream, const TypeInfo* expected) const {
    return Read(stream, expected, _limits.MemoryFor(0));
}

BoundObject Binder::Deserialize(std::span<const std::uint8_t> bytes, const TypeInfo* expected) const {
    const Stream stream = Decode(bytes, _limits, [this](const ClassLayout& layout) { return MemberTypesOf(layout); });
    return Read(stream, expected, _limits.MemoryFor(bytes.size()));
}

BoundObject Binder::Read(const Stream& stream, const TypeInfo* expected, std::size_t memory) const {
    GraphReader reader(_selector.get(), stream, memory);
    return reader.Run(expected);
}

}  // namespace Kvo::Nrbf
