// Composite formatting: placeholder parsing, alignment, and the invariant-culture
// number and date formatters behind the built-in argument types.
#include "framework/base/KFormat.h"

#include "engine/base/Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

namespace Kvo {

namespace {

// Placeholder indices and widths beyond these are typos, not intentions.
constexpr int kIndexLimit = 1000000;
constexpr int kWidthLimit = 1000000;
// Precision of a standard numeric specifier ("F2", "D8").
constexpr int kMaxPrecision = 99;

// Digits of custom-format output for binary floats: custom patterns round the value
// to this many significant digits first, then round half away from zero at the
// pattern's last place. This keeps "0.15" shown as 0.2 under "0.0".
constexpr int kDoubleCustomDigits = 15;
constexpr int kFloatCustomDigits = 7;
// Shortest round-trip output switches to exponent form above these many integer places.
constexpr int kDoubleRoundTripDigits = 17;
constexpr int kFloatRoundTripDigits = 9;

const char* const kNaN = "NaN";
const char* const kPositiveInfinity = "Infinity";
const char* const kNegativeInfinity = "-Infinity";
const char* const kCurrencySymbol = "\xC2\xA4";  // U+00A4, the invariant currency sign
const char* const kPerMille = "\xE2\x80\xB0";   // U+2030

[[noreturn]] void Throw(std::string message) { throw FormatError(std::move(message)); }

std::string Quoted(std::string_view text) {
    std::string s;
    s.reserve(text.size() + 2);
    s += '"';
    s += text;
    s += '"';
    return s;
}

// ---------------------------------------------------------------------------
// Decimal digit buffer: value = 0.d1d2d3... x 10^scale, no leading or trailing zeros.

struct Number {
    std::array<char, 520> digits;  // only the first `count` are meaningful
    int count = 0;
    int scale = 0;
    bool negative = false;
    bool isFloat = false;

    char At(int i) const { return i >= 0 && i < count ? digits[static_cast<std::size_t>(i)] : '0'; }

    void Trim() {
        while (count > 0 && digits[static_cast<std::size_t>(count) - 1] == '0') --count;
        if (count == 0) {
            scale = 0;
            if (!isFloat) negative = false;
        }
    }
};

Number FromUnsigned(std::uint64_t magnitude, bool negative) {
    Number n;
    auto [end, ec] = std::to_chars(n.digits.data(), n.digits.data() + n.digits.size(), magnitude);
    (void)ec;
    n.count = static_cast<int>(end - n.digits.data());
    n.scale = n.count;
    n.negative = negative;
    if (magnitude == 0) n.count = 0;
    n.Trim();
    return n;
}

// Reads the output of std::to_chars (fixed or scientific, no sign) into a Number.
void ParseCharsInto(Number& n, const char* begin, const char* end) {
    n.count = 0;
    int pointAt = -1;
    int leadingZeros = 0;
    int seen = 0;
    const char* p = begin;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            pointAt = seen;
            continue;
        }
        if (*p == '0' && n.count == 0) {
            ++leadingZeros;
            ++seen;
            continue;
        }
        if (n.count < static_cast<int>(n.digits.size())) n.digits[static_cast<std::size_t>(n.count++)] = *p;
        ++seen;
    }
    int exponent = 0;
    if (p < end && *p == 'e') {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        std::from_chars(p, end, exponent);
        if (negativeExponent) exponent = -exponent;
    }
    if (pointAt < 0) pointAt = seen;
    n.scale = pointAt - leadingZeros + exponent;
    n.Trim();
}

enum class eFloatDigits { Shortest, Significant, Fractional };

