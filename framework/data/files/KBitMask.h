// Flag sets kept in plain signed integers (32- and 64-bit): set, clear and test bits.
#pragma once

#include <cstdint>
#include <type_traits>

namespace Kvo {

class KBitMask {
public:
    static void SetMask(std::int32_t& flags, std::int32_t flagValue) { flags |= flagValue; }
    static void SetMask(std::int64_t& flags, std::int64_t flagValue) { flags |= flagValue; }
    static void UnsetMask(std::int32_t& flags, std::int32_t flagValue) { flags &= ~flagValue; }
    static void UnsetMask(std::int64_t& flags, std::int64_t flagValue) { flags &= ~flagValue; }

    // A flag of 0 names no bit and is never "set". The flag takes the type of flags, so
    // IsMaskSet(longFlags, 2) is not ambiguous between the two widths.
    template <class T>
        requires std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>
    static constexpr bool IsMaskSet(T flags, std::type_identity_t<T> flag) {
        return flag != 0 && (flags & flag) == flag;
    }
};

}  // namespace Kvo
