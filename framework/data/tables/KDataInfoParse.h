// Text-to-value rules of the data tables: numbers and booleans parsed as the .NET
// invariant culture parses them, and the cutting of cell texts at separator
// characters. Every function answers none (or an empty result) for text that does not
// parse; the callers decide between a zero value and an error.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Kvo {

class KDataInfoParse {
public:
    // "true" or "false" in any letter case, with Unicode white space and NUL characters
    // around it.
    static std::optional<bool> TryParseBool(std::string_view text);

    // Optional white space (tab to carriage return, space), an optional sign, ASCII
    // digits, optional white space, then optionally NUL characters. No decimal point, no
    // group separators, no exponent; a value outside I's range gives none.
    template <class I>
        requires std::is_integral_v<I> && (!std::is_same_v<I, bool>)
    static std::optional<I> TryParseInteger(std::string_view text) {
        if constexpr (std::is_signed_v<I>) {
            const auto value = TryParseSigned(text, std::numeric_limits<I>::min(), std::numeric_limits<I>::max());
            if (!value) return std::nullopt;
            return static_cast<I>(*value);
        } else {
            const auto value = TryParseUnsigned(text, std::numeric_limits<I>::max());
            if (!value) return std::nullopt;
            return static_cast<I>(*value);
        }
    }

    // Optional white space, an optional sign, digits with '.' as the decimal point (and
    // ',' between digits before it, ignored), an optional exponent, optional white space,
    // then optionally NUL characters. The exact texts "Infinity", "-Infinity" and "NaN"
    // (white space around allowed) give those values. A value beyond the type's range
    // gives none; one too small for it gives 0. Zero carries no sign.
    static std::optional<double> TryParseDouble(std::string_view text);
    static std::optional<float> TryParseFloat(std::string_view text);

    // Cuts at every occurrence of any of the separator characters (the UTF-8 characters
    // of `separators`). Empty pieces stay; pieces are not trimmed; an empty text gives no
    // pieces.
    static std::vector<std::string> Split(std::string_view text, std::string_view separators);

private:
    static std::optional<std::int64_t> TryParseSigned(std::string_view text, std::int64_t min, std::int64_t max);
    static std::optional<std::uint64_t> TryParseUnsigned(std::string_view text, std::uint64_t max);
};

}  // namespace Kvo
