// TypeOf<T>() and the describers that tell the registry what kind of type T is.
//
// Extension point: a type the registry does not know (a handle, a decimal) gets a
// specialisation of TypeDescriber whose Describe fills a TypeSetup, e.g.
//
//     template<class T> struct Engine::TypeDescriber<Ref<T>> {
//         static void Describe(Engine::TypeSetup& setup) {
//             setup.ObjectRef(Engine::TypeOf<T>(), {&GetTarget, &SetTarget})
//                  .ComposedName([] { return "Engine.Ref`1[[" + std::string(Engine::TypeOf<T>().FullName()) + "]]"; });
//         }
//     };
//
// The specialisation must be visible wherever TypeOf of that type is used (put it
// in the type's header). Construction, copying and destruction are filled in from
// the C++ type before Describe runs.
#pragma once

#include "engine/reflect/ReflectionError.h"
#include "engine/reflect/TypeInfo.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Engine {

// What a describer may set on the type it describes.
class TypeSetup {
public:
    explicit TypeSetup(TypeInfo& info) : _info(info) {}

    TypeSetup& Kind(eTypeKind kind) {
        _info._kind = kind;
        return *this;
    }
    // A fixed name ("System.Int32"); the simple name is the part after the last dot.
    TypeSetup& Name(std::string fullName) {
        _info.SetName(std::move(fullName));
        return *this;
    }
    // A name made from other types' names, made when first asked (after start-up).
    TypeSetup& ComposedName(std::string (*compose)()) {
        _info._composeName = compose;
        return *this;
    }
    TypeSetup& Enum(const TypeInfo& underlying) {
        _info._kind = eTypeKind::Enum;
        _info._underlying = &underlying;
        return *this;
    }
    TypeSetup& Sequence(eTypeKind kind, const TypeInfo& element, ListOps ops) {
        _info._kind = kind;
        _info._element = &element;
        _info._listOps = ops;
        return *this;
    }
    TypeSetup& Map(const TypeInfo& key, const TypeInfo& mapped, MapOps ops) {
        _info._kind = eTypeKind::Map;
        _info._element = &key;
        _info._mapped = &mapped;
        _info._mapOps = ops;
        return *this;
    }
    TypeSetup& Pointer(const TypeInfo& target) {
        _info._kind = eTypeKind::Pointer;
        _info._element = &target;
        return *this;
    }
    TypeSetup& ObjectRef(const TypeInfo& target, ObjectRefOps ops) {
        _info._kind = eTypeKind::ObjectRef;
        _info._element = &target;
        _info._objectRefOps = ops;
        return *this;
    }
    // kind is Shared or Asset.
    TypeSetup& Shared(eTypeKind kind, const TypeInfo& target, SharedOps ops) {
        _info._kind = kind;
        _info._element = &target;
        _info._sharedOps = ops;
        return *this;
    }

private:
    TypeInfo& _info;
};

template<class T>
struct TypeDescriber;

namespace Detail {

template<class>
inline constexpr bool kAlwaysFalse = false;

// Copyability that sees through containers (std::is_copy_constructible says yes to a
// vector of unique_ptr, and instantiating the copy would not compile).
template<class T>
struct IsCopyable : std::bool_constant<std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>> {};
template<class E, class A>
struct IsCopyable<std::vector<E, A>> : IsCopyable<E> {};
template<class K, class V, class C, class A>
struct IsCopyable<std::map<K, V, C, A>> : std::bool_constant<IsCopyable<K>::value && IsCopyable<V>::value> {};
template<class K, class V, class H, class E, class A>
struct IsCopyable<std::unordered_map<K, V, H, E, A>> : std::bool_constant<IsCopyable<K>::value && IsCopyable<V>::value> {};

// Value keeps objects up to this size inline.
inline constexpr std::size_t kInlineValueSize = 32;
inline constexpr std::size_t kInlineValueAlign = alignof(std::max_align_t);
template<class T>
inline constexpr bool kStoresInline = sizeof(T) <= kInlineValueSize && alignof(T) <= kInlineValueAlign &&
                                      std::is_nothrow_move_constructible_v<T>;

template<class T>
std::string ComposedOf(const char* before, const char* after) {
    return before + std::string(TypeOf<T>().FullName()) + after;
}

}  // namespace Detail

template<class T>
TypeInfo::TypeInfo(Detail::TypeTag<T>) : _typeIndex(typeid(T)), _cxxName(typeid(T).name()) {
    if constexpr (!std::is_void_v<T>) {
        _size = sizeof(T);
        _alignment = alignof(T);
        _abstract = std::is_abstract_v<T>;
        _polymorphic = std::is_polymorphic_v<T>;
        _storeInline = Detail::kStoresInline<T>;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            _defaultConstruct = [](void* memory) { ::new (memory) T(); };
            _new = []() -> void* { return new T(); };
        }
        if constexpr (Detail::IsCopyable<T>::value && !std::is_abstract_v<T>) {
            _copyConstruct = [](void* memory, const void* source) { ::new (memory) T(*static_cast<const T*>(source)); };
            _copyAssign = [](void* target, const void* source) { *static_cast<T*>(target) = *static_cast<const T*>(source); };
            _newCopy = [](const void* source) -> void* { return new T(*static_cast<const T*>(source)); };
        }
        if constexpr (std::is_move_constructible_v<T> && !std::is_abstract_v<T>)
            _moveConstruct = [](void* memory, void* source) { ::new (memory) T(std::move(*static_cast<T*>(source))); };
        if constexpr (std::is_destructible_v<T>) {
            _destruct = [](void* object) { static_cast<T*>(object)->~T(); };
            _delete = [](void* object) { delete static_cast<T*>(object); };
        }
    }
    TypeSetup setup(*this);
    TypeDescriber<T>::Describe(setup);
}

