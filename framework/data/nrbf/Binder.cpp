// The binder's names of C++ types in the platform's terms, shared by its writer
// (BinderWriter.cpp) and its reader (BinderReader.cpp).
#include "framework/data/nrbf/Binder.h"
#include "framework/data/nrbf/BinderShared.h"

#include "framework/data/serialization/KSerializationError.h"

#include <string>
#include <vector>

namespace Kvo::Nrbf {

using Engine::eTypeKind;
using Engine::TypeInfo;
using namespace Detail;

void BoundObject::ThrowCast(const TypeInfo& wanted) const {
    throw InvalidCastError("Unable to cast object of type '" + Binder::TypeName(*type) + "' to type '" +
                           std::string(wanted.FullName()) + "'");
}

std::string Binder::TypeName(const TypeInfo& type) {
    if (IsDecimal(type)) return "System.Decimal";
    if (PrimitiveOf(type) || type.Kind() == eTypeKind::String) return std::string(type.FullName());
    switch (type.Kind()) {
        case eTypeKind::Enum:
        case eTypeKind::Class:
            if (!type.IsRegistered())
                throw SerializationError("Type '" + std::string(type.FullName()) +
                                         "' cannot be serialized: it is not registered with the reflection registry");
            return std::string(type.FullName());
        case eTypeKind::Shared: return TypeName(type.Target());
        case eTypeKind::List: return std::string(kListPrefix) + Qualified(type.Element()) + "]]";
        case eTypeKind::Array: return TypeName(type.Element()) + "[]";
        case eTypeKind::Map:
            return std::string(kDictionaryPrefix) + Qualified(type.Key()) + "],[" + Qualified(type.Mapped()) + "]]";
        default:
            throw SerializationError("Type '" + std::string(type.FullName()) +
                                     "' cannot be serialized: it has no binary form");
    }
}

std::string Binder::LibraryName(const TypeInfo& type) {
    switch (type.Kind()) {
        case eTypeKind::Enum:
        case eTypeKind::Class:
            if (IsDecimal(type)) return std::string(CoreLibrary);
            if (auto library = type.Attrs().String(LibraryAttribute)) return std::string(*library);
            return std::string(DefaultLibrary);
        case eTypeKind::Shared: return LibraryName(type.Target());
        case eTypeKind::Array: return LibraryName(type.Element());
        default: return std::string(CoreLibrary);
    }
}

std::vector<SerializedField> Binder::SerializedFields(const TypeInfo& type) {
    std::vector<SerializedField> out;
    for (const Engine::FieldInfo& field : type.OwnFields()) out.push_back({std::string(field.Name()), &field, &type});
    auto visible = [](const Engine::FieldInfo& field) { return field.IsPublic() || field.Attrs().Has(ProtectedAttribute); };
    for (const TypeInfo* base = type.Base(); base != nullptr; base = base->Base())
        for (const Engine::FieldInfo& field : base->OwnFields())
            if (visible(field)) out.push_back({std::string(field.Name()), &field, base});
    for (const TypeInfo* base = type.Base(); base != nullptr; base = base->Base()) {
        const std::string prefix = std::string(base->Name()) + "+";
        for (const Engine::FieldInfo& field : base->OwnFields())
            if (!field.IsPublic()) out.push_back({prefix + std::string(field.Name()), &field, base});
        for (const TypeInfo* above = base->Base(); above != nullptr; above = above->Base())
            for (const Engine::FieldInfo& field : above->OwnFields())
                if (!field.IsPublic() && field.Attrs().Has(ProtectedAttribute))
                    out.push_back({prefix + std::string(field.Name()), &field, above});
    }
    return out;
}

bool Binder::IsValueType(const TypeInfo& type) const {
    if (type.Kind() == eTypeKind::Enum) return true;
    if (type.Kind() != eTypeKind::Class) return false;
    if (_selector != nullptr && _selector->GetSurrogate(type) != nullptr) return true;
    return type.Attrs().Has(ValueTypeAttribute);
}

}  // namespace Kvo::Nrbf
