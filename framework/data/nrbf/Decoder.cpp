#include "framework/data/nrbf/Decoder.h"
#include "framework/data/nrbf/ObjectIdTable.h"

#include "framework/data/serialization/KBinaryReader.h"
#include "framework/data/serialization/KSerializationError.h"

#include <algorithm>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace Kvo::Nrbf {

namespace {

std::string RecordName(std::uint8_t code) {
    switch (static_cast<eRecordType>(code)) {
        case eRecordType::SerializedStreamHeader: return "SerializedStreamHeader";
        case eRecordType::ClassWithId: return "ClassWithId";
        case eRecordType::SystemClassWithMembers: return "SystemClassWithMembers";
        case eRecordType::ClassWithMembers: return "ClassWithMembers";
        case eRecordType::SystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
        case eRecordType::ClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
        case eRecordType::BinaryObjectString: return "BinaryObjectString";
        case eRecordType::BinaryArray: return "BinaryArray";
        case eRecordType::MemberPrimitiveTyped: return "MemberPrimitiveTyped";
        case eRecordType::MemberReference: return "MemberReference";
        case eRecordType::ObjectNull: return "ObjectNull";
        case eRecordType::MessageEnd: return "MessageEnd";
        case eRecordType::BinaryLibrary: return "BinaryLibrary";
        case eRecordType::ObjectNullMultiple256: return "ObjectNullMultiple256";
        case eRecordType::ObjectNullMultiple: return "ObjectNullMultiple";
        case eRecordType::ArraySinglePrimitive: return "ArraySinglePrimitive";
        case eRecordType::ArraySingleObject: return "ArraySingleObject";
        case eRecordType::ArraySingleString: return "ArraySingleString";
        case eRecordType::MethodCall: return "MethodCall";
        case eRecordType::MethodReturn: return "MethodReturn";
    }
    return "record type " + std::to_string(code);
}

// A primitive type code that can stand before an inline value. The platform never
// declares String or Null through a primitive type code.
bool IsInlinePrimitiveType(std::uint8_t code) {
    return IsValidPrimitiveType(code) && code != std::uint8_t(ePrimitiveType::Null) &&
           code != std::uint8_t(ePrimitiveType::String);
}

// Declared types whose slots may hold a boxed primitive (a MemberPrimitiveTyped record).
bool TakesBoxedPrimitive(eBinaryType declared) {
    return declared == eBinaryType::Object || declared == eBinaryType::SystemClass || declared == eBinaryType::Class;
}

const MemberType& ObjectMemberType() {
    static const MemberType type = MemberType::Of(eBinaryType::Object);
    return type;
}

class Decoder {
public:
    Decoder(std::span<const std::uint8_t> bytes, const DecodeLimits& limits, const MemberTypeResolver* resolver)
        : _reader(bytes), _limits(limits), _resolver(resolver), _ids(bytes.size()) {
        _limits.maxTotalBytes = limits.MemoryFor(bytes.size());
        _reader.SetStrictUtf8(true);
        // Growing the object list record by record was a large part of the decode time on
        // table-sized streams. A guess from the input size (a typical record is a few dozen
        // bytes) saves most of it; it is capped by the object limit and costs a bounded
        // multiple of the input, so hostile input gains nothing from it.
        _stream.objects.reserve(std::min(bytes.size() / 32, _limits.maxObjects));
    }

