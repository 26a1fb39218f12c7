// The description of one reflected C++ type: its kind and .NET-style name, how to
// construct, copy and destroy it, and what the kind adds (class members and base,
// enumeration members, container and handle operations). One instance per type,
// reached through TypeOf<T>() or TypeRegistry; immutable once main has started.
#pragma once

#include "engine/reflect/Attributes.h"
#include "engine/reflect/MemberInfo.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine {

class Object;  // base of nodes and components, defined by the scene layer
class TypeInfo;
class TypeSetup;
template<class T>
class ClassBuilder;
template<class E>
class EnumBuilder;

template<class T>
const TypeInfo& TypeOf();

enum class eTypeKind {
    Void,
    Bool,
    Char16,
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Float,
    Double,
    Decimal,    // no C++ type maps here yet; a decimal type describes itself with this kind
    String,     // std::string, UTF-8
    Enum,
    Class,      // records and polymorphic classes
    List,       // std::vector
    Array,      // a fixed-per-value sequence type that describes itself with list operations
    Map,        // std::map, std::unordered_map
    Pointer,    // a raw pointer to a class, for method arguments; never kept in a field
    Shared,     // std::shared_ptr to a class object
    ObjectRef,  // a weak handle to a node or component
    Asset,      // a shared handle to a loaded asset
};

struct EnumMember {
    std::string name;
    std::int64_t value = 0;  // unsigned 64-bit members keep their bit pattern
};

// Operations of List and Array kinds; `list` points at a value of the list type.
struct ListOps {
    std::size_t (*size)(const void* list) = nullptr;
    void (*clear)(void* list) = nullptr;
    void (*resize)(void* list, std::size_t count) = nullptr;
    // Address of one element; null for packed lists (std::vector<bool>): use read and write.
    void* (*element)(void* list, std::size_t index) = nullptr;
    // Copy element `index` into / from an object of the element type.
    void (*read)(const void* list, std::size_t index, void* out) = nullptr;
    void (*write)(void* list, std::size_t index, const void* in) = nullptr;
    void (*pushDefault)(void* list) = nullptr;
};

// Operations of the Map kind; keys and values are objects of Key() and Mapped().
struct MapOps {
    std::size_t (*size)(const void* map) = nullptr;
    void (*clear)(void* map) = nullptr;
    // The value under the key, or null.
    void* (*find)(void* map, const void* key) = nullptr;
    // The value under the key, made by default when missing; `inserted` tells which.
    void* (*insert)(void* map, const void* key, bool& inserted) = nullptr;
    // Visits every entry in the map's own order; the callback must not change the map.
    void (*forEach)(void* map, const std::function<void(const void* key, void* value)>& visit) = nullptr;
};

// Operations of the ObjectRef kind; the target is an object of Target() or derived.
struct ObjectRefOps {
    Object* (*get)(const void* handle) = nullptr;
    // False (handle unchanged) when the object is not of the handle's target type.
    bool (*set)(void* handle, Object* target) = nullptr;
    // The target's run-wide instance id, or 0 when it is none or destroyed (ids start at 1).
    std::uint64_t (*id)(const void* handle) = nullptr;
};

// Operations of Shared and Asset kinds. The pointer returned by get points at an
// object of Target(); set takes a pointer to an object of `objectType` and returns
// false (handle unchanged) unless that type is Target() or derived from it.
struct SharedOps {
    std::shared_ptr<void> (*get)(const void* handle) = nullptr;
    bool (*set)(void* handle, std::shared_ptr<void> object, const TypeInfo& objectType) = nullptr;
};

namespace Detail {
template<class T>
struct TypeTag {};

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};
template<class V>
using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;
}  // namespace Detail

class TypeInfo {
public:
    // Made only by TypeOf<T>() (the tag names the C++ type).
    template<class T>
    explicit TypeInfo(Detail::TypeTag<T>);
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    // Dotted full name ("Kvo.Tamarisk.TamStageObject", "System.Int32"); for a class nobody
    // registered, the compiler's name of the C++ type.
    std::string_view FullName() const;
    // The part after the namespace ("TamStageObject").
    std::string_view Name() const;
    eTypeKind Kind() const { return _kind; }
    // True for types registered by name (classes, enumerations, primitives, math types).
    bool IsRegistered() const { return _registered; }
    std::size_t Size() const { return _size; }
    std::size_t Alignment() const { return _alignment; }
    std::type_index TypeIndex() const { return _typeIndex; }
    // Bool, Char16, the integers and the floating-point kinds.
    bool IsArithmetic() const;

    // Construction in place. ReflectionError when the type lacks the operation.
    bool CanDefaultConstruct() const { return _defaultConstruct != nullptr; }
    bool CanCopy() const { return _copyConstruct != nullptr; }
    void DefaultConstruct(void* memory) const;
    void CopyConstruct(void* memory, const void* source) const;
    void MoveConstruct(void* memory, void* source) const;
    void CopyAssign(void* target, const void* source) const;
    void Destruct(void* object) const;

