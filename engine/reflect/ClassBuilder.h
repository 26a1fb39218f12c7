// Registration of classes and enumerations: the builders the registration macros
// hand to their bodies, and the macros themselves (see Reflect.h for how to use them).
#pragma once

#include "engine/reflect/MemberInfo.h"
#include "engine/reflect/ReflectFriend.h"
#include "engine/reflect/ReflectionError.h"
#include "engine/reflect/TypeDescriber.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/Value.h"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

namespace Detail {

template<class F>
struct FunctionTraits;

template<class C, class R, class... A>
struct MemberFunctionTraits {
    using Class = C;
    using Return = R;
    using Args = std::tuple<A...>;
    static constexpr bool isStatic = false;
};

template<class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...)> : MemberFunctionTraits<C, R, A...> {};
template<class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) const> : MemberFunctionTraits<C, R, A...> {};
template<class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) noexcept> : MemberFunctionTraits<C, R, A...> {};
template<class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) const noexcept> : MemberFunctionTraits<C, R, A...> {};

template<class R, class... A>
struct FreeFunctionTraits {
    using Class = void;
    using Return = R;
    using Args = std::tuple<A...>;
    static constexpr bool isStatic = true;
};
template<class R, class... A>
struct FunctionTraits<R (*)(A...)> : FreeFunctionTraits<R, A...> {};
template<class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept> : FreeFunctionTraits<R, A...> {};

template<class V>
AttributeValue ToAttribute(V value) {
    if constexpr (std::is_same_v<V, bool>)
        return value;
    else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>)
        return static_cast<std::int64_t>(value);
    else
        return std::string(std::string_view(value));
}

// One argument of a call by name, seen as the parameter type A wants.
template<class A>
class ArgBinder {
    using P = std::remove_cvref_t<A>;
    static constexpr bool kOut = std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;
    static constexpr bool kConvertible =
        !kOut && std::is_default_constructible_v<P> && std::is_copy_constructible_v<P> && !std::is_abstract_v<P>;
    using Temp = std::conditional_t<kConvertible, std::optional<P>, std::monostate>;

public:
    ArgBinder(const MethodInfo& method, std::size_t index, Value& arg) {
        _held = arg.TryGet<P>();
        if (_held != nullptr) return;
        if constexpr (kConvertible) {
            _temp.emplace();
            try {
                if (arg.ConvertInto(TypeOf<P>(), &*_temp, eConversion::Lossless)) {
                    _converted = true;
                    return;
                }
            } catch (const ValueCastError& error) {
                Fail(method, index, error.what());
            }
        }
        try {
            arg.ThrowCast(TypeOf<P>());
        } catch (const ValueCastError& error) {
            Fail(method, index, error.what());
        }
    }

    decltype(auto) Get() {
        P& held = Held();
        if constexpr (kOut)
            return static_cast<P&>(held);
        else if constexpr (std::is_rvalue_reference_v<A> || (!std::is_reference_v<A> && !std::is_copy_constructible_v<P>))
            return std::move(held);
        else
            return static_cast<const P&>(held);
    }

private:
    [[noreturn]] static void Fail(const MethodInfo& method, std::size_t index, const char* why) {
        const auto& parameter = method.Parameters()[index];
        throw ValueCastError("Argument " + std::to_string(index) +
                             (parameter.name.empty() ? std::string() : " (" + parameter.name + ")") + " of " +
                             method.Signature() + ": " + why);
    }

    // Binders are moved into a tuple after construction, so the converted copy is found
    // through a flag, never through a pointer into the binder itself.
    P& Held() {
        if constexpr (kConvertible)
            if (_converted) return *_temp;
        return *_held;
    }

    P* _held = nullptr;
    Temp _temp;
    bool _converted = false;
};

