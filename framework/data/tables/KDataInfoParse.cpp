#include "framework/data/tables/KDataInfoParse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace Kvo {

namespace {

// The white space of number texts: tab to carriage return, and space.
bool IsNumberWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Everything after `pos` is NUL characters (what the .NET number parser lets trail).
bool OnlyNulsFrom(std::string_view text, std::size_t pos) {
    for (; pos < text.size(); ++pos)
        if (text[pos] != '\0') return false;
    return true;
}

std::size_t SkipNumberWhite(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsNumberWhite(text[pos])) ++pos;
    return pos;
}

// Unicode white space as the .NET character class has it.
bool IsUnicodeWhite(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Length of the UTF-8 sequence that `lead` starts (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// The code point of a whole sequence; U+FFFD for malformed bytes, which are never white.
char32_t Decode(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return lead < 0x80 ? lead : 0xFFFD;
    char32_t cp = lead & (0x7F >> sequence.size());
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        const auto byte = static_cast<unsigned char>(sequence[i]);
        if ((byte & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte & 0x3F);
    }
    return cp;
}

// Trims Unicode white space (and NUL characters when asked) from both ends of UTF-8 text.
std::string_view TrimUnicode(std::string_view text, bool nuls) {
    auto trimmable = [nuls](char32_t c) { return IsUnicodeWhite(c) || (nuls && c == 0); };
    while (!text.empty()) {
        const std::size_t length = std::min(SequenceLength(static_cast<unsigned char>(text[0])), text.size());
        if (!trimmable(Decode(text.substr(0, length)))) break;
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        std::size_t start = text.size() - 1;
        // Back over at most three continuation bytes to the sequence's first byte.
        while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        std::string_view last = text.substr(start);
        if (SequenceLength(static_cast<unsigned char>(last[0])) != last.size()) last = text.substr(text.size() - 1);
        if (!trimmable(Decode(last))) break;
        text.remove_suffix(last.size());
    }
    return text;
}

bool EqualsAsciiIgnoreCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

struct IntegerText {
    bool negative = false;
    std::uint64_t magnitude = 0;
    bool overflow = false;
};

// White space, sign, digits, white space, NULs; none when the text breaks that form.
std::optional<IntegerText> ScanInteger(std::string_view text) {
    IntegerText out;
    std::size_t pos = SkipNumberWhite(text, 0);
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) out.negative = text[pos++] == '-';
    const std::size_t digitsStart = pos;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        const auto digit = static_cast<std::uint64_t>(text[pos] - '0');
        if (out.magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) out.overflow = true;
        else out.magnitude = out.magnitude * 10 + digit;
    }
    if (pos == digitsStart) return std::nullopt;
    pos = SkipNumberWhite(text, pos);
    if (!OnlyNulsFrom(text, pos)) return std::nullopt;
    return out;
}

enum class eRealResult { Parsed, Overflow, Malformed };

// Scans the real-number form into a plain text that std::from_chars reads ("1234.5e3"),
// with the sign apart. `order` is the decimal order of the leading significant digit
// (value < 10^order), to tell an overflow from an underflow.
bool ScanReal(std::string_view text, std::string& plain, bool& negative, long& order, bool& nonZero) {
    std::size_t pos = SkipNumberWhite(text, 0);
    negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    bool digits = false, decimal = false;
    long intDigits = 0, leadingFractionZeros = 0;
    nonZero = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (IsDigit(c)) {
            digits = true;
            if (c != '0') nonZero = true;
            if (!decimal && nonZero) ++intDigits;
            if (decimal && !nonZero) ++leadingFractionZeros;
            plain.push_back(c);
        } else if (c == '.' && !decimal) {
            decimal = true;
            plain.push_back('.');
        } else if (c == ',' && digits && !decimal) {
            // A group separator: allowed anywhere after the first digit and before the point.
        } else {
            break;
        }
    }
    if (!digits) return false;
    long exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t at = pos + 1;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) negativeExponent = text[at++] == '-';
        if (at < text.size() && IsDigit(text[at])) {
            for (; at < text.size() && IsDigit(text[at]); ++at)
                if (exponent <= 1000) exponent = exponent * 10 + (text[at] - '0');
            // Beyond any representable value either way; keeps the arithmetic small.
            if (exponent > 1000) exponent = 9999;
            if (negativeExponent) exponent = -exponent;
            pos = at;
        }
        // An 'e' without digits is not an exponent; the text then fails below.
    }
    pos = SkipNumberWhite(text, pos);
    if (!OnlyNulsFrom(text, pos)) return false;
    if (plain.front() == '.') plain.insert(plain.begin(), '0');
    plain.push_back('e');
    plain += std::to_string(exponent);
    order = (intDigits > 0 ? intDigits : -leadingFractionZeros) + exponent;
    return true;
}