// The one TypeInfo of T (cv and references ignored). A function-local static: no lookup.
template<class T>
const TypeInfo& TypeOf() {
    using Bare = std::remove_cvref_t<T>;
    if constexpr (!std::is_same_v<Bare, T>) {
        return TypeOf<Bare>();
    } else {
        // Not const: registration completes this same object during static initialisation.
        static TypeInfo info{Detail::TypeTag<T>{}};
        return info;
    }
}

namespace Detail {
// Registration fills in names and members of the same object TypeOf returns.
template<class T>
TypeInfo& MutableTypeOf() {
    return const_cast<TypeInfo&>(TypeOf<T>());  // the object itself is not const
}
}  // namespace Detail

// Primitives, enumerations, classes and raw class pointers.
template<class T>
struct TypeDescriber {
    static void Describe(TypeSetup& setup) {
        if constexpr (std::is_void_v<T>) {
            setup.Kind(eTypeKind::Void).Name("System.Void");
        } else if constexpr (std::is_same_v<T, bool>) {
            setup.Kind(eTypeKind::Bool).Name("System.Boolean");
        } else if constexpr (std::is_same_v<T, char16_t>) {
            setup.Kind(eTypeKind::Char16).Name("System.Char");
        } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
                             std::is_same_v<T, char32_t>) {
            static_assert(Detail::kAlwaysFalse<T>,
                          "Reflect characters as char16_t and bytes as std::int8_t or std::uint8_t.");
        } else if constexpr (std::is_integral_v<T>) {
            constexpr bool s = std::is_signed_v<T>;
            if constexpr (sizeof(T) == 1)
                setup.Kind(s ? eTypeKind::Int8 : eTypeKind::UInt8).Name(s ? "System.SByte" : "System.Byte");
            else if constexpr (sizeof(T) == 2)
                setup.Kind(s ? eTypeKind::Int16 : eTypeKind::UInt16).Name(s ? "System.Int16" : "System.UInt16");
            else if constexpr (sizeof(T) == 4)
                setup.Kind(s ? eTypeKind::Int32 : eTypeKind::UInt32).Name(s ? "System.Int32" : "System.UInt32");
            else if constexpr (sizeof(T) == 8)
                setup.Kind(s ? eTypeKind::Int64 : eTypeKind::UInt64).Name(s ? "System.Int64" : "System.UInt64");
            else
                static_assert(Detail::kAlwaysFalse<T>, "Integers wider than 64 bits are not reflected.");
        } else if constexpr (std::is_same_v<T, float>) {
            setup.Kind(eTypeKind::Float).Name("System.Single");
        } else if constexpr (std::is_same_v<T, double>) {
            setup.Kind(eTypeKind::Double).Name("System.Double");
        } else if constexpr (std::is_same_v<T, std::string>) {
            setup.Kind(eTypeKind::String).Name("System.String");
        } else if constexpr (std::is_enum_v<T>) {
            setup.Enum(TypeOf<std::underlying_type_t<T>>());
        } else if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>) {
            using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
            setup.Pointer(TypeOf<Pointee>()).ComposedName([] { return Detail::ComposedOf<Pointee>("", "*"); });
        } else if constexpr (std::is_class_v<T>) {
            // Handle types keep their describer out of their own header so that the header
            // stays cheap; they say so with this alias.
            static_assert(!requires { typename T::DescriberInSeparateHeader; },
                          "This type's describer lives in a header of its own (for Ref<T>: "
                          "engine/core/RefReflection.h); include it where the type is reflected.");
            setup.Kind(eTypeKind::Class);
        } else {
            static_assert(Detail::kAlwaysFalse<T>, "This type cannot be reflected; give it a TypeDescriber.");
        }
    }
};

