// The record model of a .NET Remoting Binary Format stream: a graph of class
// instances, arrays and strings addressed by index, with the type information
// the format carries. Kvo::Nrbf::Decode builds one; Kvo::Nrbf::Encode writes one
// back the way the platform's BinaryFormatter writes the same graph.
#pragma once

#include "framework/data/serialization/Decimal.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Kvo::Nrbf {

enum class eRecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class eBinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class ePrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class eBinaryArrayType : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// A duration in 100 ns ticks.
struct TimeSpan {
    std::int64_t ticks = 0;
    friend bool operator==(const TimeSpan&, const TimeSpan&) = default;
};

// The platform's 64-bit date word: ticks since 0001-01-01 in the low 62 bits and
// the kind (0 unspecified, 1 UTC, 2 local) in the top two, kept as written.
struct DateTime {
    std::uint64_t data = 0;
    std::int64_t Ticks() const { return static_cast<std::int64_t>(data & 0x3FFFFFFFFFFFFFFFull); }
    int Kind() const { return static_cast<int>(data >> 62); }
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// A member or item that is an object of the stream: an index into Stream::objects.
struct ObjectRef {
    std::uint32_t index = 0;
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

// A member or array item: null, a primitive (the C++ type names the primitive
// type exactly), or an object of the stream.
using Value = std::variant<std::monostate, bool, std::uint8_t, char16_t, Decimal, double, std::int16_t,
                           std::int32_t, std::int64_t, std::int8_t, float, TimeSpan, DateTime, std::uint16_t,
                           std::uint32_t, std::uint64_t, ObjectRef>;

// The primitive type of a primitive value; nullopt for null and object references.
std::optional<ePrimitiveType> PrimitiveTypeOf(const Value& value);
std::string_view PrimitiveTypeName(ePrimitiveType type);
// The fixed byte size of a primitive type; 0 for Char, Decimal and String (variable) and Null.
std::size_t PrimitiveSize(ePrimitiveType type);
bool IsValidPrimitiveType(std::uint8_t code);

// The declared type of a member or of an array's items, as the format spells it.
struct MemberType {
    eBinaryType binaryType = eBinaryType::Object;
    // For Primitive and PrimitiveArray.
    ePrimitiveType primitiveType = ePrimitiveType::Int32;
    // For SystemClass and Class: the full type name.
    std::string className;
    // For Class: the library that defines the type.
    std::int32_t libraryId = 0;

    static MemberType Primitive(ePrimitiveType type) { return {eBinaryType::Primitive, type, {}, 0}; }
    static MemberType PrimitiveArray(ePrimitiveType type) { return {eBinaryType::PrimitiveArray, type, {}, 0}; }
    static MemberType Of(eBinaryType type) { return {type, ePrimitiveType::Int32, {}, 0}; }
    static MemberType SystemClass(std::string name) { return {eBinaryType::SystemClass, ePrimitiveType::Int32, std::move(name), 0}; }
    static MemberType Class(std::string name, std::int32_t library) {
        return {eBinaryType::Class, ePrimitiveType::Int32, std::move(name), library};
    }
    friend bool operator==(const MemberType&, const MemberType&) = default;
};

// What a class record declares: shared by every instance written with the same metadata.
struct ClassLayout {
    std::string name;  // full type name, e.g. "System.Collections.Generic.List`1[[System.Int32, mscorlib, ...]]"
    // The defining library; none for the platform's core library (a "system" class).
    std::optional<std::int32_t> libraryId;
    // Member names as the platform spells them: "Base+field" for a field declared in a base class.
    std::vector<std::string> memberNames;
    // One per member; empty in a layout without type information (the ClassWithMembers
    // forms), whose members are then each a full record.
    std::vector<MemberType> memberTypes;
    bool hasMemberTypes = true;

    friend bool operator==(const ClassLayout&, const ClassLayout&) = default;
};

struct ClassObject {
    std::shared_ptr<const ClassLayout> layout;
    std::vector<Value> values;  // one per member, in layout order
};

struct ArrayObject {
    // The record that carried it. The three single-dimension forms are the platform's
    // choice for zero-based one-dimension arrays of primitives, objects and strings.
    eRecordType record = eRecordType::BinaryArray;
    eBinaryArrayType arrayType = eBinaryArrayType::Single;
    std::vector<std::int32_t> lengths;      // one per dimension
    std::vector<std::int32_t> lowerBounds;  // empty, or one per dimension for the Offset forms
    MemberType elementType;
    // Row-major. May end before Count(): the items past its end are null. A run of nulls
    // at the end of an array (the spare capacity of a list, or a hostile run of millions)
    // then takes no memory; the decoder makes a slot only for items up to the last one
    // that is not null.
    std::vector<Value> items;

    // The number of items the lengths declare.
    std::size_t Count() const;
    // Item `index` (below Count()): null past the end of `items`.
    const Value& Item(std::size_t index) const {
        static const Value null;
        return index < items.size() ? items[index] : null;
    }
};

struct StringObject {
    std::string text;  // UTF-8
};

struct Object {
    // The id of the record that carried it. Inline value-type records have negative ids.
    std::int32_t id = 0;
    // Written in place where it is used instead of by reference: what the platform does
    // for value-type members and items (their records carry negative ids).
    bool nested = false;
    std::variant<ClassObject, ArrayObject, StringObject> body;

    ClassObject* AsClass() { return std::get_if<ClassObject>(&body); }
    const ClassObject* AsClass() const { return std::get_if<ClassObject>(&body); }
    ArrayObject* AsArray() { return std::get_if<ArrayObject>(&body); }
    const ArrayObject* AsArray() const { return std::get_if<ArrayObject>(&body); }
    StringObject* AsString() { return std::get_if<StringObject>(&body); }
    const StringObject* AsString() const { return std::get_if<StringObject>(&body); }
};

// Whether the object may stand where a member or item of the declared type is: a
// string for String, an array of the matching items for the array types, any object
// for Object and the class types. Primitive slots hold no object; callers check those.
bool FitsDeclaredType(eBinaryType declared, ePrimitiveType primitive, const Object& target);

struct Library {
    std::int32_t id = 0;
    std::string name;  // e.g. "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"
};

struct Stream {
    std::int32_t headerId = -1;
    std::int32_t majorVersion = 1;
    std::int32_t minorVersion = 0;
    std::vector<Library> libraries;  // in order of declaration
    std::vector<Object> objects;     // in record order
    ObjectRef root;

    const Library* FindLibrary(std::int32_t id) const;
    Object& At(ObjectRef ref) { return objects.at(ref.index); }
    const Object& At(ObjectRef ref) const { return objects.at(ref.index); }
    const Object& Root() const { return At(root); }

    // Building helpers for code that makes a graph (a binder, tests).
    ObjectRef Add(Object object);
    ObjectRef AddString(std::string text);
    std::int32_t AddLibrary(std::string name);
};

}  // namespace Kvo::Nrbf