template <class F>
std::optional<F> ParseReal(std::string_view text) {
    std::string plain;
    bool negative = false, nonZero = false;
    long order = 0;
    if (ScanReal(text, plain, negative, order, nonZero)) {
        if (!nonZero) return F(0);
        F value{};
        const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
        (void)end;
        if (error == std::errc::result_out_of_range) {
            if (order > 0) return std::nullopt;
            return F(0);
        }
        if (error != std::errc()) return std::nullopt;
        if (std::isinf(value)) return std::nullopt;
        if (value == F(0)) return F(0);
        return negative ? -value : value;
    }
    const std::string_view trimmed = TrimUnicode(text, false);
    if (trimmed == "Infinity") return std::numeric_limits<F>::infinity();
    if (trimmed == "-Infinity") return -std::numeric_limits<F>::infinity();
    if (trimmed == "NaN") return std::numeric_limits<F>::quiet_NaN();
    return std::nullopt;
}

}  // namespace

std::optional<bool> KDataInfoParse::TryParseBool(std::string_view text) {
    const std::string_view trimmed = TrimUnicode(text, true);
    if (EqualsAsciiIgnoreCase(trimmed, "true")) return true;
    if (EqualsAsciiIgnoreCase(trimmed, "false")) return false;
    return std::nullopt;
}

std::optional<std::int64_t> KDataInfoParse::TryParseSigned(std::string_view text, std::int64_t min, std::int64_t max) {
    const auto scanned = ScanInteger(text);
    if (!scanned || scanned->overflow) return std::nullopt;
    if (scanned->negative) {
        if (scanned->magnitude > static_cast<std::uint64_t>(-(min + 1)) + 1) return std::nullopt;
        return scanned->magnitude == 0 ? 0 : -static_cast<std::int64_t>(scanned->magnitude - 1) - 1;
    }
    if (scanned->magnitude > static_cast<std::uint64_t>(max)) return std::nullopt;
    return static_cast<std::int64_t>(scanned->magnitude);
}

std::optional<std::uint64_t> KDataInfoParse::TryParseUnsigned(std::string_view text, std::uint64_t max) {
    const auto scanned = ScanInteger(text);
    if (!scanned || scanned->overflow) return std::nullopt;
    // "-0" is zero, every other negative number is out of range.
    if (scanned->negative && scanned->magnitude != 0) return std::nullopt;
    if (scanned->magnitude > max) return std::nullopt;
    return scanned->magnitude;
}

std::optional<double> KDataInfoParse::TryParseDouble(std::string_view text) { return ParseReal<double>(text); }

std::optional<float> KDataInfoParse::TryParseFloat(std::string_view text) { return ParseReal<float>(text); }

std::vector<std::string> KDataInfoParse::Split(std::string_view text, std::string_view separators) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    bool ascii = true;
    for (char c : separators)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    if (ascii) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t cut = text.find_first_of(separators, start);
            if (cut == std::string_view::npos) break;
            pieces.emplace_back(text.substr(start, cut - start));
            start = cut + 1;
        }
        pieces.emplace_back(text.substr(start));
        return pieces;
    }
    // Separators beyond ASCII are matched as whole UTF-8 sequences; a sequence can only
    // match where a character of valid text begins.
    std::vector<std::string_view> marks;
    for (std::size_t i = 0; i < separators.size();) {
        const std::size_t length = std::min(SequenceLength(static_cast<unsigned char>(separators[i])), separators.size() - i);
        marks.push_back(separators.substr(i, length));
        i += length;
    }
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t matched = 0;
        for (std::string_view mark : marks)
            if (text.substr(pos).starts_with(mark)) {
                matched = mark.size();
                break;
            }
        if (matched == 0) {
            ++pos;
            continue;
        }
        pieces.emplace_back(text.substr(start, pos - start));
        pos += matched;
        start = pos;
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

}  // namespace Kvo