// List operations of a std::vector-like sequence, for List and Array kinds.
template<class V>
ListOps SequenceOps() {
    using E = typename V::value_type;
    ListOps ops;
    ops.size = [](const void* list) { return static_cast<const V*>(list)->size(); };
    ops.clear = [](void* list) { static_cast<V*>(list)->clear(); };
    ops.resize = [](void* list, std::size_t count) { static_cast<V*>(list)->resize(count); };
    ops.pushDefault = [](void* list) { static_cast<V*>(list)->emplace_back(); };
    if constexpr (std::is_same_v<E, bool>) {
        ops.read = [](const void* list, std::size_t i, void* out) { *static_cast<bool*>(out) = (*static_cast<const V*>(list))[i]; };
        ops.write = [](void* list, std::size_t i, const void* in) { (*static_cast<V*>(list))[i] = *static_cast<const bool*>(in); };
    } else {
        ops.element = [](void* list, std::size_t i) -> void* { return &(*static_cast<V*>(list))[i]; };
        if constexpr (Detail::IsCopyable<E>::value) {
            ops.read = [](const void* list, std::size_t i, void* out) { *static_cast<E*>(out) = (*static_cast<const V*>(list))[i]; };
            ops.write = [](void* list, std::size_t i, const void* in) { (*static_cast<V*>(list))[i] = *static_cast<const E*>(in); };
        }
    }
    return ops;
}

template<class E, class A>
struct TypeDescriber<std::vector<E, A>> {
    static void Describe(TypeSetup& setup) {
        setup.Sequence(eTypeKind::List, TypeOf<E>(), SequenceOps<std::vector<E, A>>())
            .ComposedName([] { return Detail::ComposedOf<E>("System.Collections.Generic.List`1[[", "]]"); });
    }
};

template<class M>
MapOps AssociativeOps() {
    using K = typename M::key_type;
    MapOps ops;
    ops.size = [](const void* map) { return static_cast<const M*>(map)->size(); };
    ops.clear = [](void* map) { static_cast<M*>(map)->clear(); };
    ops.find = [](void* map, const void* key) -> void* {
        auto& m = *static_cast<M*>(map);
        auto it = m.find(*static_cast<const K*>(key));
        return it == m.end() ? nullptr : &it->second;
    };
    ops.insert = [](void* map, const void* key, bool& inserted) -> void* {
        auto [it, added] = static_cast<M*>(map)->try_emplace(*static_cast<const K*>(key));
        inserted = added;
        return &it->second;
    };
    ops.forEach = [](void* map, const std::function<void(const void*, void*)>& visit) {
        for (auto& [key, value] : *static_cast<M*>(map)) visit(&key, &value);
    };
    return ops;
}

template<class K, class V, class C, class A>
struct TypeDescriber<std::map<K, V, C, A>> {
    static void Describe(TypeSetup& setup) {
        setup.Map(TypeOf<K>(), TypeOf<V>(), AssociativeOps<std::map<K, V, C, A>>()).ComposedName([] {
            return "System.Collections.Generic.SortedDictionary`2[[" + std::string(TypeOf<K>().FullName()) + "],[" +
                   std::string(TypeOf<V>().FullName()) + "]]";
        });
    }
};

template<class K, class V, class H, class E, class A>
struct TypeDescriber<std::unordered_map<K, V, H, E, A>> {
    static void Describe(TypeSetup& setup) {
        setup.Map(TypeOf<K>(), TypeOf<V>(), AssociativeOps<std::unordered_map<K, V, H, E, A>>()).ComposedName([] {
            return "System.Collections.Generic.Dictionary`2[[" + std::string(TypeOf<K>().FullName()) + "],[" +
                   std::string(TypeOf<V>().FullName()) + "]]";
        });
    }
};

// Shared operations of a std::shared_ptr<T>-like handle, for Shared and Asset kinds.
template<class T>
SharedOps SharedPointerOps() {
    SharedOps ops;
    ops.get = [](const void* handle) -> std::shared_ptr<void> { return *static_cast<const std::shared_ptr<T>*>(handle); };
    ops.set = [](void* handle, std::shared_ptr<void> object, const TypeInfo& objectType) {
        auto& target = *static_cast<std::shared_ptr<T>*>(handle);
        if (!object) {
            target.reset();
            return true;
        }
        void* adjusted = objectType.UpcastTo(object.get(), TypeOf<T>());
        if (adjusted == nullptr) return false;
        target = std::shared_ptr<T>(std::move(object), static_cast<T*>(adjusted));
        return true;
    };
    return ops;
}

// A shared reference to a class object; the asset layer specialises this for asset types.
template<class T>
struct TypeDescriber<std::shared_ptr<T>> {
    static void Describe(TypeSetup& setup) {
        static_assert(std::is_class_v<T>, "Only shared pointers to class objects are reflected.");
        setup.Shared(eTypeKind::Shared, TypeOf<T>(), SharedPointerOps<T>())
            .ComposedName([] { return std::string(TypeOf<T>().FullName()); });
    }
};

template<class B>
std::unique_ptr<B> TypeInfo::CreateAs() const {
    const TypeInfo& base = TypeOf<B>();
    if constexpr (!std::has_virtual_destructor_v<B>) {
        if (&base != this)
            throw ReflectionError("Cannot create " + std::string(FullName()) + " owned as " +
                                  std::string(base.FullName()) + ": that base has no virtual destructor");
    }
    if (!IsA(base))
        throw ReflectionError("Cannot create " + std::string(FullName()) + " as " + std::string(base.FullName()) +
                              ": it does not derive from it");
    void* object = New();
    return std::unique_ptr<B>(static_cast<B*>(UpcastTo(object, base)));
}

}  // namespace Engine
