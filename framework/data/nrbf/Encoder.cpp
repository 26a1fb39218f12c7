#include "framework/data/nrbf/Encoder.h"

#include "framework/data/serialization/KBinaryWriter.h"
#include "framework/data/serialization/KSerializationError.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace Kvo::Nrbf {

namespace {

constexpr std::size_t MaxNesting = 256;

// Writes a primitive value as the member form of its type; objects and null write nothing.
struct PrimitiveWriter {
    KBinaryWriter& writer;
    void operator()(std::monostate) const {}
    void operator()(ObjectRef) const {}
    void operator()(const Decimal& v) const { writer.Write(v.ToString()); }
    void operator()(TimeSpan v) const { writer.Write(v.ticks); }
    void operator()(DateTime v) const { writer.Write(v.data); }
    template <typename T>
    void operator()(T v) const {
        writer.Write(v);
    }
};

class Encoder {
public:
    explicit Encoder(const Stream& stream)
        : _stream(stream), _writer(_bytes), _ids(stream.objects.size(), 0), _nesting(stream.objects.size(), false) {}

    std::vector<std::uint8_t> Run() {
        CheckRef(_stream.root);
        if (_stream.At(_stream.root).AsString() == nullptr && _stream.At(_stream.root).nested)
            Fail("The root object cannot be a nested (value-type) object");
        // The platform asks for the root's id twice (once for the header, once to
        // schedule it); the second ask hits its last-object cache.
        const std::int32_t rootId = GetId(_stream.root.index);
        _queue.push_back(_stream.root.index);
        _writer.Write(static_cast<std::uint8_t>(eRecordType::SerializedStreamHeader));
        _writer.Write(rootId);
        _writer.Write(_stream.headerId);
        _writer.Write(_stream.majorVersion);
        _writer.Write(_stream.minorVersion);
        while (!_queue.empty()) {
            const std::uint32_t index = _queue.front();
            _queue.pop_front();
            WriteObject(index, _ids[index], 0);
        }
        _writer.Write(static_cast<std::uint8_t>(eRecordType::MessageEnd));
        return std::move(_bytes);
    }

private:
    [[noreturn]] static void Fail(const std::string& message) { throw SerializationError(message); }

    void CheckRef(ObjectRef ref) const {
        if (ref.index >= _stream.objects.size())
            Fail("Object index " + std::to_string(ref.index) + " is outside the stream's " +
                 std::to_string(_stream.objects.size()) + " objects");
    }

    // The platform's id counter moves on every id request for a reference object
    // (new or not) except a repeat of the last object asked for.
    std::int32_t GetId(std::uint32_t index) {
        if (_hasPrevious && _previous == index) return _ids[index];
        ++_counter;
        if (_ids[index] == 0) _ids[index] = _counter;
        _previous = index;
        _hasPrevious = true;
        return _ids[index];
    }

    std::int32_t NestedId() { return -(++_counter); }

    void EnsureLibrary(std::optional<std::int32_t> libraryId) {
        if (!libraryId) return;
        if (_libraryIds.contains(*libraryId)) return;
        const Library* library = _stream.FindLibrary(*libraryId);
        if (!library) Fail("Library id " + std::to_string(*libraryId) + " is not in the stream's libraries");
        const std::int32_t id = ++_counter;
        _hasPrevious = false;
        _libraryIds.emplace(*libraryId, id);
        _writer.Write(static_cast<std::uint8_t>(eRecordType::BinaryLibrary));
        _writer.Write(id);
        _writer.Write(library->name);
    }

    std::int32_t LibraryId(std::int32_t modelId) {
        EnsureLibrary(modelId);
        return _libraryIds.at(modelId);
    }

    static std::optional<std::int32_t> TypeLibrary(const MemberType& type) {
        if (type.binaryType == eBinaryType::Class) return type.libraryId;
        return std::nullopt;
    }

    std::optional<std::int32_t> ObjectLibrary(const Object& object) const {
        if (const auto* instance = object.AsClass()) return instance->layout->libraryId;
        if (const auto* array = object.AsArray()) return TypeLibrary(array->elementType);
        return std::nullopt;
    }

