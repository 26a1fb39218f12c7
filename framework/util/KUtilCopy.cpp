/*
 * Copies objects field by field through their type descriptions and makes instances of property
 * types. The two copy functions call each other: cloning fields makes new objects for the handles,
 * while filling those objects assigns plainly. Handles inside a clone therefore stay shared with
 * the source, and the recursion ends after one level.
 */
#include "framework/util/KUtilCopy.h"

namespace Kvo::KUtil::Detail {

namespace {
bool IsNone(const Engine::TypeInfo& type, const void* value) {
    switch (type.Kind()) {
        case Engine::eTypeKind::Shared:
        case Engine::eTypeKind::Asset: return type.Shared().get(value) == nullptr;
        case Engine::eTypeKind::ObjectRef: return type.ObjectRef().get(value) == nullptr;
        default: return false;
    }
}
}  // namespace

std::shared_ptr<void> CloneObject(const Engine::TypeInfo& type, const void* source) {
    if (!type.CanCreate() || type.IsAbstract()) return nullptr;
    void* made = type.New();
    // Ownership is taken before the fields are copied, so an exception there still deletes the
    // object. The deleter keeps a pointer to the type, which must outlive the copy.
    std::shared_ptr<void> copy(made, [t = &type](void* p) { t->Delete(p); });
    CopyFields(type, source, made, false);
    return copy;
}

void CopyFields(const Engine::TypeInfo& type, const void* source, void* target, bool clone) {
    for (const Engine::FieldInfo& field : type.Fields()) {
        const Engine::TypeInfo& fieldType = field.Type();
        const void* from = field.Address(source);
        void* to = field.Address(target);
        if (IsNone(fieldType, from)) continue;
        if (clone && fieldType.Kind() == Engine::eTypeKind::Shared) {
            const std::shared_ptr<void> object = fieldType.Shared().get(from);
            const Engine::TypeInfo& targetType = fieldType.Target();
            if (std::shared_ptr<void> copy = CloneObject(targetType, object.get())) {
                fieldType.Shared().set(to, std::move(copy), targetType);
                continue;
            }
        }
        // Also reached when the handle's target could not be created: the handle itself is then
        // assigned, and both sides share the object.
        if (fieldType.CanCopy()) fieldType.CopyAssign(to, from);
    }
}

}  // namespace Kvo::KUtil::Detail

namespace Kvo::KUtil {

KCreatedInstance CreatePropertyInstance(const Engine::TypeInfo& type, std::string_view property_name) {
    for (const Engine::TypeInfo* at = &type; at != nullptr; at = at->Base()) {
        for (const Engine::PropertyInfo& property : at->OwnProperties()) {
            if (property.Name() != property_name) continue;
            const Engine::TypeInfo& made = property.Type();
            // The nearest declaration decides: if its type cannot be made, the search ends here
            // instead of going on to a base.
            if (made.IsAbstract() || !made.CanCreate()) return {};
            void* object = made.New();
            return {&made, std::shared_ptr<void>(object, [t = &made](void* p) { t->Delete(p); })};
        }
    }
    return {};
}

}  // namespace Kvo::KUtil