    Stream Run() {
        try {
            try {
                ReadHeader();
                ReadRecords();
                ResolveReferences();
            } catch (const EndOfStreamError& e) {
                throw SerializationError("Stream is truncated: " + RecordContext(), *e.Offset());
            } catch (const SerializationError&) {
                throw;
            } catch (const std::bad_alloc&) {
                throw SerializationError("Decoding ran out of memory " + RecordContext(), _reader.Position());
            } catch (const std::exception& e) {
                // A fault of ours, not of the stream; callers are promised one error type.
                throw SerializationError("The decoder failed " + RecordContext() + " (an internal fault: " + e.what() + ")",
                                         _reader.Position());
            }
        } catch (const SerializationError& e) {
            if (_untypedClass.empty()) throw;
            // Whatever broke, the likely cause is a class whose bare primitive members
            // were read as records: the innermost one being read, else the first met.
            std::string untyped = _untypedClass;
            for (auto frame = _frames.rbegin(); frame != _frames.rend(); ++frame) {
                const ClassObject* owner = _stream.objects[frame->objectIndex].AsClass();
                if (owner != nullptr && !owner->layout->hasMemberTypes) {
                    untyped = owner->layout->name.substr(0, 200);
                    break;
                }
            }
            std::string message = e.Message();
            message += " (the stream writes class '" + untyped +
                       "' without member types, as the formatter's TypesWhenNeeded form does, and this reader does "
                       "not know that class's members; write the stream with member types)";
            if (e.Offset()) throw SerializationError(message, *e.Offset());
            throw SerializationError(message);
        }
        return std::move(_stream);
    }

private:
    struct Frame {
        std::uint32_t objectIndex;
        std::uint32_t next;
        std::uint32_t count;
    };
    struct Fixup {
        std::uint32_t objectIndex;
        std::uint32_t slot;
        std::int32_t id;
        std::size_t offset;
        eBinaryType declared;
        ePrimitiveType primitive;  // the item type a PrimitiveArray slot asks for
    };

    std::string RecordContext() const {
        return _currentRecord < 0 ? std::string("in the stream header")
                                  : "in a " + RecordName(static_cast<std::uint8_t>(_currentRecord)) + " record";
    }

    [[noreturn]] void Fail(const std::string& message, std::size_t offset) const {
        throw SerializationError(message, offset);
    }

    void Charge(std::size_t bytes, std::size_t offset) {
        if (bytes > _limits.maxTotalBytes - _charged)
            Fail("Decoded stream would exceed the memory limit of " + std::to_string(_limits.maxTotalBytes) + " bytes",
                 offset);
        _charged += bytes;
    }

    std::int32_t ReadCount(const char* what) {
        const std::size_t at = _reader.Position();
        const std::int32_t count = _reader.ReadInt32();
        if (count < 0) Fail(std::string("Negative ") + what + " " + std::to_string(count), at);
        return count;
    }

    std::string ReadName() {
        const std::size_t at = _reader.Position();
        std::string text = _reader.ReadString();
        Charge(text.size() + sizeof(std::string), at);
        return text;
    }

    void ReadHeader() {
        const std::size_t at = _reader.Position();
        const std::uint8_t code = _reader.ReadByte();
        if (code != 0) Fail("Expected a SerializedStreamHeader record, found " + RecordName(code), at);
        _currentRecord = code;
        _rootId = _reader.ReadInt32();
        _stream.headerId = _reader.ReadInt32();
        const std::size_t versionAt = _reader.Position();
        _stream.majorVersion = _reader.ReadInt32();
        _stream.minorVersion = _reader.ReadInt32();
        if (_stream.majorVersion != 1 || _stream.minorVersion != 0)
            Fail("Unsupported format version " + std::to_string(_stream.majorVersion) + "." +
                     std::to_string(_stream.minorVersion),
                 versionAt);
    }

    void ReadRecords() {
        for (;;) {
            if (_frames.empty()) {
                const std::size_t at = _reader.Position();
                const std::uint8_t code = _reader.ReadByte();
                _currentRecord = code;
                switch (static_cast<eRecordType>(code)) {
                    case eRecordType::MessageEnd: return;
                    case eRecordType::BinaryLibrary: ReadLibrary(); continue;
                    default:
                        if (!IsObjectRecord(code)) RejectRecord(code, at, "at the top level of a stream");
                        ReadObjectRecord(code, at, false);
                        continue;
                }
            }
            Frame& frame = _frames.back();
            if (frame.next == frame.count) {
                _frames.pop_back();
                continue;
            }
            ReadSlot();
        }
    }

