/*
 * Carries out reflected access to fields, properties and methods on untyped object pointers. Each
 * member knows the type it was reflected from and the type that declares it, and an object pointer
 * is moved from the first to the second before the stored accessor function is called. Null
 * objects, missing accessors and wrong argument counts are reported as ReflectionError before that
 * call, and values that cannot be converted as ValueCastError. Field access goes through
 * FieldInfo::Address, so its null check and pointer adjustment serve Get and Set alike.
 */
#include "engine/reflect/MemberInfo.h"

#include "engine/reflect/ReflectionError.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/Value.h"

namespace Engine {

namespace {

std::string MemberName(const TypeInfo& type, std::string_view member) {
    return std::string(type.FullName()) + "." + std::string(member);
}

// Moves an object of the member's reflected type to its declaring type.
void* ToDeclaring(const TypeInfo& reflected, const TypeInfo& declaring, void* object) {
    // Types are compared by address, so a type is expected to have a single TypeInfo. An inherited
    // member needs the upcast because a base part may lie at a different address than the whole
    // object.
    return &reflected == &declaring ? object : reflected.UpcastTo(object, declaring);
}

// `kind` is "field" or "property".
[[noreturn]] void ThrowCannotSet(const char* kind, const TypeInfo& declaring, std::string_view member,
                                 const TypeInfo& type, const Value& value) {
    throw ValueCastError("Cannot set " + std::string(kind) + " " + MemberName(declaring, member) + " of type " +
                         std::string(type.FullName()) + " from a value of type " + std::string(value.Type().FullName()));
}

}  // namespace

void* FieldInfo::Address(void* object) const {
    // Checked before ToDeclaring, so a null pointer is never adjusted to a base type.
    if (object == nullptr) throw ReflectionError("Field " + MemberName(*_declaring, _name) + " read on a null object");
    return _address(_member, ToDeclaring(*_reflected, *_declaring, object));
}

Value FieldInfo::Get(const void* object) const {
    return Value::Copy(*_type, Address(object));
}

void FieldInfo::Set(void* object, const Value& value) const {
    // Converts straight into the field's own memory, without a temporary. A conversion that would
    // lose information is refused and becomes an error naming the field and both types.
    if (!value.ConvertInto(*_type, Address(object), eConversion::Lossless))
        ThrowCannotSet("field", *_declaring, _name, *_type, value);
}

Value PropertyInfo::Get(void* object) const {
    if (_getter == nullptr) throw ReflectionError("Property " + MemberName(*_declaring, _name) + " has no getter");
    if (object == nullptr) throw ReflectionError("Property " + MemberName(*_declaring, _name) + " read on a null object");
    // The getter expects the declaring type's address, so an object of a derived type is adjusted
    // first.
    return _getter(_getterSlot, ToDeclaring(*_reflected, *_declaring, object));
}

void PropertyInfo::Set(void* object, const Value& value) const {
    if (_setter == nullptr) throw ReflectionError("Property " + MemberName(*_declaring, _name) + " has no setter");
    if (object == nullptr) throw ReflectionError("Property " + MemberName(*_declaring, _name) + " set on a null object");
    void* declaringObject = ToDeclaring(*_reflected, *_declaring, object);
    // With an exact type match the value's own data goes to the setter, which saves a conversion
    // and a temporary.
    if (&value.Type() == _type) {
        _setter(_setterSlot, declaringObject, value.Data());
        return;
    }
    // The setter takes the address of an object of exactly the property's type, so other values
    // are first converted into a default-made one. If that fails, the setter has not run and the
    // property is unchanged.
    Value converted = Value::Default(*_type);
    if (!value.ConvertInto(*_type, converted.Data(), eConversion::Lossless))
        ThrowCannotSet("property", *_declaring, _name, *_type, value);
    _setter(_setterSlot, declaringObject, converted.Data());
}

// Gives text such as "T.Move(int, float& speed)", where unnamed parameters show their type alone.
// The error messages of Invoke use it.
std::string MethodInfo::Signature() const {
    std::string text = MemberName(*_declaring, _name) + "(";
    for (std::size_t i = 0; i < _parameters.size(); ++i) {
        if (i > 0) text += ", ";
        text += _parameters[i].type->FullName();
        if (_parameters[i].byReference) text += "&";
        if (!_parameters[i].name.empty()) text += " " + _parameters[i].name;
    }
    return text + ")";
}

Value MethodInfo::Invoke(void* target, std::span<Value> args) const {
    // Only the number of arguments is checked here; their types are left to _invoke, which gets
    // the span as it is.
    if (args.size() != _parameters.size())
        throw ReflectionError("Method " + Signature() + " takes " + std::to_string(_parameters.size()) +
                              (_parameters.size() == 1 ? " argument, got " : " arguments, got ") +
                              std::to_string(args.size()));
    // Must come before the null test, since static methods need no target; one that is passed is
    // ignored.
    if (_static) return _invoke(*this, _method, nullptr, args);
    if (target == nullptr) throw ReflectionError("Method " + Signature() + " called without a target object");
    return _invoke(*this, _method, ToDeclaring(*_reflected, *_declaring, target), args);
}

}  // namespace Engine