    // Before a class record the platform settles the library of every member that
    // is neither primitive nor a string: the value's own type, or the declared type for a null.
    void EnsureMemberLibraries(const ClassObject& instance) {
        const ClassLayout& layout = *instance.layout;
        for (std::size_t i = 0; i < instance.values.size(); ++i) {
            const MemberType* declared = layout.hasMemberTypes ? &layout.memberTypes[i] : nullptr;
            if (declared && (declared->binaryType == eBinaryType::Primitive || declared->binaryType == eBinaryType::String))
                continue;
            const Value& value = instance.values[i];
            if (std::holds_alternative<std::monostate>(value)) {
                if (declared) EnsureLibrary(TypeLibrary(*declared));
            } else if (const auto* ref = std::get_if<ObjectRef>(&value)) {
                CheckRef(*ref);
                EnsureLibrary(ObjectLibrary(_stream.At(*ref)));
            }
        }
        // The member types name their classes' libraries too. In what the platform writes
        // these are the values' libraries, settled above; a stream read from elsewhere may
        // hold a value of another library, and its declared one must still come before the
        // class record rather than inside it.
        if (layout.hasMemberTypes)
            for (const MemberType& declared : layout.memberTypes) EnsureLibrary(TypeLibrary(declared));
    }

    void WriteObject(std::uint32_t index, std::int32_t id, std::size_t depth) {
        const Object& object = _stream.objects[index];
        if (const auto* string = object.AsString()) {
            _writer.Write(static_cast<std::uint8_t>(eRecordType::BinaryObjectString));
            _writer.Write(id);
            _writer.Write(string->text);
        } else if (const auto* instance = object.AsClass()) {
            WriteClass(*instance, id, depth);
        } else {
            WriteArray(*object.AsArray(), id, depth);
        }
    }

    void WriteMemberTypes(const ClassLayout& layout) {
        for (const auto& type : layout.memberTypes) _writer.Write(static_cast<std::uint8_t>(type.binaryType));
        for (const auto& type : layout.memberTypes) WriteAdditionalInfo(type);
    }

    void WriteAdditionalInfo(const MemberType& type) {
        switch (type.binaryType) {
            case eBinaryType::Primitive:
            case eBinaryType::PrimitiveArray: _writer.Write(static_cast<std::uint8_t>(type.primitiveType)); break;
            case eBinaryType::SystemClass: _writer.Write(type.className); break;
            case eBinaryType::Class:
                _writer.Write(type.className);
                _writer.Write(LibraryId(type.libraryId));
                break;
            default: break;
        }
    }

    void WriteClass(const ClassObject& instance, std::int32_t id, std::size_t depth) {
        if (!instance.layout) Fail("Class object without a layout");
        const ClassLayout& layout = *instance.layout;
        if (instance.values.size() != layout.memberNames.size() ||
            (layout.hasMemberTypes && layout.memberTypes.size() != layout.memberNames.size()))
            Fail("Object of class " + layout.name + " has " + std::to_string(instance.values.size()) +
                 " values for " + std::to_string(layout.memberNames.size()) + " members");
        EnsureLibrary(layout.libraryId);
        EnsureMemberLibraries(instance);

        auto known = _metadata.find(layout.name);
        // Layouts are usually shared between the objects of a class: the same layout needs no
        // member-by-member comparison.
        if (known != _metadata.end() && (known->second.layout == &layout || *known->second.layout == layout)) {
            _writer.Write(static_cast<std::uint8_t>(eRecordType::ClassWithId));
            _writer.Write(id);
            _writer.Write(known->second.id);
        } else {
            const bool system = !layout.libraryId;
            eRecordType record;
            if (layout.hasMemberTypes)
                record = system ? eRecordType::SystemClassWithMembersAndTypes : eRecordType::ClassWithMembersAndTypes;
            else
                record = system ? eRecordType::SystemClassWithMembers : eRecordType::ClassWithMembers;
            _writer.Write(static_cast<std::uint8_t>(record));
            _writer.Write(id);
            _writer.Write(layout.name);
            _writer.Write(static_cast<std::int32_t>(layout.memberNames.size()));
            for (const auto& name : layout.memberNames) _writer.Write(name);
            if (layout.hasMemberTypes) WriteMemberTypes(layout);
            if (!system) _writer.Write(LibraryId(*layout.libraryId));
            _metadata[layout.name] = {id, &layout};
        }
        for (std::size_t i = 0; i < instance.values.size(); ++i) {
            static const MemberType objectType = MemberType::Of(eBinaryType::Object);
            const MemberType& declared = layout.hasMemberTypes ? layout.memberTypes[i] : objectType;
            const Value& value = instance.values[i];
            if (std::holds_alternative<std::monostate>(value)) {
                if (declared.binaryType == eBinaryType::Primitive)
                    Fail("Null for primitive member " + layout.name + "." + layout.memberNames[i]);
                _writer.Write(static_cast<std::uint8_t>(eRecordType::ObjectNull));
                continue;
            }
            WriteSlot(value, declared, depth, [&] { return layout.name + "." + layout.memberNames[i]; });
        }
    }