    // Records that make an object: classes, strings and arrays.
    static bool IsObjectRecord(std::uint8_t code) {
        switch (static_cast<eRecordType>(code)) {
            case eRecordType::ClassWithId:
            case eRecordType::SystemClassWithMembers:
            case eRecordType::ClassWithMembers:
            case eRecordType::SystemClassWithMembersAndTypes:
            case eRecordType::ClassWithMembersAndTypes:
            case eRecordType::BinaryObjectString:
            case eRecordType::BinaryArray:
            case eRecordType::ArraySinglePrimitive:
            case eRecordType::ArraySingleObject:
            case eRecordType::ArraySingleString: return true;
            default: return false;
        }
    }

    [[noreturn]] void RejectRecord(std::uint8_t code, std::size_t at, const char* where) {
        const auto type = static_cast<eRecordType>(code);
        if (type == eRecordType::MethodCall || type == eRecordType::MethodReturn)
            Fail(RecordName(code) + " records (remote method messages) are not supported", at);
        if (code > 22 || code == 19 || code == 20) Fail("Unknown record type " + std::to_string(code), at);
        Fail("Unexpected " + RecordName(code) + " record " + where, at);
    }

    const MemberType& SlotType(const Frame& frame) const {
        const Object& owner = _stream.objects[frame.objectIndex];
        if (const auto* array = owner.AsArray()) return array->elementType;
        const auto& layout = *owner.AsClass()->layout;
        return layout.hasMemberTypes ? layout.memberTypes[frame.next] : ObjectMemberType();
    }

    std::vector<Value>& Slots(std::uint32_t objectIndex) {
        Object& owner = _stream.objects[objectIndex];
        if (auto* array = owner.AsArray()) return array->items;
        return owner.AsClass()->values;
    }

    // Items of object arrays grow as the stream delivers them, so that a declared length
    // the input does not back (a damaged count) costs nothing until its items come, and
    // a run of nulls at the end of an array costs nothing at all (ArrayObject::Item).
    // Growth past what was reserved is charged: a run of millions of nulls followed by
    // one item is refused by the memory limit instead of taken.
    Value& Slot(std::uint32_t objectIndex, std::uint32_t slot, std::size_t at) {
        std::vector<Value>& slots = Slots(objectIndex);
        if (slot >= slots.size()) {
            const std::size_t before = slots.capacity();
            // Charged before it is taken: growth doubles the capacity at most.
            if (slot >= before)
                Charge((std::max<std::size_t>(std::size_t(slot) + 1, 2 * before) - before) * sizeof(Value), at);
            slots.resize(std::size_t(slot) + 1);
        }
        return slots[slot];
    }

    void ReadSlot() {
        const std::uint32_t ownerIndex = _frames.back().objectIndex;
        const std::uint32_t slot = _frames.back().next;
        // Copied out: reading a nested record may move the objects that hold the declared type.
        const MemberType& type = SlotType(_frames.back());
        const eBinaryType declared = type.binaryType;
        const ePrimitiveType primitive = type.primitiveType;
        if (declared == eBinaryType::Primitive) {
            Slot(ownerIndex, slot, _reader.Position()) = ReadPrimitive(primitive);
            ++_frames.back().next;
            return;
        }
        const std::size_t at = _reader.Position();
        const std::uint8_t code = _reader.ReadByte();
        const int outer = _currentRecord;
        _currentRecord = code;
        switch (static_cast<eRecordType>(code)) {
            case eRecordType::BinaryLibrary:
                ReadLibrary();  // a library may precede any record; the slot is still to come
                break;
            case eRecordType::ObjectNull: ++_frames.back().next; break;
            case eRecordType::ObjectNullMultiple256:
            case eRecordType::ObjectNullMultiple: {
                const std::uint32_t count = code == std::uint8_t(eRecordType::ObjectNullMultiple256)
                                                ? _reader.ReadByte()
                                                : static_cast<std::uint32_t>(ReadCount("null count"));
                Frame& frame = _frames.back();
                if (count == 0 || count > frame.count - frame.next)
                    Fail("Run of " + std::to_string(count) + " nulls does not fit the " +
                             std::to_string(frame.count - frame.next) + " slots left",
                         at);
                frame.next += count;
                break;
            }
            case eRecordType::MemberReference: {
                const std::int32_t id = _reader.ReadInt32();
                if (id <= 0) Fail("Reference to invalid id " + std::to_string(id), at);
                _fixups.push_back({ownerIndex, slot, id, at, declared, primitive});
                ++_frames.back().next;
                break;
            }
            case eRecordType::MemberPrimitiveTyped: {
                if (!TakesBoxedPrimitive(declared))
                    Fail("A primitive value where the declared type needs an object", at);
                const std::size_t typeAt = _reader.Position();
                const std::uint8_t primitive = _reader.ReadByte();
                if (!IsInlinePrimitiveType(primitive))
                    Fail("Invalid primitive type " + std::to_string(primitive), typeAt);
                Slot(ownerIndex, slot, at) = ReadPrimitive(static_cast<ePrimitiveType>(primitive));
                ++_frames.back().next;
                break;
            }
            default: {
                if (!IsObjectRecord(code)) RejectRecord(code, at, "as a member value");
                if (_frames.size() >= _limits.maxDepth)
                    Fail("Records nested deeper than " + std::to_string(_limits.maxDepth), at);
                ++_frames.back().next;  // before ReadObjectRecord may push a frame
                const ObjectRef ref = ReadObjectRecord(code, at, true);
                CheckTarget(declared, primitive, _stream.objects[ref.index], at);
                Slot(ownerIndex, slot, at) = ref;
                break;
            }
        }
        _currentRecord = outer;
    }

