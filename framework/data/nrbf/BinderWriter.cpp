// The binder's writer: a reflected C++ graph as the records the platform's formatter
// writes for the same .NET graph.
#include "framework/data/nrbf/Binder.h"
#include "framework/data/nrbf/BinderShared.h"

#include "framework/data/nrbf/Encoder.h"
#include "framework/data/serialization/Decimal.h"
#include "framework/data/serialization/KSerializationError.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Kvo::Nrbf {

using Engine::eTypeKind;
using Engine::TypeInfo;
using namespace Detail;

namespace {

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

}  // namespace

Stream Binder::ToStream(const TypeInfo& type, const void* graph) const {
    if (graph == nullptr) throw SerializationError("The graph to serialize is null");
    GraphWriter writer(*this, _selector.get());
    return writer.Run(type, graph);
}

std::vector<std::uint8_t> Binder::Serialize(const TypeInfo& type, const void* graph) const {
    return Encode(ToStream(type, graph));
}

}  // namespace Kvo::Nrbf
