// Reflected members of a class: fields, properties and methods. Every member
// records the type it was looked up on (ReflectedType): the object pointers passed
// to it must point at an object of that type, and inherited members adjust the
// pointer to their declaring type themselves, whatever the class layout.
#pragma once

#include "engine/reflect/Attributes.h"

#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

class TypeInfo;
class Value;

enum class eAccess { Public, NonPublic };

namespace Detail {

// Room for one member pointer (two words under the Itanium C++ ABI).
struct MemberSlot {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};

    template<class P>
    static MemberSlot Of(P pointer) {
        static_assert(sizeof(P) <= sizeof(bytes) && std::is_trivially_copyable_v<P>,
                      "This member pointer does not fit a reflection slot.");
        MemberSlot slot;
        std::memcpy(slot.bytes, &pointer, sizeof(P));
        return slot;
    }
    template<class P>
    P As() const {
        P pointer;
        std::memcpy(&pointer, bytes, sizeof(P));
        return pointer;
    }
};

}  // namespace Detail

// What every reflected member has: its name, the type that declares it, the type it
// was looked up on, and its attributes.
class MemberInfo {
public:
    std::string_view Name() const { return _name; }
    const TypeInfo& DeclaringType() const { return *_declaring; }
    const TypeInfo& ReflectedType() const { return *_reflected; }
    bool IsInherited() const { return _declaring != _reflected; }
    const Attributes& Attrs() const { return _attributes; }

protected:
    friend class TypeInfo;
    template<class>
    friend class ClassBuilder;

    std::string _name;
    const TypeInfo* _declaring = nullptr;
    const TypeInfo* _reflected = nullptr;
    Attributes _attributes;
};

class FieldInfo : public MemberInfo {
public:
    const TypeInfo& Type() const { return *_type; }
    eAccess Access() const { return _access; }
    bool IsPublic() const { return _access == eAccess::Public; }

    // The field inside `object`, an object of ReflectedType().
    void* Address(void* object) const;
    const void* Address(const void* object) const { return Address(const_cast<void*>(object)); }
    // A copy of the field's value.
    Value Get(const void* object) const;
    // Assigns the value, converting numbers where that loses nothing (ValueCastError otherwise).
    void Set(void* object, const Value& value) const;

private:
    friend class TypeInfo;
    template<class>
    friend class ClassBuilder;

    const TypeInfo* _type = nullptr;
    eAccess _access = eAccess::Public;
    Detail::MemberSlot _member;
    void* (*_address)(const Detail::MemberSlot&, void* declaringObject) = nullptr;
};

class PropertyInfo : public MemberInfo {
public:
    const TypeInfo& Type() const { return *_type; }

    bool CanRead() const { return _getter != nullptr; }
    bool CanWrite() const { return _setter != nullptr; }
    bool HasPublicGetter() const { return CanRead() && _getterAccess == eAccess::Public; }
    bool HasPublicSetter() const { return CanWrite() && _setterAccess == eAccess::Public; }

    // ReflectionError when the property has no getter (setter).
    Value Get(void* object) const;
    void Set(void* object, const Value& value) const;

private:
    friend class TypeInfo;
    template<class>
    friend class ClassBuilder;

    const TypeInfo* _type = nullptr;
    eAccess _getterAccess = eAccess::Public;
    eAccess _setterAccess = eAccess::Public;
    Detail::MemberSlot _getterSlot;
    Detail::MemberSlot _setterSlot;
    Value (*_getter)(const Detail::MemberSlot&, void* declaringObject) = nullptr;
    void (*_setter)(const Detail::MemberSlot&, void* declaringObject, const void* value) = nullptr;  // value: exactly Type()
};

struct ParameterInfo {
    std::string name;  // empty when the registration gave no names
    const TypeInfo* type = nullptr;
    // A non-const reference: the argument must hold exactly this type and receives what the method writes.
    bool byReference = false;
};

class MethodInfo : public MemberInfo {
public:
    const TypeInfo& ReturnType() const { return *_return; }
    std::span<const ParameterInfo> Parameters() const { return _parameters; }
    bool IsStatic() const { return _static; }
    eAccess Access() const { return _access; }
    bool IsPublic() const { return _access == eAccess::Public; }
    // "Kvo.Foo.Bar(System.Int32 key)", for messages.
    std::string Signature() const;

    // Calls the method on `target` (an object of ReflectedType(); ignored for static methods).
    // Arguments convert as Value::Get does; by-reference parameters bind to the argument itself.
    // ReflectionError for a wrong argument count or a missing target, ValueCastError for an
    // argument of the wrong type; exceptions of the method itself pass through.
    Value Invoke(void* target, std::span<Value> args) const;

private:
    friend class TypeInfo;
    template<class>
    friend class ClassBuilder;

    const TypeInfo* _return = nullptr;
    std::vector<ParameterInfo> _parameters;
    bool _static = false;
    eAccess _access = eAccess::Public;
    Detail::MemberSlot _method;
    Value (*_invoke)(const MethodInfo&, const Detail::MemberSlot&, void* declaringObject, std::span<Value>) = nullptr;
};

}  // namespace Engine
