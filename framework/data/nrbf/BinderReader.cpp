// The binder's reader: C++ objects of the registered classes built from the records of
// a stream, and the member types of classes written without them.
#include "framework/data/nrbf/Binder.h"
#include "framework/data/nrbf/BinderShared.h"

#include "framework/data/serialization/Decimal.h"
#include "framework/data/serialization/KSerializationError.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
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
                KSerializationInfo& info = _surrogateInfo;
                info.Clear();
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
    // Reused for every value a surrogate reads (surrogate values never nest).
    KSerializationInfo _surrogateInfo;
    std::deque<Pending> _pending;
    std::unordered_map<std::uint32_t, Made> _shared;
    std::unordered_map<const TypeInfo*, std::vector<SerializedField>> _fields;
    std::unordered_map<std::pair<const void*, const TypeInfo*>, std::vector<int>, PairHash> _memberMaps;
    std::unordered_map<const TypeInfo*, std::string> _names;
};

}  // namespace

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
