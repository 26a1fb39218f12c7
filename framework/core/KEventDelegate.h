// An event handler: a type-erased callback with its signature and an identity, so that
// the same handler can be unregistered later.
//
//   auto onHit = KEventDelegate::Make([](int damage) { ... });   // identity: onHit and its copies
//   auto onTap = KEventDelegate::Bind(this, &Window::OnTap);      // identity: (object, method)
//
// A handler bound to an engine object (a node or component) holds it as a Ref and is
// skipped once the object is destroyed, so a forgotten registration never touches freed
// memory.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/core/KEventSignature.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Kvo {

namespace KEventDelegateDetail {

template <class A>
inline constexpr bool ValidParameter =
    !(std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>) &&
    !std::is_same_v<std::decay_t<A>, std::string_view> && !std::is_pointer_v<std::decay_t<A>>;

template <class... A>
constexpr void CheckParameters() {
    static_assert(sizeof...(A) <= 6, "an event handler takes at most 6 arguments");
    static_assert((ValidParameter<A> && ...),
                  "event handler parameters are values or const references (text as std::string); "
                  "raised arguments are shared by every handler and cannot be changed through a reference");
}

template <class Fn, class... A, std::size_t... I>
void Call(const Fn& fn, [[maybe_unused]] const void* const* args, std::index_sequence<I...>) {
    fn(*static_cast<const KEventArg<A>*>(args[I])...);
}

template <class F>
struct CallableTraits : CallableTraits<decltype(&F::operator())> {};
template <class R, class... A>
struct CallableTraits<R (*)(A...)> {
    using Function = std::function<void(A...)>;
};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) const> {
    using Function = std::function<void(A...)>;
};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...)> {
    using Function = std::function<void(A...)>;
};

}  // namespace KEventDelegateDetail

class KEventDelegate {
public:
    KEventDelegate() = default;

    // A handler from a function object; it and its copies are one handler.
    template <class... A>
    static KEventDelegate From(std::function<void(A...)> function) {
        KEventDelegateDetail::CheckParameters<A...>();
        if (!function) return {};
        using Fn = std::function<void(A...)>;
        KEventDelegate d;
        d._callable = std::make_shared<const Fn>(std::move(function));
        d._invoke = [](const void* callable, const void* const* args) {
            KEventDelegateDetail::Call<Fn, A...>(*static_cast<const Fn*>(callable), args,
                                                 std::index_sequence_for<A...>{});
        };
        d._signature = &KEventSignature::Of<KEventArg<A>...>();
        return d;
    }
    // The parameter types are taken from a lambda (not a generic one) or a function.
    template <class F>
    static KEventDelegate Make(F&& callable) {
        using Function = typename KEventDelegateDetail::CallableTraits<std::decay_t<F>>::Function;
        return From(Function(std::forward<F>(callable)));
    }
    // A member function bound to an object: equal to every other binding of the same
    // method to the same object.
    template <class C, class R, class... A>
    static KEventDelegate Bind(C* object, R (C::*method)(A...)) {
        return BindImpl<C, decltype(method), A...>(object, method);
    }
    template <class C, class R, class... A>
    static KEventDelegate Bind(C* object, R (C::*method)(A...) const) {
        return BindImpl<C, decltype(method), A...>(object, method);
    }

    explicit operator bool() const { return _invoke != nullptr; }
    const KEventSignature* Signature() const { return _signature; }

    // Calls the handler with arguments laid out as the signature says (one pointer per
    // argument, to a value of the signature's type).
    void InvokeErased(const void* const* args) const {
        if (_invoke) _invoke(_callable.get(), args);
    }

    friend bool operator==(const KEventDelegate& a, const KEventDelegate& b) {
        if (a._invoke != b._invoke || a._signature != b._signature) return false;
        if (a._same) return a._same(a._callable.get(), b._callable.get());
        return a._callable == b._callable;
    }

private:
    template <class C, class M, class... A>
    static KEventDelegate BindImpl(C* object, M method) {
        KEventDelegateDetail::CheckParameters<A...>();
        if (!object || !method) return {};
        struct Bound {
            std::conditional_t<std::is_base_of_v<Engine::Object, C>, Engine::Ref<C>, C*> target;
            C* raw;
            M method;
        };
        KEventDelegate d;
        d._callable = std::make_shared<const Bound>(Bound{object, object, method});
        d._invoke = [](const void* callable, const void* const* args) {
            const Bound& bound = *static_cast<const Bound*>(callable);
            C* target = nullptr;
            if constexpr (std::is_base_of_v<Engine::Object, C>) target = bound.target.Get();
            else target = bound.target;
            if (!target) return;
            auto call = [&](const auto&... values) { (target->*bound.method)(values...); };
            KEventDelegateDetail::Call<decltype(call), A...>(call, args, std::index_sequence_for<A...>{});
        };
        d._same = [](const void* a, const void* b) {
            const Bound& x = *static_cast<const Bound*>(a);
            const Bound& y = *static_cast<const Bound*>(b);
            return x.raw == y.raw && x.method == y.method;
        };
        d._signature = &KEventSignature::Of<KEventArg<A>...>();
        return d;
    }

    std::shared_ptr<const void> _callable;
    void (*_invoke)(const void* callable, const void* const* args) = nullptr;
    // Set for bound methods, whose identity is (object, method) rather than the storage.
    bool (*_same)(const void* a, const void* b) = nullptr;
    const KEventSignature* _signature = nullptr;
};

}  // namespace Kvo