template <typename F>
Number FromFloating(F value, eFloatDigits mode, int precision) {
    Number n;
    n.isFloat = true;
    n.negative = std::signbit(value);
    F magnitude = std::fabs(value);
    if (magnitude == 0) return n;
    char buffer[1200];
    static_assert(sizeof buffer > 309 + kMaxPrecision + 2, "room for 309 integer places and the largest precision");
    std::to_chars_result r;
    switch (mode) {
        case eFloatDigits::Shortest:
            r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
            break;
        case eFloatDigits::Significant:
            r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                              std::max(precision - 1, 0));
            break;
        case eFloatDigits::Fractional:
        default:
            r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, precision);
            break;
    }
    ParseCharsInto(n, buffer, r.ptr);
    return n;
}

// Keeps `position` digits; a dropped first digit of 5 or more rounds the rest up
// (half away from zero) unless the digits were already rounded correctly.
void Round(Number& n, int position, bool alreadyRounded) {
    if (position >= n.count) return;
    if (position < 0) {
        n.count = 0;
        n.Trim();
        return;
    }
    bool up = !alreadyRounded && n.digits[static_cast<std::size_t>(position)] >= '5';
    n.count = position;
    if (up) {
        int i = position - 1;
        while (i >= 0 && n.digits[static_cast<std::size_t>(i)] == '9') --i;
        if (i < 0) {
            n.digits[0] = '1';
            n.count = 1;
            ++n.scale;
        } else {
            ++n.digits[static_cast<std::size_t>(i)];
            n.count = i + 1;
        }
    }
    n.Trim();
}

void AppendExponent(std::string& out, int exponent, char symbol, int minDigits, bool plusSign) {
    out += symbol;
    if (exponent < 0) {
        out += '-';
        exponent = -exponent;
    } else if (plusSign) {
        out += '+';
    }
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, exponent);
    (void)ec;
    int length = static_cast<int>(end - buffer);
    for (int i = length; i < minDigits; ++i) out += '0';
    out.append(buffer, end);
}

// Integer part (grouped by three when asked), then `decimals` fraction digits.
void AppendFixed(std::string& out, const Number& n, int decimals, bool group) {
    int s = n.count > 0 ? n.scale : 0;
    if (s > 0) {
        for (int i = 0; i < s; ++i) {
            out += n.At(i);
            int placesLeft = s - 1 - i;
            if (group && placesLeft > 0 && placesLeft % 3 == 0) out += ',';
        }
    } else {
        out += '0';
    }
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i) out += n.At(s + i);
    }
}

void AppendGeneral(std::string& out, Number& n, int maxDigits, char exponentSymbol, bool alreadyRounded) {
    Round(n, maxDigits, alreadyRounded);
    if (n.negative) out += '-';
    int position = n.count > 0 ? n.scale : 0;
    bool scientific = false;
    if (position > maxDigits || position < -3) {
        position = 1;
        scientific = true;
    }
    int next = 0;
    if (position > 0) {
        for (int i = 0; i < position; ++i) out += n.At(next++);
    } else {
        out += '0';
    }
    if (next < n.count || position < 0) {
        out += '.';
        for (; position < 0; ++position) out += '0';
        while (next < n.count) out += n.At(next++);
    }
    if (scientific) AppendExponent(out, n.scale - 1, exponentSymbol, 2, true);
}

struct StandardFormat {
    char symbol = 0;     // 0 when the specifier is a custom pattern
    int precision = -1;  // -1 when not given
};