    void CheckTarget(eBinaryType declared, ePrimitiveType primitive, const Object& target, std::size_t at) const {
        if (!FitsDeclaredType(declared, primitive, target))
            Fail("Object " + std::to_string(target.id) + " does not match the declared member type", at);
    }

    Value ReadPrimitive(ePrimitiveType type) {
        const std::size_t at = _reader.Position();
        switch (type) {
            case ePrimitiveType::Boolean: {
                const std::uint8_t byte = _reader.ReadByte();
                if (byte > 1) Fail("Boolean byte " + std::to_string(byte) + " is neither 0 nor 1", at);
                return byte == 1;
            }
            case ePrimitiveType::Byte: return _reader.ReadByte();
            case ePrimitiveType::SByte: return _reader.ReadSByte();
            case ePrimitiveType::Char: return _reader.ReadChar();
            case ePrimitiveType::Int16: return _reader.ReadInt16();
            case ePrimitiveType::UInt16: return _reader.ReadUInt16();
            case ePrimitiveType::Int32: return _reader.ReadInt32();
            case ePrimitiveType::UInt32: return _reader.ReadUInt32();
            case ePrimitiveType::Int64: return _reader.ReadInt64();
            case ePrimitiveType::UInt64: return _reader.ReadUInt64();
            case ePrimitiveType::Single: return _reader.ReadSingle();
            case ePrimitiveType::Double: return _reader.ReadDouble();
            case ePrimitiveType::TimeSpan: return TimeSpan{_reader.ReadInt64()};
            case ePrimitiveType::DateTime: return DateTime{_reader.ReadUInt64()};
            case ePrimitiveType::Decimal: {
                const std::string text = _reader.ReadString();
                auto value = Decimal::TryParse(text);
                if (!value) Fail("'" + text.substr(0, 64) + "' is not a decimal number", at);
                return *value;
            }
            case ePrimitiveType::Null:
            case ePrimitiveType::String: break;
        }
        Fail("Primitive type " + std::string(PrimitiveTypeName(type)) + " has no inline value", at);
    }

    void ReadLibrary() {
        const std::size_t at = _reader.Position();
        const std::int32_t id = _reader.ReadInt32();
        std::string name = ReadName();
        if (!_libraryIds.insert(id).second) Fail("Duplicate library id " + std::to_string(id), at);
        _stream.libraries.push_back({id, std::move(name)});
    }

    void CheckLibrary(std::int32_t id, std::size_t at) const {
        if (!_libraryIds.contains(id)) Fail("Library id " + std::to_string(id) + " is not declared", at);
    }

