#include "framework/data/serialization/Decimal.h"

#include <algorithm>
#include <stdexcept>

namespace Kvo {

Decimal::Decimal(std::uint32_t low, std::uint32_t mid, std::uint32_t high, std::uint8_t scale, bool negative)
    : _low(low), _mid(mid), _high(high), _scale(scale), _negative(negative) {
    if (scale > MaxScale) throw std::invalid_argument("decimal scale " + std::to_string(scale) + " is above 28");
}

Decimal Decimal::FromInt64(std::int64_t value) {
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return Decimal(static_cast<std::uint32_t>(magnitude), static_cast<std::uint32_t>(magnitude >> 32), 0, 0, negative);
}

Decimal Decimal::FromBits(std::uint32_t low, std::uint32_t mid, std::uint32_t high, std::uint32_t flags) {
    const std::uint32_t scale = (flags >> 16) & 0xFF;
    if ((flags & 0x7F00FFFFu) != 0 || scale > MaxScale)
        throw std::invalid_argument("invalid decimal flags word " + std::to_string(flags));
    return Decimal(low, mid, high, static_cast<std::uint8_t>(scale), (flags & 0x80000000u) != 0);
}

std::string Decimal::ToString() const {
    // Repeated division of the three 32-bit words by ten, least significant digit first.
    std::uint32_t words[3] = {_high, _mid, _low};
    std::string digits;
    while ((words[0] | words[1] | words[2]) != 0) {
        std::uint64_t remainder = 0;
        for (auto& word : words) {
            const std::uint64_t current = (remainder << 32) | word;
            word = static_cast<std::uint32_t>(current / 10);
            remainder = current % 10;
        }
        digits.push_back(static_cast<char>('0' + remainder));
    }
    while (digits.size() <= _scale) digits.push_back('0');
    std::reverse(digits.begin(), digits.end());
    if (_scale > 0) digits.insert(digits.size() - _scale, 1, '.');
    if (_negative && !IsZero()) digits.insert(digits.begin(), '-');
    return digits;
}

std::optional<Decimal> Decimal::TryParse(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::uint32_t words[3] = {0, 0, 0};  // low, mid, high
    std::size_t digitCount = 0;
    std::size_t scale = 0;
    bool seenPoint = false;
    for (char ch : text) {
        if (ch == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (ch < '0' || ch > '9') return std::nullopt;
        std::uint64_t carry = static_cast<std::uint64_t>(ch - '0');
        for (auto& word : words) {
            const std::uint64_t current = std::uint64_t(word) * 10 + carry;
            word = static_cast<std::uint32_t>(current);
            carry = current >> 32;
        }
        if (carry != 0) return std::nullopt;
        ++digitCount;
        if (seenPoint) ++scale;
    }
    if (digitCount == 0 || scale > MaxScale) return std::nullopt;
    return Decimal(words[0], words[1], words[2], static_cast<std::uint8_t>(scale), negative);
}

Decimal Decimal::Parse(std::string_view text) {
    if (auto value = TryParse(text)) return *value;
    throw std::invalid_argument("'" + std::string(text) + "' is not a decimal number");
}

}  // namespace Kvo