StandardFormat ParseStandard(std::string_view specifier) {
    StandardFormat s;
    if (specifier.empty()) {
        s.symbol = 'G';
        return s;
    }
    char c = specifier[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return s;
    for (std::size_t i = 1; i < specifier.size(); ++i) {
        if (specifier[i] < '0' || specifier[i] > '9') return s;  // custom pattern
    }
    s.symbol = c;
    if (specifier.size() > 1) {
        if (specifier.size() > 3) Throw("Format specifier " + Quoted(specifier) + " has a precision above 99.");
        int value = 0;
        std::from_chars(specifier.data() + 1, specifier.data() + specifier.size(), value);
        s.precision = value;
    }
    return s;
}

[[noreturn]] void ThrowBadSpecifier(std::string_view specifier, std::string_view typeName) {
    Throw("Format specifier " + Quoted(specifier) + " is not valid for " + std::string(typeName) + ".");
}

// The standard numeric formats shared by integers and floats. `alreadyRounded` is
// true when the digits came correctly rounded to the precision the symbol needs.
void AppendStandard(std::string& out, Number& n, StandardFormat s, bool alreadyRounded, int generalDigits,
                    std::string_view specifier) {
    switch (s.symbol) {
        case 'C':
        case 'c': {
            int p = s.precision < 0 ? 2 : s.precision;
            Round(n, n.scale + p, alreadyRounded);
            if (n.negative) out += '(';
            out += kCurrencySymbol;
            AppendFixed(out, n, p, true);
            if (n.negative) out += ')';
            return;
        }
        case 'E':
        case 'e': {
            int p = s.precision < 0 ? 6 : s.precision;
            Round(n, p + 1, alreadyRounded);
            if (n.negative) out += '-';
            out += n.At(0);
            if (p > 0) {
                out += '.';
                for (int i = 1; i <= p; ++i) out += n.At(i);
            }
            AppendExponent(out, n.count > 0 ? n.scale - 1 : 0, s.symbol, 3, true);
            return;
        }
        case 'F':
        case 'f':
        case 'N':
        case 'n': {
            int p = s.precision < 0 ? 2 : s.precision;
            Round(n, n.scale + p, alreadyRounded);
            if (n.negative) out += '-';
            AppendFixed(out, n, p, s.symbol == 'N' || s.symbol == 'n');
            return;
        }
        case 'G':
        case 'g': {
            int digits = s.precision > 0 ? s.precision : generalDigits;
            if (s.precision <= 0 && n.count > digits) digits = n.count;
            AppendGeneral(out, n, digits, s.symbol == 'G' ? 'E' : 'e', alreadyRounded);
            return;
        }
        case 'P':
        case 'p': {
            int p = s.precision < 0 ? 2 : s.precision;
            if (n.count > 0) n.scale += 2;
            Round(n, n.scale + p, alreadyRounded);
            if (n.negative) out += '-';
            AppendFixed(out, n, p, true);
            out += " %";
            return;
        }
        default:
            ThrowBadSpecifier(specifier, n.isFloat ? "a floating-point number" : "an integer");
    }
}

// ---------------------------------------------------------------------------
// Custom numeric patterns ("#,##0.00", "0.0E+00", "0;(0);zero").

// Index just past a quoted run or escape starting at i, or i + 1 for other characters.
std::size_t SkipLiteral(std::string_view f, std::size_t i) {
    char c = f[i];
    if (c == '\'' || c == '"') {
        std::size_t close = f.find(c, i + 1);
        return close == std::string_view::npos ? f.size() : close + 1;
    }
    if (c == '\\') return std::min(i + 2, f.size());
    return i + 1;
}

// Splits at unquoted ';' into at most three sections.
int SplitSections(std::string_view f, std::string_view (&sections)[3]) {
    int n = 0;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < f.size()) {
        if (f[i] == ';') {
            sections[n++] = f.substr(start, i - start);
            // A third ';' ends the last section; the rest of the pattern is ignored.
            if (n == 3) return n;
            start = ++i;
            continue;
        }
        i = SkipLiteral(f, i);
    }
    sections[n++] = f.substr(start);
    return n;
}

bool IsExponentAt(std::string_view f, std::size_t i) {
    if (f[i] != 'E' && f[i] != 'e') return false;
    if (i + 1 < f.size() && f[i + 1] == '0') return true;
    return i + 2 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-') && f[i + 2] == '0';
}

bool IsPerMilleAt(std::string_view f, std::size_t i) { return f.substr(i, 3) == kPerMille; }

struct Pattern {
    int digitCount = 0;
    int decimalPos = -1;  // placeholders before the decimal point
    int minInteger = 0;
    int minFraction = 0;
    int scaleAdjust = 0;
    bool scientific = false;
    bool grouping = false;
};

