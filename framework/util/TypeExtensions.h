// Reflection helpers over the engine's class registry: a member's value and type when it
// is a field or a property, and the annotations a type carries, its bases' included.
//
// An annotation here is an engine Attribute, found by its key. A kind of annotation as a
// C++ type is any type with a static Key naming it:
//     struct SkipRowKind { static constexpr std::string_view Key = "SkipRow"; };
//     TypeExtensions::HasAttribute<SkipRowKind>(type);
#pragma once

#include "engine/reflect/Attributes.h"
#include "engine/reflect/MemberInfo.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/Value.h"

#include <concepts>
#include <string_view>

namespace Kvo::TypeExtensions {

template <class T>
concept AnnotationKind = requires {
    { T::Key } -> std::convertible_to<std::string_view>;
};

// The member as a field or a property of its type, or null for methods and for null.
const Engine::FieldInfo* AsField(const Engine::MemberInfo* member);
const Engine::PropertyInfo* AsProperty(const Engine::MemberInfo* member);

// For a field, or a property that can be read: its value on `value` (an object of the
// member's reflected type). Empty for other members, for a null member or object, and for
// a property without a getter.
Engine::Value GetValue(const Engine::MemberInfo* member, void* value);
// For a field or a property: its type; null for other members and for null.
const Engine::TypeInfo* GetMemberType(const Engine::MemberInfo* member);

// The type, or the nearest base, carries an annotation under that key: the first found,
// from the type itself up its base chain, or null.
const Engine::Attribute* GetAttribute(const Engine::TypeInfo* type, std::string_view key);
inline bool HasAttribute(const Engine::TypeInfo* type, std::string_view key) { return GetAttribute(type, key) != nullptr; }

template <AnnotationKind T>
bool HasAttribute(const Engine::TypeInfo* type) {
    return HasAttribute(type, T::Key);
}
template <AnnotationKind T>
const Engine::Attribute* GetAttribute(const Engine::TypeInfo* type) {
    return GetAttribute(type, T::Key);
}

}  // namespace Kvo::TypeExtensions