    MemberType ReadAdditionalInfo(eBinaryType binaryType) {
        MemberType type = MemberType::Of(binaryType);
        const std::size_t at = _reader.Position();
        switch (binaryType) {
            case eBinaryType::Primitive:
            case eBinaryType::PrimitiveArray: {
                const std::uint8_t code = _reader.ReadByte();
                if (!IsInlinePrimitiveType(code))
                    Fail("Invalid primitive type " + std::to_string(code), at);
                type.primitiveType = static_cast<ePrimitiveType>(code);
                break;
            }
            case eBinaryType::SystemClass: type.className = ReadName(); break;
            case eBinaryType::Class: {
                type.className = ReadName();
                const std::size_t libraryAt = _reader.Position();
                type.libraryId = _reader.ReadInt32();
                CheckLibrary(type.libraryId, libraryAt);
                break;
            }
            default: break;
        }
        return type;
    }

    eBinaryType ReadBinaryType() {
        const std::size_t at = _reader.Position();
        const std::uint8_t code = _reader.ReadByte();
        if (code > 7) Fail("Invalid binary type " + std::to_string(code), at);
        return static_cast<eBinaryType>(code);
    }

    ObjectRef AddObject(std::int32_t id, bool nested, std::size_t at, decltype(Object::body)&& body) {
        if (_stream.objects.size() >= _limits.maxObjects)
            Fail("More than " + std::to_string(_limits.maxObjects) + " objects", at);
        Charge(sizeof(Object), at);
        const auto index = static_cast<std::uint32_t>(_stream.objects.size());
        if (id > 0 && !_ids.Add(id, index)) Fail("Duplicate object id " + std::to_string(id), at);
        _stream.objects.push_back(Object{id, nested, std::move(body)});
        return ObjectRef{index};
    }

    void PushFrame(ObjectRef ref, std::size_t count) {
        if (count > 0) _frames.push_back({ref.index, 0, static_cast<std::uint32_t>(count)});
    }

