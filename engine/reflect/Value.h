// A dynamic value of any reflected type: the arguments and results of methods
// called by name, property values, UI event payloads. Copyable (when the type is);
// values up to 32 bytes (numbers, strings, vectors, colours, pointers) stay inline.
#pragma once

#include "engine/reflect/ReflectionError.h"
#include "engine/reflect/TypeDescriber.h"
#include "engine/reflect/TypeInfo.h"

#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Engine {

enum class eConversion {
    Exact,     // the same type only
    Lossless,  // also numbers whose type holds every value of the source type, and pointer upcasts
    Explicit,  // also any number to any number (and enumerations), if the value fits
};

class Value {
public:
    Value() noexcept = default;
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value() { Reset(); }

    template<class T>
        requires(!std::is_same_v<std::remove_cvref_t<T>, Value> && !std::is_array_v<std::remove_reference_t<T>> &&
                 !std::is_same_v<std::decay_t<T>, const char*> && !std::is_same_v<std::decay_t<T>, char*> &&
                 !std::is_same_v<std::remove_cvref_t<T>, std::string_view>)
    Value(T&& value) {
        Emplace<std::remove_cvref_t<T>>(std::forward<T>(value));
    }
    // Text is always held as std::string.
    Value(const char* text) : Value(std::string(text)) {}
    Value(std::string_view text) : Value(std::string(text)) {}

    template<class T, class... A>
    static Value Make(A&&... args) {
        Value value;
        value.Emplace<T>(std::forward<A>(args)...);
        return value;
    }
    // A copy of an object of `type`, or a default-constructed one.
    static Value Copy(const TypeInfo& type, const void* source);
    static Value Default(const TypeInfo& type);

    bool IsEmpty() const { return _type == nullptr; }
    // TypeOf<void>() when empty.
    const TypeInfo& Type() const;
    void* Data() { return _type == nullptr ? nullptr : _type->_storeInline ? static_cast<void*>(_storage) : HeapPointer(); }
    const void* Data() const { return const_cast<Value*>(this)->Data(); }

    // The held object when it is exactly a T, else null.
    template<class T>
    T* TryGet() {
        return _type == &TypeOf<T>() ? static_cast<T*>(Data()) : nullptr;
    }
    template<class T>
    const T* TryGet() const {
        return const_cast<Value*>(this)->TryGet<T>();
    }
    // The held object itself; ValueCastError unless it is exactly a T.
    template<class T>
    T& As() {
        if (T* held = TryGet<T>()) return *held;
        ThrowCast(TypeOf<T>());
    }
    template<class T>
    const T& As() const {
        return const_cast<Value*>(this)->As<T>();
    }
    // A copy as T, converting where nothing can be lost; ValueCastError otherwise.
    template<class T>
    T Get() const {
        return Convert<T>(eConversion::Lossless);
    }
    // A copy as T, converting any number (truncating toward zero) when the value fits
    // T; ValueCastError when it does not or when the types are unrelated.
    template<class T>
    T To() const {
        return Convert<T>(eConversion::Explicit);
    }

    // Writes the value into an existing object of `target`. False when the types do not
    // convert under `mode`; ValueCastError when an explicit conversion does not fit.
    bool ConvertInto(const TypeInfo& target, void* destination, eConversion mode) const;
    [[noreturn]] void ThrowCast(const TypeInfo& target) const;

private:
    template<class T, class... A>
    void Emplace(A&&... args) {
        const TypeInfo& type = TypeOf<T>();
        if constexpr (Detail::kStoresInline<T>) {
            ::new (static_cast<void*>(_storage)) T(std::forward<A>(args)...);
        } else {
            void* heap = new T(std::forward<A>(args)...);
            ::new (static_cast<void*>(_storage)) void*(heap);
        }
        _type = &type;
    }
    template<class T>
    T Convert(eConversion mode) const {
        static_assert(std::is_copy_constructible_v<T>, "Read move-only values with As<T>().");
        if (const T* held = TryGet<T>()) return *held;
        if constexpr (std::is_default_constructible_v<T>) {
            T out{};
            if (ConvertInto(TypeOf<T>(), &out, mode)) return out;
        }
        ThrowCast(TypeOf<T>());
    }
    void* HeapPointer() const { return *std::launder(reinterpret_cast<void* const*>(_storage)); }
    void Reset() noexcept;
    void CopyFrom(const Value& other);
    // Into an empty value.
    void CopyConstructFrom(const TypeInfo& type, const void* source);
    void StealFrom(Value& other) noexcept;

    const TypeInfo* _type = nullptr;
    alignas(Detail::kInlineValueAlign) unsigned char _storage[Detail::kInlineValueSize];
};

}  // namespace Engine
