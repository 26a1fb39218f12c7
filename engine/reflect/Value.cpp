/*
 * Stores, copies and converts dynamically typed values. The storage holds either the object itself
 * or a pointer to a heap object, as the type's _storeInline flag says, and a null _type means
 * empty. Lifetime steps run through the function pointers of TypeInfo, and assignment always
 * empties the target before stealing into it. ConvertInto tries the empty case, then the identical
 * type, then numbers by way of Number, then pointer upcasts.
 */
#include "engine/reflect/Value.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace Engine {

namespace {

bool IsSignedKind(eTypeKind kind) {
    return kind == eTypeKind::Int8 || kind == eTypeKind::Int16 || kind == eTypeKind::Int32 || kind == eTypeKind::Int64;
}

// The 64-bit default is meant for Int64 and UInt64; IsLossless deals with Bool, Float and Double
// before it asks for a width.
int Bits(eTypeKind kind) {
    switch (kind) {
        case eTypeKind::Int8:
        case eTypeKind::UInt8: return 8;
        case eTypeKind::Int16:
        case eTypeKind::UInt16:
        case eTypeKind::Char16: return 16;
        case eTypeKind::Int32:
        case eTypeKind::UInt32: return 32;
        default: return 64;
    }
}

// Whether every value of `from` is exactly representable in `to`.
bool IsLossless(eTypeKind from, eTypeKind to) {
    if (from == to) return true;
    if (from == eTypeKind::Bool || to == eTypeKind::Bool || to == eTypeKind::Char16) return false;
    if (from == eTypeKind::Float) return to == eTypeKind::Double;
    if (from == eTypeKind::Double) return false;
    const int bits = Bits(from);
    // A float has 24 significant bits, so 16-bit integers fit exactly while the 32-bit 16777217
    // would become 16777216. A double has 53, enough for 32-bit integers but not for all 64-bit
    // ones.
    if (to == eTypeKind::Float) return bits <= 16;
    if (to == eTypeKind::Double) return bits <= 32;
    // A signed source never goes to an unsigned type, however wide, because -1 would have no place
    // there. An unsigned source needs a strictly wider target: UInt16 to Int32 passes, UInt16 to
    // Int16 does not.
    if (IsSignedKind(from)) return IsSignedKind(to) && Bits(to) > bits;
    return Bits(to) > bits;  // unsigned into a wider signed or unsigned integer
}

// Only the member that `form` selects is meaningful. Separate signed and unsigned members keep the
// full 64-bit ranges, which a double alone would round.
struct Number {
    enum class eForm { Signed, Unsigned, Floating } form = eForm::Signed;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
};

template<class S>
S Load(const void* p) {
    S value;
    std::memcpy(&value, p, sizeof(S));
    return value;
}

Number ReadNumber(eTypeKind kind, const void* p) {
    Number n;
    auto asSigned = [&](std::int64_t v) { n.form = Number::eForm::Signed, n.i = v; };
    auto asUnsigned = [&](std::uint64_t v) { n.form = Number::eForm::Unsigned, n.u = v; };
    switch (kind) {
        case eTypeKind::Bool: asUnsigned(Load<bool>(p) ? 1 : 0); break;
        case eTypeKind::Char16: asUnsigned(Load<char16_t>(p)); break;
        case eTypeKind::Int8: asSigned(Load<std::int8_t>(p)); break;
        case eTypeKind::UInt8: asUnsigned(Load<std::uint8_t>(p)); break;
        case eTypeKind::Int16: asSigned(Load<std::int16_t>(p)); break;
        case eTypeKind::UInt16: asUnsigned(Load<std::uint16_t>(p)); break;
        case eTypeKind::Int32: asSigned(Load<std::int32_t>(p)); break;
        case eTypeKind::UInt32: asUnsigned(Load<std::uint32_t>(p)); break;
        case eTypeKind::Int64: asSigned(Load<std::int64_t>(p)); break;
        case eTypeKind::UInt64: asUnsigned(Load<std::uint64_t>(p)); break;
        case eTypeKind::Float: n.form = Number::eForm::Floating, n.d = Load<float>(p); break;
        case eTypeKind::Double: n.form = Number::eForm::Floating, n.d = Load<double>(p); break;
        default: break;
    }
    return n;
}

// Returns false without touching `p` when the number does not fit D.
template<class D>
bool StoreInteger(void* p, const Number& n) {
    D value;
    switch (n.form) {
        case Number::eForm::Signed:
            // in_range compares mathematical values, so -1 is refused for an unsigned D instead of
            // wrapping to a large number.
            if (!std::in_range<D>(n.i)) return false;
            value = static_cast<D>(n.i);
            break;
        case Number::eForm::Unsigned:
            if (!std::in_range<D>(n.u)) return false;
            value = static_cast<D>(n.u);
            break;
        default: {
            // Casting NaN, infinity or an out-of-range double to an integer is undefined, so all
            // the checks come before the cast.
            if (!std::isfinite(n.d)) return false;
            const double t = std::trunc(n.d);
            constexpr int digits = std::numeric_limits<D>::digits;  // value bits, sign excluded
            // The upper bound is an exclusive power of two because the largest 64-bit integers
            // have no exact double. For UInt8 it is 256: 255.9 truncates to 255 and passes, 256.0
            // is refused, and -0.5 truncates to zero and passes.
            const double high = std::ldexp(1.0, digits);
            const double low = std::is_signed_v<D> ? -high : 0.0;
            if (t < low || t >= high) return false;
            value = static_cast<D>(t);
            break;
        }
    }
    std::memcpy(p, &value, sizeof(D));
    return true;
}

template<class D>
bool StoreFloating(void* p, const Number& n) {
    // Fitting concerns range, not precision: 64-bit integers above 2^53 are rounded to a nearby
    // double rather than refused.
    double d = n.form == Number::eForm::Signed     ? static_cast<double>(n.i)
               : n.form == Number::eForm::Unsigned ? static_cast<double>(n.u)
                                                   : n.d;
    // A finite double such as 1e39 is refused, while infinity and NaN pass through, since float
    // can hold both.
    if constexpr (std::is_same_v<D, float>)
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return false;
    const D value = static_cast<D>(d);
    std::memcpy(p, &value, sizeof(D));
    return true;
}

bool WriteNumber(eTypeKind kind, void* p, const Number& n) {
    switch (kind) {
        // Anything other than zero is true, so this case cannot fail; 0.5 gives true here although
        // it would give 0 as an integer.
        case eTypeKind::Bool: {
            const bool value = n.form == Number::eForm::Signed     ? n.i != 0
                               : n.form == Number::eForm::Unsigned ? n.u != 0
                                                                   : n.d != 0;
            std::memcpy(p, &value, sizeof(bool));
            return true;
        }
        // std::in_range does not accept character types, so the same-sized std::uint16_t stands in
        // for char16_t.
        case eTypeKind::Char16: return StoreInteger<std::uint16_t>(p, n);
        case eTypeKind::Int8: return StoreInteger<std::int8_t>(p, n);
        case eTypeKind::UInt8: return StoreInteger<std::uint8_t>(p, n);
        case eTypeKind::Int16: return StoreInteger<std::int16_t>(p, n);
        case eTypeKind::UInt16: return StoreInteger<std::uint16_t>(p, n);
        case eTypeKind::Int32: return StoreInteger<std::int32_t>(p, n);
        case eTypeKind::UInt32: return StoreInteger<std::uint32_t>(p, n);
        case eTypeKind::Int64: return StoreInteger<std::int64_t>(p, n);
        case eTypeKind::UInt64: return StoreInteger<std::uint64_t>(p, n);
        case eTypeKind::Float: return StoreFloating<float>(p, n);
        case eTypeKind::Double: return StoreFloating<double>(p, n);
        default: return false;
    }
}

std::string NumberText(const Number& n) {
    switch (n.form) {
        case Number::eForm::Signed: return std::to_string(n.i);
        case Number::eForm::Unsigned: return std::to_string(n.u);
        default: {
            char text[32];
            // Seventeen significant digits identify a double exactly, and the longest such text,
            // 24 characters, fits the buffer.
            std::snprintf(text, sizeof text, "%.17g", n.d);
            return text;
        }
    }
}

// The type a value is read or written as when numbers convert; enumerations count as their underlying type.
const TypeInfo& NumberType(const TypeInfo& type) {
    return type.Kind() == eTypeKind::Enum ? type.Underlying() : type;
}

}  // namespace

