// The 128-bit decimal of the serialized formats: a 96-bit unsigned integer, a
// power-of-ten scale 0-28 and a sign. Only what the readers and writers need:
// exact invariant text ("12.345", trailing zeros kept) and parsing of that text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Kvo {

class Decimal {
public:
    static constexpr std::uint8_t MaxScale = 28;

    constexpr Decimal() = default;
    // Throws std::invalid_argument when scale is above MaxScale.
    Decimal(std::uint32_t low, std::uint32_t mid, std::uint32_t high, std::uint8_t scale, bool negative);
    static Decimal FromInt64(std::int64_t value);

    // The binary layout: the flags word holds the scale in bits 16-23 and the sign
    // in bit 31; every other bit must be zero. Throws std::invalid_argument otherwise.
    static Decimal FromBits(std::uint32_t low, std::uint32_t mid, std::uint32_t high, std::uint32_t flags);
    std::uint32_t Low() const { return _low; }
    std::uint32_t Mid() const { return _mid; }
    std::uint32_t High() const { return _high; }
    std::uint32_t Flags() const { return (std::uint32_t(_scale) << 16) | (_negative ? 0x80000000u : 0u); }
    std::uint8_t Scale() const { return _scale; }
    bool IsNegative() const { return _negative; }
    bool IsZero() const { return (_low | _mid | _high) == 0; }

    // Invariant text: optional '-', digits, and exactly Scale() digits after a '.'.
    // A negative zero prints without its sign.
    std::string ToString() const;
    // Accepts [+-]digits[.digits] with at most 28 fraction digits and a value that
    // fits 96 bits; no exponent, no spaces, no group separators.
    static std::optional<Decimal> TryParse(std::string_view text);
    // As TryParse; throws std::invalid_argument naming the text.
    static Decimal Parse(std::string_view text);

    // Same bits (so 1.0 and 1.00 differ, as their texts do).
    friend bool operator==(const Decimal&, const Decimal&) = default;

private:
    std::uint32_t _low = 0;
    std::uint32_t _mid = 0;
    std::uint32_t _high = 0;
    std::uint8_t _scale = 0;
    bool _negative = false;
};

}  // namespace Kvo