    template <typename Where>
    void WriteSlot(const Value& value, const MemberType& declared, std::size_t depth, const Where& where) {
        if (const auto primitive = PrimitiveTypeOf(value)) {
            if (declared.binaryType == eBinaryType::Primitive) {
                if (*primitive != declared.primitiveType)
                    Fail(std::string(PrimitiveTypeName(*primitive)) + " value for " +
                         std::string(PrimitiveTypeName(declared.primitiveType)) + " member " + where());
                WritePrimitive(value);
            } else if (declared.binaryType == eBinaryType::Object || declared.binaryType == eBinaryType::SystemClass ||
                       declared.binaryType == eBinaryType::Class) {
                _writer.Write(static_cast<std::uint8_t>(eRecordType::MemberPrimitiveTyped));
                _writer.Write(static_cast<std::uint8_t>(*primitive));
                WritePrimitive(value);
            } else {
                Fail("Primitive value for non-primitive member " + where());
            }
            return;
        }
        const ObjectRef ref = std::get<ObjectRef>(value);
        CheckRef(ref);
        if (declared.binaryType == eBinaryType::Primitive) Fail("Object for primitive member " + where());
        const Object& target = _stream.At(ref);
        CheckTarget(declared, target, where);
        if (target.AsString()) {
            const bool first = _ids[ref.index] == 0;
            const std::int32_t id = GetId(ref.index);
            if (first) {
                WriteObject(ref.index, id, depth);
            } else {
                WriteReference(id);
            }
        } else if (target.nested && target.AsClass()) {
            if (_nesting[ref.index]) Fail("Nested object of class " + target.AsClass()->layout->name + " contains itself");
            if (depth >= MaxNesting) Fail("Nested objects deeper than " + std::to_string(MaxNesting) + " levels");
            _nesting[ref.index] = true;
            WriteObject(ref.index, NestedId(), depth + 1);
            _nesting[ref.index] = false;
        } else {
            const bool first = _ids[ref.index] == 0;
            const std::int32_t id = GetId(ref.index);
            if (first) _queue.push_back(ref.index);
            WriteReference(id);
        }
    }

    template <typename Where>
    void CheckTarget(const MemberType& declared, const Object& target, const Where& where) const {
        if (!FitsDeclaredType(declared.binaryType, declared.primitiveType, target))
            Fail("Object does not fit the declared type of " + where());
    }

    void WriteReference(std::int32_t id) {
        _writer.Write(static_cast<std::uint8_t>(eRecordType::MemberReference));
        _writer.Write(id);
    }

    void WritePrimitive(const Value& value) { std::visit(PrimitiveWriter{_writer}, value); }

    void WriteNulls(std::size_t count) {
        if (count == 1) {
            _writer.Write(static_cast<std::uint8_t>(eRecordType::ObjectNull));
        } else if (count < 256) {
            _writer.Write(static_cast<std::uint8_t>(eRecordType::ObjectNullMultiple256));
            _writer.Write(static_cast<std::uint8_t>(count));
        } else {
            _writer.Write(static_cast<std::uint8_t>(eRecordType::ObjectNullMultiple));
            _writer.Write(static_cast<std::int32_t>(count));
        }
    }