    // Classes ------------------------------------------------------------------------
    const TypeInfo* Base() const { return _base; }
    bool IsAbstract() const { return _abstract; }
    bool IsPolymorphic() const { return _polymorphic; }
    // This type, or derived from `other` through the registered base chain.
    bool IsA(const TypeInfo& other) const;
    // The same object seen as `ancestor`; null when `object` is null or `ancestor` is not
    // this type or one of its registered bases.
    void* UpcastTo(void* object, const TypeInfo& ancestor) const;
    // A new default-constructed object on the heap, released with Delete.
    bool CanCreate() const { return _new != nullptr; }
    void* New() const;
    void Delete(void* object) const;
    // A new object owned through a registered base (or this type itself), pointer adjusted.
    // B must have a virtual destructor unless it is this type.
    template<class B>
    std::unique_ptr<B> CreateAs() const;
    const Attributes& Attrs() const { return _attributes; }

    // Members, base class members first in declaration order; Own* gives those this class
    // declares. A member re-declared here (same name, for methods same parameter types)
    // hides the base's. Built when first asked after start-up.
    std::span<const FieldInfo> Fields() const;
    std::span<const FieldInfo> OwnFields() const;
    const FieldInfo* FindField(std::string_view name) const;
    std::span<const PropertyInfo> Properties() const;
    std::span<const PropertyInfo> OwnProperties() const;
    const PropertyInfo* FindProperty(std::string_view name) const;
    std::span<const MethodInfo> Methods() const;
    std::span<const MethodInfo> OwnMethods() const;
    // Every overload of that name, the most derived first; empty when none.
    std::span<const MethodInfo* const> FindMethods(std::string_view name) const;

    // Enumerations -------------------------------------------------------------------
    const TypeInfo& Underlying() const;
    std::span<const EnumMember> EnumMembers() const { return _enumMembers; }
    // The first member with that value.
    std::optional<std::string_view> EnumName(std::int64_t value) const;
    // The member with exactly that name (letter case counts).
    std::optional<std::int64_t> EnumValue(std::string_view name) const;
    std::int64_t ReadEnum(const void* object) const;
    void WriteEnum(void* object, std::int64_t value) const;

    // Containers and handles ---------------------------------------------------------
    const TypeInfo& Element() const;  // List, Array
    const TypeInfo& Key() const;      // Map
    const TypeInfo& Mapped() const;   // Map
    const TypeInfo& Target() const;   // Pointer, Shared, ObjectRef, Asset
    const ListOps& List() const;
    const MapOps& Map() const;
    const ObjectRefOps& ObjectRef() const;
    const SharedOps& Shared() const;  // Shared, Asset

private:
    friend class TypeSetup;
    friend class TypeRegistry;
    friend class Value;
    template<class>
    friend class ClassBuilder;
    template<class>
    friend class EnumBuilder;

    void Finalize() const;
    void EnsureFinalized() const { std::call_once(_finalizeOnce, [this] { Finalize(); }); }
    const TypeInfo& Require(const TypeInfo* part, const char* what) const;
    void SetName(std::string fullName);
    void AddEnumMember(std::string name, std::int64_t value);

    eTypeKind _kind = eTypeKind::Void;
    bool _registered = false;
    bool _abstract = false;
    bool _polymorphic = false;
    bool _storeInline = false;  // small enough for a Value's inline buffer
    std::size_t _size = 0;
    std::size_t _alignment = 1;
    std::type_index _typeIndex;
    std::string _fullName;
    std::string_view _name;
    const char* _cxxName = "";
    // Composite names (List`1 of an element registered later) are made when first asked.
    std::string (*_composeName)() = nullptr;
    mutable std::once_flag _nameOnce;
    mutable std::string _composedName;
    mutable std::string_view _composedSimpleName;

    void (*_defaultConstruct)(void*) = nullptr;
    void (*_copyConstruct)(void*, const void*) = nullptr;
    void (*_moveConstruct)(void*, void*) = nullptr;
    void (*_copyAssign)(void*, const void*) = nullptr;
    void (*_destruct)(void*) = nullptr;
    void* (*_new)() = nullptr;
    void* (*_newCopy)(const void*) = nullptr;
    void (*_delete)(void*) = nullptr;

    const TypeInfo* _base = nullptr;
    void* (*_toBase)(void*) = nullptr;
    Attributes _attributes;
    // Own members while registering; after Finalize the inherited ones come first and the
    // own ones are the last _own*Count entries.
    mutable std::vector<FieldInfo> _fields;
    mutable std::vector<PropertyInfo> _properties;
    mutable std::vector<MethodInfo> _methods;
    mutable std::size_t _ownFieldCount = 0, _ownPropertyCount = 0, _ownMethodCount = 0;
    mutable Detail::NameMap<const FieldInfo*> _fieldByName;
    mutable Detail::NameMap<const PropertyInfo*> _propertyByName;
    mutable Detail::NameMap<std::vector<const MethodInfo*>> _methodsByName;
    mutable std::once_flag _finalizeOnce;

    const TypeInfo* _underlying = nullptr;
    std::vector<EnumMember> _enumMembers;
    Detail::NameMap<std::int64_t> _enumByName;

    const TypeInfo* _element = nullptr;  // list element, map key, handle target
    const TypeInfo* _mapped = nullptr;
    ListOps _listOps;
    MapOps _mapOps;
    ObjectRefOps _objectRefOps;
    SharedOps _sharedOps;
};

}  // namespace Engine
