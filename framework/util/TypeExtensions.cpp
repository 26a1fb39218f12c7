#include "framework/util/TypeExtensions.h"

namespace Kvo::TypeExtensions {

namespace {

// Members carry no kind of their own: a member is a field when its type lists it as one.
template <class Info, class List>
const Info* Among(const Engine::MemberInfo* member, List list) {
    for (const Info& info : list)
        if (static_cast<const Engine::MemberInfo*>(&info) == member) return &info;
    return nullptr;
}

}  // namespace

const Engine::FieldInfo* AsField(const Engine::MemberInfo* member) {
    if (!member) return nullptr;
    if (const auto* field = Among<Engine::FieldInfo>(member, member->ReflectedType().Fields())) return field;
    return Among<Engine::FieldInfo>(member, member->DeclaringType().OwnFields());
}

const Engine::PropertyInfo* AsProperty(const Engine::MemberInfo* member) {
    if (!member) return nullptr;
    if (const auto* property = Among<Engine::PropertyInfo>(member, member->ReflectedType().Properties())) return property;
    return Among<Engine::PropertyInfo>(member, member->DeclaringType().OwnProperties());
}

Engine::Value GetValue(const Engine::MemberInfo* member, void* value) {
    if (!member || !value) return {};
    if (const auto* field = AsField(member)) return field->Get(value);
    if (const auto* property = AsProperty(member); property && property->CanRead()) return property->Get(value);
    return {};
}

const Engine::TypeInfo* GetMemberType(const Engine::MemberInfo* member) {
    if (const auto* field = AsField(member)) return &field->Type();
    if (const auto* property = AsProperty(member)) return &property->Type();
    return nullptr;
}

const Engine::Attribute* GetAttribute(const Engine::TypeInfo* type, std::string_view key) {
    for (; type; type = type->Base())
        for (const Engine::Attribute& attribute : type->Attrs().All())
            if (attribute.key == key) return &attribute;
    return nullptr;
}

}  // namespace Kvo::TypeExtensions