template<class T, class F, std::size_t... I>
Value CallByName(const MethodInfo& method, const MemberSlot& slot, [[maybe_unused]] void* object,
                 [[maybe_unused]] std::span<Value> args, std::index_sequence<I...>) {
    using Traits = FunctionTraits<F>;
    using R = typename Traits::Return;
    // Braced initialisation converts the arguments in order, so the first bad one is reported.
    [[maybe_unused]] std::tuple<ArgBinder<std::tuple_element_t<I, typename Traits::Args>>...> binders{
        ArgBinder<std::tuple_element_t<I, typename Traits::Args>>(method, I, args[I])...};
    const F function = slot.As<F>();
    auto call = [&]() -> R {
        if constexpr (Traits::isStatic)
            return function(std::get<I>(binders).Get()...);
        else
            return (static_cast<typename Traits::Class*>(static_cast<T*>(object))->*function)(
                std::get<I>(binders).Get()...);
    };
    if constexpr (std::is_void_v<R>) {
        call();
        return Value();
    } else {
        static_assert(std::is_copy_constructible_v<std::remove_cvref_t<R>> || !std::is_reference_v<R>,
                      "A method called by name cannot return a reference to a type that cannot be copied.");
        return Value::Make<std::remove_cvref_t<R>>(call());
    }
}

template<class T>
class ClassRegistrar;
template<class E>
class EnumRegistrar;

}  // namespace Detail

template<class T>
class ClassBuilder {
public:
    ClassBuilder(TypeInfo& info, std::string_view fullName) : _info(info) { _info.SetName(std::string(fullName)); }

    template<class B>
    ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>() names a base class of this class.");
        _info._base = &TypeOf<B>();
        _info._toBase = [](void* object) -> void* { return static_cast<B*>(static_cast<T*>(object)); };
        return *this;
    }

    ClassBuilder& ClassAttr(std::string_view key) {
        _info._attributes.Add(std::string(key), std::monostate{});
        return *this;
    }
    template<class V>
    ClassBuilder& ClassAttr(std::string_view key, V value) {
        _info._attributes.Add(std::string(key), Detail::ToAttribute(value));
        return *this;
    }

    // A data member of this class (or of a base that is not registered itself).
    template<class C, class M>
        requires(std::is_base_of_v<C, T> && !std::is_function_v<M>)
    ClassBuilder& Field(std::string_view name, M C::*member, eAccess access = eAccess::Public) {
        static_assert(!std::is_const_v<M>, "Const fields cannot be reflected: loaders write every field.");
        FieldInfo field;
        field._name = name;
        field._type = &TypeOf<M>();
        field._access = access;
        field._declaring = field._reflected = &_info;
        field._member = Detail::MemberSlot::Of(member);
        field._address = [](const Detail::MemberSlot& slot, void* object) -> void* {
            return &(static_cast<C*>(static_cast<T*>(object))->*slot.As<M C::*>());
        };
        _info._fields.push_back(std::move(field));
        _info._ownFieldCount = _info._fields.size();
        _last = &_info._fields.back()._attributes;
        return *this;
    }

    // A property read through `getter`, a member function taking nothing.
    template<class G>
        requires std::is_member_function_pointer_v<G>
    ClassBuilder& Property(std::string_view name, G getter, eAccess getterAccess = eAccess::Public) {
        AddProperty<G, std::nullptr_t>(name, getter, nullptr, getterAccess, eAccess::Public);
        return *this;
    }
    // A property read through `getter` and written through `setter`, a member function
    // taking one value of the getter's type.
    template<class G, class S>
        requires(std::is_member_function_pointer_v<G> && std::is_member_function_pointer_v<S>)
    ClassBuilder& Property(std::string_view name, G getter, S setter, eAccess getterAccess = eAccess::Public,
                           eAccess setterAccess = eAccess::Public) {
        AddProperty<G, S>(name, getter, setter, getterAccess, setterAccess);
        return *this;
    }

    // A member function (instance method) or a plain function pointer (a class-wide method).
    // Overloads are registered one by one, each under the same name.
    template<class F>
    ClassBuilder& Method(std::string_view name, F function, std::initializer_list<std::string_view> parameterNames = {},
                         eAccess access = eAccess::Public) {
        using Traits = Detail::FunctionTraits<F>;
        using Args = typename Traits::Args;
        constexpr std::size_t arity = std::tuple_size_v<Args>;
        if constexpr (!Traits::isStatic)
            static_assert(std::is_base_of_v<typename Traits::Class, T>, "Method() takes a member of this class.");
        if (parameterNames.size() != 0 && parameterNames.size() != arity)
            throw std::logic_error("Method " + std::string(_info.FullName()) + "." + std::string(name) + " takes " +
                                   std::to_string(arity) + " parameters but " + std::to_string(parameterNames.size()) +
                                   " names were given");
        MethodInfo method;
        method._name = name;
        method._return = &TypeOf<typename Traits::Return>();
        method._static = Traits::isStatic;
        method._access = access;
        method._declaring = method._reflected = &_info;
        method._method = Detail::MemberSlot::Of(function);
        AddParameters<Args>(method, parameterNames, std::make_index_sequence<arity>{});
        method._invoke = [](const MethodInfo& info, const Detail::MemberSlot& slot, void* object, std::span<Value> args) {
            return Detail::CallByName<T, F>(info, slot, object, args, std::make_index_sequence<arity>{});
        };
        _info._methods.push_back(std::move(method));
        _info._ownMethodCount = _info._methods.size();
        _last = &_info._methods.back()._attributes;
        return *this;
    }

    // An attribute of the member declared just before.
    ClassBuilder& Attr(std::string_view key) { return AddAttr(key, std::monostate{}); }
    template<class V>
    ClassBuilder& Attr(std::string_view key, V value) {
        return AddAttr(key, Detail::ToAttribute(value));
    }