    ObjectRef ReadObjectRecord(std::uint8_t code, std::size_t at, bool asMember) {
        const auto type = static_cast<eRecordType>(code);
        switch (type) {
            case eRecordType::BinaryObjectString: {
                const std::int32_t id = _reader.ReadInt32();
                if (id <= 0) Fail("String record with invalid id " + std::to_string(id), at);
                std::string text = ReadName();
                return AddObject(id, false, at, StringObject{std::move(text)});
            }
            case eRecordType::ClassWithId: {
                const std::int32_t id = _reader.ReadInt32();
                const std::size_t metadataAt = _reader.Position();
                const std::int32_t metadataId = _reader.ReadInt32();
                auto it = _layouts.find(metadataId);
                if (it == _layouts.end())
                    Fail("ClassWithId refers to metadata id " + std::to_string(metadataId) + " that no class record defined",
                         metadataAt);
                return AddClass(id, asMember, at, it->second);
            }
            case eRecordType::SystemClassWithMembers:
            case eRecordType::ClassWithMembers:
            case eRecordType::SystemClassWithMembersAndTypes:
            case eRecordType::ClassWithMembersAndTypes: {
                const std::int32_t id = _reader.ReadInt32();
                auto layout = std::make_shared<ClassLayout>();
                layout->name = ReadName();
                const std::size_t countAt = _reader.Position();
                const std::int32_t count = ReadCount("member count");
                if (static_cast<std::size_t>(count) > _reader.Remaining())
                    Fail("Member count " + std::to_string(count) + " exceeds the bytes left", countAt);
                Charge(std::size_t(count) * (sizeof(std::string) + sizeof(MemberType) + sizeof(Value)), countAt);
                layout->memberNames.reserve(count);
                for (std::int32_t i = 0; i < count; ++i) layout->memberNames.push_back(ReadName());
                layout->hasMemberTypes = type == eRecordType::SystemClassWithMembersAndTypes ||
                                         type == eRecordType::ClassWithMembersAndTypes;
                if (layout->hasMemberTypes) {
                    std::vector<eBinaryType> binaryTypes(count);
                    for (auto& binaryType : binaryTypes) binaryType = ReadBinaryType();
                    layout->memberTypes.reserve(count);
                    for (auto binaryType : binaryTypes) layout->memberTypes.push_back(ReadAdditionalInfo(binaryType));
                }
                if (type == eRecordType::ClassWithMembers || type == eRecordType::ClassWithMembersAndTypes) {
                    const std::size_t libraryAt = _reader.Position();
                    layout->libraryId = _reader.ReadInt32();
                    CheckLibrary(*layout->libraryId, libraryAt);
                }
                if (!layout->hasMemberTypes) TakeMemberTypes(*layout, countAt);
                std::shared_ptr<const ClassLayout> shared = std::move(layout);
                _layouts[id] = shared;
                return AddClass(id, asMember, at, std::move(shared));
            }
            case eRecordType::ArraySinglePrimitive:
            case eRecordType::ArraySingleObject:
            case eRecordType::ArraySingleString: {
                const std::int32_t id = _reader.ReadInt32();
                const std::size_t lengthAt = _reader.Position();
                const std::int32_t length = ReadCount("array length");
                ArrayObject array;
                array.record = type;
                array.lengths = {length};
                if (type == eRecordType::ArraySinglePrimitive) {
                    array.elementType = ReadAdditionalInfo(eBinaryType::Primitive);
                } else {
                    array.elementType =
                        MemberType::Of(type == eRecordType::ArraySingleObject ? eBinaryType::Object : eBinaryType::String);
                }
                return AddArray(id, at, lengthAt, std::move(array), std::size_t(length));
            }
            case eRecordType::BinaryArray: {
                const std::int32_t id = _reader.ReadInt32();
                const std::size_t kindAt = _reader.Position();
                const std::uint8_t kind = _reader.ReadByte();
                if (kind > 5) Fail("Invalid array kind " + std::to_string(kind), kindAt);
                ArrayObject array;
                array.arrayType = static_cast<eBinaryArrayType>(kind);
                const std::size_t rankAt = _reader.Position();
                const std::int32_t rank = ReadCount("array rank");
                const bool rectangular = array.arrayType == eBinaryArrayType::Rectangular ||
                                         array.arrayType == eBinaryArrayType::RectangularOffset;
                if (rank == 0 || rank > 32 || (!rectangular && rank != 1))
                    Fail("Invalid rank " + std::to_string(rank) + " for this array kind", rankAt);
                std::size_t total = 1;
                const std::size_t lengthsAt = _reader.Position();
                for (std::int32_t i = 0; i < rank; ++i) {
                    const std::int32_t length = ReadCount("array length");
                    array.lengths.push_back(length);
                    if (length != 0 && total > std::size_t(0x7FFFFFFF) / std::size_t(length))
                        Fail("Array of more than 2^31 items", lengthsAt);
                    total *= std::size_t(length);
                }
                if (array.arrayType == eBinaryArrayType::SingleOffset ||
                    array.arrayType == eBinaryArrayType::JaggedOffset ||
                    array.arrayType == eBinaryArrayType::RectangularOffset) {
                    for (std::int32_t i = 0; i < rank; ++i) array.lowerBounds.push_back(_reader.ReadInt32());
                }
                const eBinaryType elementBinaryType = ReadBinaryType();
                array.elementType = ReadAdditionalInfo(elementBinaryType);
                return AddArray(id, at, lengthsAt, std::move(array), total);
            }
            default: break;
        }
        RejectRecord(code, at, "here");
    }

    // A layout written without member types gets them from the resolver when it knows
    // the class; otherwise its members are read as records (see Run for the failure).
    void TakeMemberTypes(ClassLayout& layout, std::size_t at) {
        std::optional<std::vector<MemberType>> types;
        if (_resolver != nullptr && *_resolver) types = (*_resolver)(layout);
        if (!types) {
            if (_untypedClass.empty()) _untypedClass = layout.name.substr(0, 200);
            return;
        }
        if (types->size() != layout.memberNames.size())
            Fail("The member types given for class '" + layout.name.substr(0, 200) + "' do not match its " +
                     std::to_string(layout.memberNames.size()) + " members",
                 at);
        layout.memberTypes = std::move(*types);
        layout.hasMemberTypes = true;
    }

