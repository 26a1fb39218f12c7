// The binder between the records of a .NET Remoting Binary Format stream and
// reflected C++ objects: it turns an object graph into a Stream the way the
// platform's BinaryFormatter lays out the same .NET graph, and builds C++ objects
// back from a Stream, making only classes that the registry knows.
//
// How C++ types map to .NET ones:
// - classes carry their registered full name; their library is the class attribute
//   "Library" (Binder::LibraryAttribute), else Binder::DefaultLibrary;
// - a class registered with ClassAttr("ValueType") is a .NET struct: written in place,
//   never shared; the surrogate types of the selector are structs too;
// - members: the class's own fields, then the public fields (and fields marked with the
//   attribute "Protected") of its bases, nearest base first; then for each base, nearest
//   first, its non-public fields named "Base+field" (Base is the simple class name). A
//   protected field therefore appears twice, as the platform writes it;
// - enumerations are structs with one member "value__" of the underlying type;
// - std::vector<T> is System.Collections.Generic.List`1 (_items, _size, _version); a
//   class that wants T[] declares the field as Kvo::KDataInfoArray<T> (an Array-kind type);
// - std::unordered_map and std::map are System.Collections.Generic.Dictionary`2 (Version,
//   Comparer, HashSize, KeyValuePairs), the shape a Dictionary built by adding its entries
//   one by one has;
// - std::shared_ptr<T> fields are object references: the same object reached twice is
//   written once, and cycles are kept. A class held by value is written as an object of
//   its own (what a .NET reference field holds), but is never shared.
// Reading matches members by name, ignores members the class does not have and fails on
// members it has that the stream lacks.
#pragma once

#include "engine/reflect/Reflect.h"
#include "framework/base/InvalidCastError.h"
#include "framework/data/nrbf/Decoder.h"
#include "framework/data/nrbf/Stream.h"
#include "framework/data/serialization/KSerializationSurrogates.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Kvo::Nrbf {

// The root of a graph that was read: its type and the object, owned.
struct BoundObject {
    const Engine::TypeInfo* type = nullptr;
    std::shared_ptr<void> object;

    explicit operator bool() const { return object != nullptr; }
    // The object as T (its own type or a registered base); null for none, InvalidCastError
    // for an object of another class.
    template <class T>
    std::shared_ptr<T> As() const {
        if (!object) return nullptr;
        void* adjusted = type->UpcastTo(object.get(), Engine::TypeOf<T>());
        if (adjusted == nullptr && type == &Engine::TypeOf<T>()) adjusted = object.get();
        if (adjusted == nullptr) ThrowCast(Engine::TypeOf<T>());
        return std::shared_ptr<T>(object, static_cast<T*>(adjusted));
    }

private:
    [[noreturn]] void ThrowCast(const Engine::TypeInfo& wanted) const;
};

// One serialized member of a class: the name the stream uses and the field it holds.
struct SerializedField {
    std::string name;
    const Engine::FieldInfo* field = nullptr;
    // The class the field info belongs to: the object is seen as this class to reach it.
    const Engine::TypeInfo* owner = nullptr;
};

class Binder {
public:
    static constexpr std::string_view LibraryAttribute = "Library";
    static constexpr std::string_view ValueTypeAttribute = "ValueType";
    static constexpr std::string_view ProtectedAttribute = "Protected";
    static constexpr std::string_view DefaultLibrary =
        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    static constexpr std::string_view CoreLibrary =
        "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

    // Deepest nesting of values held in place (lists in records in lists ...) that a read
    // follows; shared objects are read without recursion and are not counted.
    static constexpr std::size_t MaxNesting = 200;

    Binder() = default;
    explicit Binder(std::shared_ptr<const KSurrogateSelector> selector) : _selector(std::move(selector)) {}

    void SetSurrogateSelector(std::shared_ptr<const KSurrogateSelector> selector) { _selector = std::move(selector); }
    const KSurrogateSelector* SurrogateSelector() const { return _selector.get(); }
    void SetDecodeLimits(const DecodeLimits& limits) { _limits = limits; }

    // SerializationError for a type that has no binary form (handles, raw pointers, a
    // class nobody registered).
    Stream ToStream(const Engine::TypeInfo& type, const void* graph) const;
    std::vector<std::uint8_t> Serialize(const Engine::TypeInfo& type, const void* graph) const;
    template <class T>
    std::vector<std::uint8_t> Serialize(const T& graph) const {
        const Engine::ObjectView view = Engine::TypeRegistry::Resolve(&graph);
        return Serialize(*view.type, view.address);
    }

    // The root object of the stream, of the registered class the stream names (or a
    // primitive or string root). SerializationError for anything malformed or unknown.
    // With `expected`, a root of exactly that .NET name is read as that type (lists and
    // maps have no registered name), and a root of a registered class that is not an
    // `expected` fails with InvalidCastError.
    BoundObject FromStream(const Stream& stream, const Engine::TypeInfo* expected = nullptr) const;
    BoundObject Deserialize(std::span<const std::uint8_t> bytes, const Engine::TypeInfo* expected = nullptr) const;

    // The .NET full name of a type ("System.Collections.Generic.List`1[[System.Int32, mscorlib, ...]]").
    static std::string TypeName(const Engine::TypeInfo& type);
    // The library (assembly) that defines the type.
    static std::string LibraryName(const Engine::TypeInfo& type);
    // The members a class is written with, in the platform's order.
    static std::vector<SerializedField> SerializedFields(const Engine::TypeInfo& type);
    // A class held in place (a struct) rather than by reference.
    bool IsValueType(const Engine::TypeInfo& type) const;
    // The member types of a class record written without them (see MemberTypeResolver),
    // from the registered class of that name, its enumeration or its surrogate, or the
    // platform's List`1 and KeyValuePair`2; nullopt for a class this program does not know.
    // Deserialize reads with it; so can any decoder of such streams.
    std::optional<std::vector<MemberType>> MemberTypesOf(const ClassLayout& layout) const;

private:
    // `memory`: the allowance for the elements made for nulls the decoder did not store.
    BoundObject Read(const Stream& stream, const Engine::TypeInfo* expected, std::size_t memory) const;

    std::shared_ptr<const KSurrogateSelector> _selector;
    DecodeLimits _limits;
};

}  // namespace Kvo::Nrbf