private:
    ClassBuilder& AddAttr(std::string_view key, AttributeValue value) {
        if (_last == nullptr)
            throw std::logic_error("Attr(\"" + std::string(key) + "\") on " + std::string(_info.FullName()) +
                                   " must follow a Field, Property or Method; use ClassAttr for the class");
        _last->Add(std::string(key), std::move(value));
        return *this;
    }

    template<class Args, std::size_t... I>
    static void AddParameters(MethodInfo& method, std::initializer_list<std::string_view> names, std::index_sequence<I...>) {
        (method._parameters.push_back(
             {names.size() == 0 ? std::string() : std::string(names.begin()[I]),
              &TypeOf<std::tuple_element_t<I, Args>>(),
              std::is_lvalue_reference_v<std::tuple_element_t<I, Args>> &&
                  !std::is_const_v<std::remove_reference_t<std::tuple_element_t<I, Args>>>}),
         ...);
    }

    template<class G, class S>
    void AddProperty(std::string_view name, G getter, S setter, eAccess getterAccess, eAccess setterAccess) {
        using GetTraits = Detail::FunctionTraits<G>;
        using P = std::remove_cvref_t<typename GetTraits::Return>;
        static_assert(std::tuple_size_v<typename GetTraits::Args> == 0, "A property getter takes no arguments.");
        static_assert(std::is_base_of_v<typename GetTraits::Class, T>, "Property() takes members of this class.");
        PropertyInfo property;
        property._name = name;
        property._type = &TypeOf<P>();
        property._declaring = property._reflected = &_info;
        property._getterAccess = getterAccess;
        property._setterAccess = setterAccess;
        property._getterSlot = Detail::MemberSlot::Of(getter);
        property._getter = [](const Detail::MemberSlot& slot, void* object) {
            using C = typename GetTraits::Class;
            return Value::Make<P>((static_cast<C*>(static_cast<T*>(object))->*slot.As<G>())());
        };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            using SetTraits = Detail::FunctionTraits<S>;
            static_assert(std::tuple_size_v<typename SetTraits::Args> == 1, "A property setter takes one argument.");
            using A = std::tuple_element_t<0, typename SetTraits::Args>;
            static_assert(std::is_same_v<std::remove_cvref_t<A>, P>, "A property setter takes the getter's type.");
            static_assert(!std::is_lvalue_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>,
                          "A property setter cannot take a non-const reference.");
            property._setterSlot = Detail::MemberSlot::Of(setter);
            property._setter = [](const Detail::MemberSlot& slot, void* object, const void* value) {
                using C = typename SetTraits::Class;
                (static_cast<C*>(static_cast<T*>(object))->*slot.As<S>())(P(*static_cast<const P*>(value)));
            };
        }
        _info._properties.push_back(std::move(property));
        _info._ownPropertyCount = _info._properties.size();
        _last = &_info._properties.back()._attributes;
    }

    TypeInfo& _info;
    // The attributes of the member declared last; vectors only grow while registering.
    Attributes* _last = nullptr;
};

template<class E>
class EnumBuilder {
public:
    EnumBuilder(TypeInfo& info, std::string_view fullName) : _info(info) { _info.SetName(std::string(fullName)); }