    void WriteArray(const ArrayObject& array, std::int32_t id, std::size_t depth) {
        const std::size_t rank = array.lengths.size();
        std::size_t total = 1;
        for (auto length : array.lengths) {
            if (length < 0) Fail("Negative array length");
            total *= static_cast<std::size_t>(length);
        }
        // Object items may stop short of the total: the rest are null.
        const bool raw = array.elementType.binaryType == eBinaryType::Primitive;
        if (rank == 0 || (raw ? total != array.items.size() : total < array.items.size()) ||
            (!array.lowerBounds.empty() && array.lowerBounds.size() != rank))
            Fail("Array shape does not match its " + std::to_string(array.items.size()) + " items");
        const MemberType& element = array.elementType;
        EnsureLibrary(TypeLibrary(element));
        const bool single = rank == 1 && array.lowerBounds.empty();
        switch (array.record) {
            case eRecordType::ArraySinglePrimitive:
            case eRecordType::ArraySingleObject:
            case eRecordType::ArraySingleString: {
                const eBinaryType expected = array.record == eRecordType::ArraySinglePrimitive ? eBinaryType::Primitive
                                             : array.record == eRecordType::ArraySingleObject  ? eBinaryType::Object
                                                                                               : eBinaryType::String;
                if (!single || element.binaryType != expected) Fail("Array does not fit a single-dimension array record");
                _writer.Write(static_cast<std::uint8_t>(array.record));
                _writer.Write(id);
                _writer.Write(static_cast<std::int32_t>(total));
                if (array.record == eRecordType::ArraySinglePrimitive)
                    _writer.Write(static_cast<std::uint8_t>(element.primitiveType));
                break;
            }
            case eRecordType::BinaryArray: {
                _writer.Write(static_cast<std::uint8_t>(eRecordType::BinaryArray));
                _writer.Write(id);
                _writer.Write(static_cast<std::uint8_t>(array.arrayType));
                _writer.Write(static_cast<std::int32_t>(rank));
                for (auto length : array.lengths) _writer.Write(length);
                for (auto bound : array.lowerBounds) _writer.Write(bound);
                _writer.Write(static_cast<std::uint8_t>(element.binaryType));
                WriteAdditionalInfo(element);
                break;
            }
            default: Fail("Array record type " + std::to_string(static_cast<int>(array.record)) + " is not an array record");
        }
        if (element.binaryType == eBinaryType::Primitive) {
            if (element.primitiveType == ePrimitiveType::Char) {
                WriteChars(array.items);
                return;
            }
            for (const auto& item : array.items) {
                if (PrimitiveTypeOf(item) != element.primitiveType)
                    Fail("Item of a " + std::string(PrimitiveTypeName(element.primitiveType)) + " array has another type");
                WritePrimitive(item);
            }
            return;
        }
        // The platform folds runs of nulls in one-dimension arrays only; a
        // rectangular array gets one ObjectNull per null item.
        const bool foldNulls = rank == 1;
        std::size_t nulls = 0;
        for (std::size_t i = 0; i < array.items.size(); ++i) {
            const Value& item = array.items[i];
            if (std::holds_alternative<std::monostate>(item)) {
                if (foldNulls) ++nulls;
                else WriteNulls(1);
                continue;
            }
            if (nulls > 0) WriteNulls(nulls), nulls = 0;
            WriteSlot(item, element, depth, [&] { return "array item " + std::to_string(i); });
        }
        const std::size_t tail = total - array.items.size();
        if (foldNulls) nulls += tail;
        else
            for (std::size_t i = 0; i < tail; ++i) WriteNulls(1);
        if (nulls > 0) WriteNulls(nulls);
    }

    // One UTF-8 text for the whole array: a surrogate pair is one 4-byte sequence.
    void WriteChars(const std::vector<Value>& items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto* unit = std::get_if<char16_t>(&items[i]);
            if (!unit) Fail("Item of a Char array has another type");
            const char16_t* next = i + 1 < items.size() ? std::get_if<char16_t>(&items[i + 1]) : nullptr;
            if (*unit >= 0xD800 && *unit <= 0xDBFF && next && *next >= 0xDC00 && *next <= 0xDFFF) {
                _writer.WriteCodePoint(0x10000 + ((char32_t(*unit) - 0xD800) << 10) + (char32_t(*next) - 0xDC00));
                ++i;
            } else {
                _writer.Write(*unit);
            }
        }
    }

    struct Metadata {
        std::int32_t id;
        const ClassLayout* layout;
    };

    const Stream& _stream;
    std::vector<std::uint8_t> _bytes;
    KBinaryWriter _writer;
    std::vector<std::int32_t> _ids;  // 0 until the platform would have given one
    std::vector<bool> _nesting;      // nested objects being written, to refuse one inside itself
    std::deque<std::uint32_t> _queue;
    std::int32_t _counter = 0;
    std::uint32_t _previous = 0;
    bool _hasPrevious = false;
    std::unordered_map<std::int32_t, std::int32_t> _libraryIds;  // the stream's library id -> written id
    std::unordered_map<std::string, Metadata> _metadata;          // class name -> first record with its layout
};

}  // namespace

std::vector<std::uint8_t> Encode(const Stream& stream) { return Encoder(stream).Run(); }

}  // namespace Kvo::Nrbf
