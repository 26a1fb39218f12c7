// Ref<T>: the one kind of non-owning handle to a node or component. It reads as null
// once its target is destroyed, so it is what every field that can outlive its target
// holds (a followed target, a chosen object, a cached component).
//
// Main thread only: the liveness token is not synchronised, so another thread must not
// read a Ref while the main thread may destroy its target. Post to the main-thread
// dispatcher and read it there. Its reflection describer is in RefReflection.h.
#pragma once

#include "engine/core/Object.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace Engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            _life = static_cast<const Object*>(object)->_life;
            _ptr = object;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The target, or nullptr once it has been destroyed.
    T* Get() const { return _life && _life->object ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // True when this handle was set to an object at some point, alive or not.
    bool WasSet() const { return _life != nullptr; }
    void Reset() {
        _life.reset();
        _ptr = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

    using DescriberInSeparateHeader = void;

private:
    std::shared_ptr<Detail::ObjectLife> _life;
    T* _ptr = nullptr;
};

}  // namespace Engine