    EnumBuilder& Member(std::string_view name, E value) {
        _info.AddEnumMember(std::string(name), static_cast<std::int64_t>(value));
        return *this;
    }

private:
    TypeInfo& _info;
};

namespace Detail {

template<class T>
class ClassRegistrar {
public:
    ClassRegistrar(std::string_view fullName, void (*body)(ClassBuilder<T>&)) {
        static_assert(std::is_class_v<T>, "TAMARISK_REFLECT_CLASS registers classes; use TAMARISK_REFLECT_ENUM.");
        TypeInfo& info = MutableTypeOf<T>();
        ClassBuilder<T> builder(info, fullName);
        body(builder);
        TypeRegistry::Register(info);
    }
};

// Member names come from the macro's own text ("A, B, C"), values from the same list.
std::vector<std::string_view> SplitEnumNames(std::string_view list);

template<class E>
class EnumRegistrar {
public:
    EnumRegistrar(std::string_view fullName, std::string_view names, std::vector<E> (*values)()) {
        static_assert(std::is_enum_v<E>, "TAMARISK_REFLECT_ENUM registers enumerations.");
        TypeInfo& info = MutableTypeOf<E>();
        EnumBuilder<E> builder(info, fullName);
        const std::vector<std::string_view> split = SplitEnumNames(names);
        const std::vector<E> list = values();
        for (std::size_t i = 0; i < split.size() && i < list.size(); ++i) builder.Member(split[i], list[i]);
        TypeRegistry::Register(info);
    }
    EnumRegistrar(std::string_view fullName, void (*body)(EnumBuilder<E>&)) {
        TypeInfo& info = MutableTypeOf<E>();
        EnumBuilder<E> builder(info, fullName);
        body(builder);
        TypeRegistry::Register(info);
    }
};

}  // namespace Detail
}  // namespace Engine

#define TAMARISK_REFLECT_CAT_(a, b) a##b
#define TAMARISK_REFLECT_CAT(a, b) TAMARISK_REFLECT_CAT_(a, b)

#define TAMARISK_REFLECT_CLASS_(Class, FullName, Id)                                                   \
    void TamariskReflect(::Engine::ClassBuilder<Class>& type);                                         \
    static const ::Engine::Detail::ClassRegistrar<Class> Id{FullName, &TamariskReflect};              \
    void TamariskReflect([[maybe_unused]] ::Engine::ClassBuilder<Class>& type)

#define TAMARISK_REFLECT_CLASS(Class, FullName) \
    TAMARISK_REFLECT_CLASS_(Class, FullName, TAMARISK_REFLECT_CAT(s_tamariskReflectClass_, __COUNTER__))

#define TAMARISK_REFLECT_ENUM(Enum, FullName, ...)                                                                \
    static const ::Engine::Detail::EnumRegistrar<Enum> TAMARISK_REFLECT_CAT(s_tamariskReflectEnum_, __COUNTER__){ \
        FullName, #__VA_ARGS__, [] {                                                                              \
            using enum Enum;                                                                                      \
            return std::vector<Enum>{__VA_ARGS__};                                                                \
        }}

// For enumerations whose member names differ from the C++ ones:
//     TAMARISK_REFLECT_ENUM_WITH(Kvo::eX, "Kvo.eX") { type.Member("A-1", Kvo::eX::A1); }
#define TAMARISK_REFLECT_ENUM_WITH_(Enum, FullName, N)                                                        \
    static void TAMARISK_REFLECT_CAT(s_tamariskReflectEnumBody_, N)(::Engine::EnumBuilder<Enum>&);            \
    static const ::Engine::Detail::EnumRegistrar<Enum> TAMARISK_REFLECT_CAT(s_tamariskReflectEnum_, N){        \
        FullName, &TAMARISK_REFLECT_CAT(s_tamariskReflectEnumBody_, N)};                                       \
    static void TAMARISK_REFLECT_CAT(s_tamariskReflectEnumBody_, N)([[maybe_unused]] ::Engine::EnumBuilder<Enum> & type)

#define TAMARISK_REFLECT_ENUM_WITH(Enum, FullName) TAMARISK_REFLECT_ENUM_WITH_(Enum, FullName, __COUNTER__)