Pattern Analyse(std::string_view f) {
    Pattern p;
    int firstZero = -1;
    int lastZero = -1;
    int commaAt = -1;
    int commaRun = 0;
    std::size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        switch (c) {
            case '#':
                ++p.digitCount;
                break;
            case '0':
                if (firstZero < 0) firstZero = p.digitCount;
                lastZero = p.digitCount;
                ++p.digitCount;
                break;
            case '.':
                if (p.decimalPos < 0) p.decimalPos = p.digitCount;
                break;
            case ',':
                if (p.digitCount > 0 && p.decimalPos < 0) {
                    if (commaAt >= 0) {
                        if (commaAt == p.digitCount) {
                            ++commaRun;
                            break;
                        }
                        p.grouping = true;
                    }
                    commaAt = p.digitCount;
                    commaRun = 1;
                }
                break;
            case '%':
                p.scaleAdjust += 2;
                break;
            case 'E':
            case 'e':
                if (IsExponentAt(f, i)) {
                    p.scientific = true;
                    ++i;
                    if (f[i] == '+' || f[i] == '-') ++i;
                    while (i < f.size() && f[i] == '0') ++i;
                    continue;
                }
                break;
            default:
                if (IsPerMilleAt(f, i)) {
                    p.scaleAdjust += 3;
                    i += 3;
                    continue;
                }
                i = SkipLiteral(f, i);
                continue;
        }
        ++i;
    }
    if (p.decimalPos < 0) p.decimalPos = p.digitCount;
    if (commaAt >= 0) {
        // Commas right before the decimal point divide by 1000 each; elsewhere they group.
        if (commaAt == p.decimalPos) {
            p.scaleAdjust -= 3 * commaRun;
        } else {
            p.grouping = true;
        }
    }
    if (firstZero >= 0 && firstZero < p.decimalPos) p.minInteger = p.decimalPos - firstZero;
    if (lastZero >= p.decimalPos) p.minFraction = lastZero + 1 - p.decimalPos;
    return p;
}

void AppendCustom(std::string& out, Number& n, std::string_view format) {
    std::string_view sections[3];
    int sectionCount = SplitSections(format, sections);
    auto pick = [&](int wanted) { return wanted < sectionCount && !sections[wanted].empty() ? wanted : 0; };
    bool hasNegativeSection = sectionCount > 1 && !sections[1].empty();

    int section = pick(n.count == 0 ? 2 : (n.negative ? 1 : 0));
    Pattern p = Analyse(sections[section]);
    if (n.count > 0) {
        n.scale += p.scaleAdjust;
        int position = p.scientific ? p.digitCount : n.scale + p.digitCount - p.decimalPos;
        Round(n, position, false);
        if (n.count == 0) {
            int zeroSection = pick(2);
            if (zeroSection != section) {
                section = zeroSection;
                p = Analyse(sections[section]);
            }
        }
    }
    // A section of its own for negatives carries its own sign, even when the value
    // rounds to zero and falls back to the first section.
    if (n.negative && section == 0 && !hasNegativeSection) out += '-';

    int exponent = 0;
    int position;  // integer places still to write, counting down through the fraction
    int pending;   // > 0: extra leading digits; < 0: leading placeholders without digits
    if (p.scientific) {
        exponent = n.count > 0 ? n.scale - p.decimalPos : 0;
        position = p.decimalPos;
        pending = 0;
    } else {
        int s = n.count > 0 ? n.scale : 0;
        position = std::max(s, p.decimalPos);
        pending = s - p.decimalPos;
    }
    int next = 0;
    bool decimalWritten = false;
    auto group = [&] {
        if (p.grouping && position > 1 && (position - 1) % 3 == 0) out += ',';
    };

    std::string_view f = sections[section];
    std::size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        if (pending > 0 && (c == '#' || c == '0' || c == '.')) {
            while (pending > 0) {
                out += n.At(next++);
                group();
                --position;
                --pending;
            }
        }
        switch (c) {
            case '#':
            case '0': {
                char digit = 0;
                if (pending < 0) {
                    ++pending;
                    if (position <= p.minInteger) digit = '0';
                } else if (next < n.count) {
                    digit = n.At(next++);
                } else if (position > -p.minFraction) {
                    digit = '0';
                }
                if (digit != 0) {
                    out += digit;
                    group();
                }
                --position;
                ++i;
                break;
            }
            case '.':
                if (position == 0 && !decimalWritten && (p.minFraction > 0 || next < n.count)) {
                    out += '.';
                    decimalWritten = true;
                }
                ++i;
                break;
            case ',':
                ++i;
                break;
            case '%':
                out += '%';
                ++i;
                break;
            case '\'':
            case '"': {
                std::size_t close = f.find(c, i + 1);
                std::size_t stop = close == std::string_view::npos ? f.size() : close;
                out.append(f.substr(i + 1, stop - i - 1));
                i = stop == f.size() ? stop : stop + 1;
                break;
            }
            case '\\':
                if (i + 1 < f.size()) out += f[i + 1];
                i += 2;
                break;
            case 'E':
            case 'e':
                if (p.scientific && IsExponentAt(f, i)) {
                    bool plus = f[i + 1] == '+';
                    i += (f[i + 1] == '+' || f[i + 1] == '-') ? 2 : 1;
                    int zeros = 0;
                    while (i < f.size() && f[i] == '0') {
                        ++zeros;
                        ++i;
                    }
                    AppendExponent(out, exponent, c, zeros, plus);
                } else {
                    out += c;
                    ++i;
                }
                break;
            default:
                if (IsPerMilleAt(f, i)) {
                    out += kPerMille;
                    i += 3;
                } else {
                    out += c;
                    ++i;
                }
                break;
        }
    }
}

