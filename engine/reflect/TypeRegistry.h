// Lookup of reflected types by .NET-style full name and by C++ type. Types enter at
// static initialisation (the registration macros); lookups are safe from any thread.
#pragma once

#include "engine/reflect/TypeDescriber.h"
#include "engine/reflect/TypeInfo.h"

#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Engine {

// An object seen through its most derived registered type.
struct ObjectView {
    const TypeInfo* type = nullptr;
    void* address = nullptr;  // the object as `type`
};

class TypeRegistry {
public:
    // Null when no type of that name is registered.
    static const TypeInfo* Find(std::string_view fullName);
    static const TypeInfo* Find(std::type_index type);
    // Every registered type, in no particular order.
    static std::vector<const TypeInfo*> All();

    // The object's own class when it is polymorphic and that class is registered,
    // otherwise T; the address is adjusted to match.
    template<class T>
    static ObjectView Resolve(T* object) {
        using Bare = std::remove_cv_t<T>;
        void* plain = const_cast<Bare*>(object);
        if constexpr (std::is_polymorphic_v<Bare>) {
            if (object != nullptr)
                if (const TypeInfo* dynamic = Find(std::type_index(typeid(*object))))
                    return {dynamic, const_cast<void*>(dynamic_cast<const volatile void*>(object))};
        }
        return {&TypeOf<Bare>(), plain};
    }

    // Called by the registration macros. A second type under a taken name is refused
    // with an error line.
    static void Register(TypeInfo& type);
};

}  // namespace Engine