    ObjectRef AddClass(std::int32_t id, bool asMember, std::size_t at, std::shared_ptr<const ClassLayout> layout) {
        const std::size_t count = layout->memberNames.size();
        Charge(count * sizeof(Value), at);
        ClassObject object;
        object.layout = std::move(layout);
        object.values.resize(count);
        // The platform writes value-type members in place with negative ids.
        const ObjectRef ref = AddObject(id, asMember && id <= 0, at, std::move(object));
        PushFrame(ref, count);
        return ref;
    }

    ObjectRef AddArray(std::int32_t id, std::size_t at, std::size_t lengthAt, ArrayObject&& array, std::size_t count) {
        if (id <= 0) Fail("Array record with invalid id " + std::to_string(id), at);
        const bool raw = array.elementType.binaryType == eBinaryType::Primitive;
        if (raw) {
            // Every raw item takes at least one byte, most a fixed size.
            const std::size_t size = std::max<std::size_t>(1, PrimitiveSize(array.elementType.primitiveType));
            if (count > _reader.Remaining() / size)
                Fail("Array of " + std::to_string(count) + " items exceeds the bytes left", lengthAt);
        }
        // Raw items are all made now; other items as they come (see Slot).
        const std::size_t made = raw ? count : std::min<std::size_t>({count, _reader.Remaining(), 1024});
        Charge(made * sizeof(Value), lengthAt);
        if (raw) array.items.resize(count);
        else array.items.reserve(made);
        const ObjectRef ref = AddObject(id, false, at, std::move(array));
        if (raw) {
            auto& stored = *_stream.objects[ref.index].AsArray();
            const ePrimitiveType type = stored.elementType.primitiveType;
            if (type == ePrimitiveType::Char) {
                ReadChars(stored.items);
            } else {
                for (auto& item : stored.items) item = ReadPrimitive(type);
            }
        } else {
            PushFrame(ref, count);
        }
        return ref;
    }

    // A character array is written as one UTF-8 text, where a surrogate pair is one
    // 4-byte sequence that gives two items.
    void ReadChars(std::vector<Value>& items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::size_t at = _reader.Position();
            const char32_t value = _reader.ReadCodePoint();
            if (value <= 0xFFFF) {
                items[i] = static_cast<char16_t>(value);
                continue;
            }
            if (i + 1 == items.size()) Fail("A surrogate pair overruns the character array", at);
            items[i] = static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
            items[++i] = static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF));
        }
    }

    void ResolveReferences() {
        for (const Fixup& fixup : _fixups) {
            const auto index = _ids.Find(fixup.id);
            if (!index)
                Fail("Reference to object id " + std::to_string(fixup.id) + " that the stream never defines", fixup.offset);
            CheckTarget(fixup.declared, fixup.primitive, _stream.objects[*index], fixup.offset);
            Slot(fixup.objectIndex, fixup.slot, fixup.offset) = ObjectRef{*index};
        }
        const auto root = _ids.Find(_rootId);
        if (!root) Fail("Root object id " + std::to_string(_rootId) + " is never defined", 1);
        _stream.root = ObjectRef{*root};
    }

    KBinaryReader _reader;
    DecodeLimits _limits;
    const MemberTypeResolver* _resolver;
    // The first class written without member types that the resolver did not know.
    std::string _untypedClass;
    Stream _stream;
    std::int32_t _rootId = 0;
    std::size_t _charged = 0;
    // The code of the record being read, for error messages; -1 before the header.
    int _currentRecord = -1;
    std::vector<Frame> _frames;
    std::vector<Fixup> _fixups;
    ObjectIdTable _ids;
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassLayout>> _layouts;
    std::unordered_set<std::int32_t> _libraryIds;
};

}  // namespace

Stream Decode(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
    return Decoder(bytes, limits, nullptr).Run();
}

Stream Decode(std::span<const std::uint8_t> bytes, const DecodeLimits& limits, const MemberTypeResolver& resolver) {
    return Decoder(bytes, limits, &resolver).Run();
}

}  // namespace Kvo::Nrbf