template <typename F>
void AppendFloating(std::string& out, F value, std::string_view specifier, int customDigits, int roundTripDigits) {
    if (std::isnan(value)) {
        out += kNaN;
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? kNegativeInfinity : kPositiveInfinity;
        return;
    }
    StandardFormat s = ParseStandard(specifier);
    if (s.symbol == 0) {
        Number n = FromFloating(value, eFloatDigits::Significant, customDigits);
        AppendCustom(out, n, specifier);
        return;
    }
    Number n;
    switch (s.symbol) {
        case 'R':
        case 'r':
            n = FromFloating(value, eFloatDigits::Shortest, 0);
            AppendGeneral(out, n, std::max(n.count, roundTripDigits), 'E', true);
            return;
        case 'G':
        case 'g':
            if (s.precision <= 0) {
                n = FromFloating(value, eFloatDigits::Shortest, 0);
                AppendGeneral(out, n, std::max(n.count, roundTripDigits), s.symbol == 'G' ? 'E' : 'e', true);
                return;
            }
            n = FromFloating(value, eFloatDigits::Significant, s.precision);
            break;
        case 'E':
        case 'e':
            n = FromFloating(value, eFloatDigits::Significant, (s.precision < 0 ? 6 : s.precision) + 1);
            break;
        case 'C':
        case 'c':
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            n = FromFloating(value, eFloatDigits::Fractional, s.precision < 0 ? 2 : s.precision);
            break;
        case 'P':
        case 'p':
            n = FromFloating(value, eFloatDigits::Fractional, (s.precision < 0 ? 2 : s.precision) + 2);
            break;
        default:
            ThrowBadSpecifier(specifier, "a floating-point number");
    }
    AppendStandard(out, n, s, true, roundTripDigits, specifier);
}

