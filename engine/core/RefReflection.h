// How Ref<T> fields are reflected: as object references, so documents can point them at
// nodes and components by id. Kept apart from Ref.h so that Component.h stays cheap.
#pragma once

#include "engine/core/Ref.h"
#include "engine/reflect/TypeDescriber.h"

#include <cstdint>
#include <string>

namespace Engine {

// Ref fields are reflected as object references, so documents can point them at nodes
// and components by id.
template <class T>
struct TypeDescriber<Ref<T>> {
    static Object* Get(const void* handle) { return static_cast<const Ref<T>*>(handle)->Get(); }
    static bool Set(void* handle, Object* target) {
        auto& ref = *static_cast<Ref<T>*>(handle);
        if (!target) {
            ref.Reset();
            return true;
        }
        T* typed = dynamic_cast<T*>(target);
        if (!typed) return false;
        ref = typed;
        return true;
    }
    static std::uint64_t Id(const void* handle) {
        const Object* target = Get(handle);
        return target ? target->InstanceId() : 0;
    }
    static void Describe(TypeSetup& setup) {
        setup.ObjectRef(TypeOf<T>(), {&Get, &Set, &Id}).ComposedName([] {
            return "Engine.Ref`1[[" + std::string(TypeOf<T>().FullName()) + "]]";
        });
    }
};

}  // namespace Engine