Value::Value(const Value& other) {
    CopyFrom(other);
}

Value::Value(Value&& other) noexcept {
    StealFrom(other);
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The copy is made before the old value is dropped, so if copying throws, this value is
        // unchanged.
        Value copy(other);
        Reset();
        StealFrom(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    // Without this check a self-move would destroy the held object and leave the value empty.
    if (this != &other) {
        Reset();
        StealFrom(other);
    }
    return *this;
}

// Clearing _type makes a second call harmless; the destructor relies on that after a move has
// emptied the value.
void Value::Reset() noexcept {
    if (_type == nullptr) return;
    if (_type->_storeInline)
        _type->_destruct(_storage);
    else
        _type->_delete(HeapPointer());
    _type = nullptr;
}

void Value::CopyFrom(const Value& other) {
    if (other._type != nullptr) CopyConstructFrom(*other._type, other.Data());
}

void Value::CopyConstructFrom(const TypeInfo& type, const void* source) {
    if (!type.CanCopy()) throw ReflectionError("A value of type " + std::string(type.FullName()) + " cannot be copied");
    if (type._storeInline)
        type._copyConstruct(_storage, source);
    else
        ::new (static_cast<void*>(_storage)) void*(type._newCopy(source));
    // Set last, so that if the copy throws the value still counts as empty and Reset won't destroy
    // an object that was never built.
    _type = &type;
}

// The target must already be empty, because anything it held would be overwritten without being
// destroyed.
void Value::StealFrom(Value& other) noexcept {
    if (other._type == nullptr) return;
    if (other._type->_storeInline) {
        // The moved-from object is destroyed here because `other` is then marked empty and will
        // not do it. An inline object thus changes address, while a heap object keeps its own and
        // only the pointer changes hands.
        other._type->_moveConstruct(_storage, other._storage);
        other._type->_destruct(other._storage);
    } else {
        std::memcpy(_storage, other._storage, sizeof(void*));
    }
    _type = other._type;
    other._type = nullptr;
}

Value Value::Copy(const TypeInfo& type, const void* source) {
    Value value;
    value.CopyConstructFrom(type, source);
    return value;
}

Value Value::Default(const TypeInfo& type) {
    // Void has no object to build; an empty value stands for it, and Type() reports it as void.
    if (type.Kind() == eTypeKind::Void) return Value();
    if (!type.CanDefaultConstruct())
        throw ReflectionError("A value of type " + std::string(type.FullName()) + " cannot be made by default");
    Value value;
    if (type._storeInline)
        type._defaultConstruct(value._storage);
    else
        ::new (static_cast<void*>(value._storage)) void*(type._new());
    value._type = &type;
    return value;
}

const TypeInfo& Value::Type() const {
    return _type != nullptr ? *_type : TypeOf<void>();
}

// The destination must hold a live object, since the identical-type case assigns to it. False
// means the types do not convert under `mode`; a number that is allowed to convert but is out of
// range throws instead.
bool Value::ConvertInto(const TypeInfo& target, void* destination, eConversion mode) const {
    if (_type == nullptr) {
        // An empty value passes as a null pointer, as a null reference would.
        if (mode == eConversion::Exact || target.Kind() != eTypeKind::Pointer) return false;
        *static_cast<void**>(destination) = nullptr;
        return true;
    }
    // Comparing addresses is enough, as each type has a single TypeInfo.
    if (_type == &target) {
        if (!target.CanCopy()) return false;
        target.CopyAssign(destination, Data());
        return true;
    }
    if (mode == eConversion::Exact) return false;

    const TypeInfo& fromType = NumberType(*_type);
    const TypeInfo& toType = NumberType(target);
    if (fromType.IsArithmetic() && toType.IsArithmetic()) {
        const eTypeKind from = fromType.Kind();
        const eTypeKind to = toType.Kind();
        const bool enumInvolved = _type->Kind() == eTypeKind::Enum || target.Kind() == eTypeKind::Enum;
        // Enumerations need an explicit conversion, even to their own underlying type. Explicitly,
        // any value that fits the underlying type is accepted, whether or not a member has it.
        if (mode == eConversion::Lossless && (enumInvolved || !IsLossless(from, to))) return false;
        const Number n = ReadNumber(from, Data());
        // With an Int32 of 300 and a UInt8 target, WriteNumber returns false and the message
        // quotes 300. Pairs that pass IsLossless always fit.
        if (!WriteNumber(to, destination, n))
            throw ValueCastError("The value " + NumberText(n) + " of type " + std::string(_type->FullName()) +
                                 " does not fit " + std::string(target.FullName()));
        return true;
    }
    if (_type->Kind() == eTypeKind::Pointer && target.Kind() == eTypeKind::Pointer) {
        void* pointer = *static_cast<void* const*>(Data());
        // The address may shift between a class and its base, so the pointer is adjusted rather
        // than copied. A null result for a non-null pointer means the target is no registered
        // base, so downcasts fail; a null pointer converts to any pointer type.
        void* adjusted = pointer == nullptr ? nullptr : _type->Target().UpcastTo(pointer, target.Target());
        if (pointer != nullptr && adjusted == nullptr) return false;
        *static_cast<void**>(destination) = adjusted;
        return true;
    }
    return false;
}

void Value::ThrowCast(const TypeInfo& target) const {
    if (_type == nullptr) throw ValueCastError("Cannot read an empty value as " + std::string(target.FullName()));
    throw ValueCastError("Cannot read a value of type " + std::string(_type->FullName()) + " as " +
                         std::string(target.FullName()));
}

}  // namespace Engine
