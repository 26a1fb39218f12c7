// Copies of KUtil over the class registry: a clone (lists and maps element by element, a
// class's own Clone when it has one, otherwise a new instance whose registered fields take
// the source's values unchanged), a copy into an existing object (fields that are set,
// cloned), and a new instance of a property's type.
#pragma once

#include "engine/reflect/TypeRegistry.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Kvo::KUtil {

namespace Detail {
// Registered fields of `type` whose value in `source` is set (no empty handle) take that
// value in `target`; with `clone`, handles to objects get clones of those objects.
void CopyFields(const Engine::TypeInfo& type, const void* source, void* target, bool clone);
// A new object of `type` (its parameterless construction) with the fields of `source`.
std::shared_ptr<void> CloneObject(const Engine::TypeInfo& type, const void* source);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};
}  // namespace Detail

// Numbers, booleans, characters, enumerations and texts come back as they are; a list or
// array as a new one of cloned elements; a map with the same keys and cloned values; a
// handle to an object: none for none, the object's own Clone() when it has one, else a
// new instance of its registered class with its field values.
template <class T>
T CloneProcedure(const T& obj) {
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>) {
        return obj;
    } else if constexpr (Detail::IsVector<T>::value) {
        T copy;
        copy.reserve(obj.size());
        for (const auto& item : obj) copy.push_back(CloneProcedure(item));
        return copy;
    } else if constexpr (Detail::IsMap<T>::value) {
        T copy;
        for (const auto& [key, value] : obj) copy.emplace(key, CloneProcedure(value));
        return copy;
    } else if constexpr (Detail::IsShared<T>::value) {
        using U = typename T::element_type;
        if (!obj) return nullptr;
        if constexpr (requires { obj->Clone(); }) {
            return std::static_pointer_cast<U>(obj->Clone());
        } else {
            const Engine::ObjectView view = Engine::TypeRegistry::Resolve(obj.get());
            std::shared_ptr<void> copy = Detail::CloneObject(*view.type, view.address);
            if (!copy) return nullptr;
            return std::shared_ptr<U>(copy, static_cast<U*>(view.type->UpcastTo(copy.get(), Engine::TypeOf<U>())));
        }
    } else {
        T copy{};
        Detail::CopyFields(Engine::TypeOf<T>(), &obj, &copy, false);
        return copy;
    }
}

// Copies obj into copiedObject: each element of an array (cloned), or each registered field
// of obj's class that is set (cloned). Nothing for plain values.
template <class T>
void DataCopy(T& copiedObject, const T& obj) {
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>) {
        return;
    } else if constexpr (Detail::IsVector<T>::value) {
        if (copiedObject.size() < obj.size()) copiedObject.resize(obj.size());
        for (std::size_t i = 0; i < obj.size(); ++i) copiedObject[i] = CloneProcedure(obj[i]);
    } else {
        Detail::CopyFields(Engine::TypeOf<T>(), &obj, &copiedObject, true);
    }
}

struct KCreatedInstance {
    const Engine::TypeInfo* type = nullptr;
    std::shared_ptr<void> object;
};
// At the first class from `type` up its bases that itself declares a property of that name:
// a new default instance of the property's type (none when that type is abstract or cannot
// be made). None when no class declares it.
KCreatedInstance CreatePropertyInstance(const Engine::TypeInfo& type, std::string_view property_name);

}  // namespace Kvo::KUtil