void AppendInteger(std::string& out, std::uint64_t magnitude, bool negative, std::uint64_t bitsAsUnsigned, int bits,
                   std::string_view specifier) {
    if (specifier.empty()) {
        if (negative) out += '-';
        char buffer[24];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
        (void)ec;
        out.append(buffer, end);
        return;
    }
    StandardFormat s = ParseStandard(specifier);
    if (s.symbol == 0) {
        // Zero padding ("00", "000") is the common case of paths and clocks.
        if (specifier.find_first_not_of('0') == std::string_view::npos) {
            s.symbol = 'D';
            s.precision = static_cast<int>(specifier.size());
        } else {
            Number n = FromUnsigned(magnitude, negative);
            AppendCustom(out, n, specifier);
            return;
        }
    }
    switch (s.symbol) {
        case 'D':
        case 'd': {
            char buffer[24];
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
            (void)ec;
            if (negative) out += '-';
            for (int i = static_cast<int>(end - buffer); i < s.precision; ++i) out += '0';
            out.append(buffer, end);
            return;
        }
        case 'X':
        case 'x': {
            // Negative values show their two's complement at the argument's width.
            std::uint64_t v = bitsAsUnsigned;
            if (bits < 64) v &= (std::uint64_t{1} << bits) - 1;
            char buffer[24];
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, 16);
            (void)ec;
            if (s.symbol == 'X') {
                for (char* q = buffer; q < end; ++q) {
                    if (*q >= 'a' && *q <= 'f') *q = static_cast<char>(*q - 'a' + 'A');
                }
            }
            for (int i = static_cast<int>(end - buffer); i < s.precision; ++i) out += '0';
            out.append(buffer, end);
            return;
        }
        default: {
            Number n = FromUnsigned(magnitude, negative);
            // Integers keep every digit in "G" unless a precision asks for fewer.
            AppendStandard(out, n, s, false, 64, specifier);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Dates

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kMonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kDayAbbreviations[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

void AppendPadded(std::string& out, long long value, int width) {
    if (value < 0) {
        out += '-';
        value = -value;
    }
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    for (int i = static_cast<int>(end - buffer); i < width; ++i) out += '0';
    out.append(buffer, end);
}

const char* NameOr(const char* const* names, int count, int index) {
    return index >= 0 && index < count ? names[index] : "";
}

void AppendDatePattern(std::string& out, const KDateTime& d, std::string_view f) {
    std::size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        std::size_t run = 1;
        while (i + run < f.size() && f[i + run] == c) ++run;
        int len = static_cast<int>(run);
        switch (c) {
            case 'y':
                if (len <= 2) {
                    AppendPadded(out, d.Year % 100, len);
                } else {
                    AppendPadded(out, d.Year, len);
                }
                break;
            case 'M':
                if (len <= 2) {
                    AppendPadded(out, d.Month, len);
                } else {
                    out += NameOr(len == 3 ? kMonthAbbreviations : kMonthNames, 12, d.Month - 1);
                }
                break;
            case 'd':
                if (len <= 2) {
                    AppendPadded(out, d.Day, len);
                } else {
                    out += NameOr(len == 3 ? kDayAbbreviations : kDayNames, 7, d.DayOfWeek());
                }
                break;
            case 'h': {
                int h = d.Hour % 12;
                AppendPadded(out, h == 0 ? 12 : h, std::min(len, 2));
                break;
            }
            case 'H':
                AppendPadded(out, d.Hour, std::min(len, 2));
                break;
            case 'm':
                AppendPadded(out, d.Minute, std::min(len, 2));
                break;
            case 's':
                AppendPadded(out, d.Second, std::min(len, 2));
                break;
            case 'f':
            case 'F': {
                if (len > 7) Throw("Date format " + Quoted(f) + " asks for more than seven fraction digits.");
                // Seven places of a second, of which this type knows the first three.
                char digits[8];
                int ms = std::clamp(d.Millisecond, 0, 999);
                digits[0] = static_cast<char>('0' + ms / 100);
                digits[1] = static_cast<char>('0' + ms / 10 % 10);
                digits[2] = static_cast<char>('0' + ms % 10);
                for (int k = 3; k < 7; ++k) digits[k] = '0';
                int shown = len;
                if (c == 'F') {
                    while (shown > 0 && digits[shown - 1] == '0') --shown;
                    // An all-zero optional fraction takes its separator with it.
                    if (shown == 0 && !out.empty() && out.back() == '.') out.pop_back();
                }
                out.append(digits, static_cast<std::size_t>(shown));
                break;
            }
            case 't':
                out += d.Hour < 12 ? (len == 1 ? "A" : "AM") : (len == 1 ? "P" : "PM");
                break;
            case 'g':
                // The era, however many letters: the Gregorian calendar has one.
                out += "A.D.";
                break;
            case 'K':
            case 'z':
                // No zone is carried, so there is no offset to show.
                break;
            case '\'':
            case '"': {
                std::size_t close = f.find(c, i + 1);
                if (close == std::string_view::npos) {
                    Throw("Date format " + Quoted(f) + " has an unterminated quote.");
                }
                out.append(f.substr(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
            case '\\':
                if (i + 1 >= f.size()) Throw("Date format " + Quoted(f) + " ends with an escape character.");
                out += f[i + 1];
                i += 2;
                continue;
            case '%':
                // "%d" makes a one-letter custom pattern; the '%' itself is not shown.
                i += 1;
                continue;
            default:
                out.append(f.substr(i, run));
                break;
        }
        i += run;
    }
}

std::string_view StandardDatePattern(char c) {
    switch (c) {
        case 'd': return "MM/dd/yyyy";
        case 'D': return "dddd, dd MMMM yyyy";
        case 'f': return "dddd, dd MMMM yyyy HH:mm";
        case 'F':
        case 'U': return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'g': return "MM/dd/yyyy HH:mm";
        case 'G': return "MM/dd/yyyy HH:mm:ss";
        case 'M':
        case 'm': return "MMMM dd";
        case 'O':
        case 'o': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff";
        case 'R':
        case 'r': return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 't': return "HH:mm";
        case 'T': return "HH:mm:ss";
        case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'Y':
        case 'y': return "yyyy MMMM";
        default: return {};
    }
}

// ---------------------------------------------------------------------------
// Composite parsing

[[noreturn]] void ThrowAt(std::string_view format, std::size_t position, std::string_view what) {
    Throw("Format string " + Quoted(format) + ": " + std::string(what) + " at position " +
          std::to_string(position) + ".");
}

}  // namespace

// ---------------------------------------------------------------------------

KDateTime KDateTime::Now() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    KDateTime d;
    d.Year = local.tm_year + 1900;
    d.Month = local.tm_mon + 1;
    d.Day = local.tm_mday;
    d.Hour = local.tm_hour;
    d.Minute = local.tm_min;
    d.Second = local.tm_sec;
    d.Millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return d;
}

int KDateTime::DayOfWeek() const {
    // Days from 1970-01-01 (a Thursday) by the civil-from-days inverse.
    long long y = Year - (Month <= 2 ? 1 : 0);
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long mp = (Month + 9) % 12;
    long long doy = (153 * mp + 2) / 5 + Day - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long long days = era * 146097 + doe - 719468;
    long long w = (days + 4) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}

namespace FormatDetail {

void AppendSigned(std::string& out, std::int64_t value, int bits, std::string_view specifier) {
    std::uint64_t bitsAsUnsigned = static_cast<std::uint64_t>(value);
    std::uint64_t magnitude = value < 0 ? std::uint64_t{0} - bitsAsUnsigned : bitsAsUnsigned;
    AppendInteger(out, magnitude, value < 0, bitsAsUnsigned, bits, specifier);
}

void AppendUnsigned(std::string& out, std::uint64_t value, int bits, std::string_view specifier) {
    AppendInteger(out, value, false, value, bits, specifier);
}

void AppendDouble(std::string& out, double value, std::string_view specifier) {
    AppendFloating(out, value, specifier, kDoubleCustomDigits, kDoubleRoundTripDigits);
}

void AppendFloat(std::string& out, float value, std::string_view specifier) {
    AppendFloating(out, value, specifier, kFloatCustomDigits, kFloatRoundTripDigits);
}

void AppendDateTime(std::string& out, const KDateTime& value, std::string_view specifier) {
    if (specifier.empty()) specifier = "G";
    if (specifier.size() == 1) {
        std::string_view pattern = StandardDatePattern(specifier[0]);
        if (pattern.empty()) Throw("Date format specifier " + Quoted(specifier) + " is not known.");
        AppendDatePattern(out, value, pattern);
        return;
    }
    AppendDatePattern(out, value, specifier);
}

void AppendCodePoint(std::string& out, char32_t c) { Engine::Utf8::Append(out, c); }

void FormatTo(std::string& out, std::string_view format, std::span<const Arg> args) {
    const std::size_t size = format.size();
    std::size_t i = 0;
    while (i < size) {
        // Copy the literal run up to the next brace in one piece.
        std::size_t brace = format.find_first_of("{}", i);
        if (brace == std::string_view::npos) {
            out.append(format.substr(i));
            return;
        }
        out.append(format.substr(i, brace - i));
        i = brace;
        if (format[i] == '}') {
            if (i + 1 < size && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            ThrowAt(format, i, "unmatched '}' (write \"}}\" for a literal brace)");
        }
        if (i + 1 < size && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        const std::size_t open = i;
        ++i;
        if (i >= size || format[i] < '0' || format[i] > '9') {
            ThrowAt(format, open, "expected an argument index after '{' (write \"{{\" for a literal brace)");
        }
        int index = 0;
        while (i < size && format[i] >= '0' && format[i] <= '9') {
            index = index * 10 + (format[i] - '0');
            if (index >= kIndexLimit) ThrowAt(format, open, "argument index too large");
            ++i;
        }
        while (i < size && format[i] == ' ') ++i;
        int width = 0;
        bool leftAlign = false;
        if (i < size && format[i] == ',') {
            ++i;
            while (i < size && format[i] == ' ') ++i;
            if (i < size && format[i] == '-') {
                leftAlign = true;
                ++i;
            }
            if (i >= size || format[i] < '0' || format[i] > '9') {
                ThrowAt(format, open, "expected an alignment width after ','");
            }
            while (i < size && format[i] >= '0' && format[i] <= '9') {
                width = width * 10 + (format[i] - '0');
                if (width >= kWidthLimit) ThrowAt(format, open, "alignment width too large");
                ++i;
            }
            while (i < size && format[i] == ' ') ++i;
        }
        std::string_view specifier;
        if (i < size && format[i] == ':') {
            std::size_t start = ++i;
            while (i < size && format[i] != '}') {
                if (format[i] == '{') ThrowAt(format, i, "'{' inside a format specifier");
                ++i;
            }
            specifier = format.substr(start, i - start);
        }
        if (i >= size) ThrowAt(format, open, "unclosed '{'");
        if (format[i] != '}') ThrowAt(format, i, "unexpected character in a placeholder");
        ++i;
        if (static_cast<std::size_t>(index) >= args.size()) {
            Throw("Format string " + Quoted(format) + ": index " + std::to_string(index) + " at position " +
                  std::to_string(open) + " is beyond the " + std::to_string(args.size()) + " argument(s) given.");
        }
        const std::size_t before = out.size();
        args[static_cast<std::size_t>(index)].append(out, args[static_cast<std::size_t>(index)].value, specifier);
        if (width > 0) {
            std::size_t length = Engine::Utf8::Utf16Length(std::string_view(out).substr(before));
            if (length < static_cast<std::size_t>(width)) {
                std::size_t pad = static_cast<std::size_t>(width) - length;
                if (leftAlign) {
                    out.append(pad, ' ');
                } else {
                    out.insert(before, pad, ' ');
                }
            }
        }
    }
}

}  // namespace FormatDetail
}  // namespace Kvo
