// Composite format strings ("{0}", "{1:00}", "{0,-8:0.0}") with invariant-culture
// number and date formatting; used for log lines, resource paths and shown texts.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace Kvo {

// A format string that cannot be applied: unbalanced braces, an index beyond the
// arguments, a bad alignment or a format specifier the argument type does not know.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A calendar date and wall-clock time without a zone, for the date patterns
// ("yyyy-MM-dd HH:mm:ss.fff"). Fields are plain; nothing validates them.
struct KDateTime {
    int Year = 1;
    int Month = 1;  // 1 to 12
    int Day = 1;    // 1 to 31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;

    // The local time of the system clock.
    static KDateTime Now();
    // 0 = Sunday ... 6 = Saturday (proleptic Gregorian calendar).
    int DayOfWeek() const;

    auto operator<=>(const KDateTime&) const = default;
};

// Extension point: specialise for a type to make it a format argument.
//   template <> struct Kvo::FormatTraits<MyType> {
//       static void Append(std::string& out, const MyType& value, std::string_view specifier);
//   };
// `specifier` is the text after ':' in the placeholder (empty when there is none);
// alignment is applied by the caller afterwards.
template <typename T, typename Enable = void>
struct FormatTraits;

namespace FormatDetail {

void AppendSigned(std::string& out, std::int64_t value, int bits, std::string_view specifier);
void AppendUnsigned(std::string& out, std::uint64_t value, int bits, std::string_view specifier);
void AppendDouble(std::string& out, double value, std::string_view specifier);
void AppendFloat(std::string& out, float value, std::string_view specifier);
void AppendDateTime(std::string& out, const KDateTime& value, std::string_view specifier);
void AppendCodePoint(std::string& out, char32_t codePoint);

struct Arg {
    const void* value;
    void (*append)(std::string& out, const void* value, std::string_view specifier);
};

template <typename T>
void AppendErased(std::string& out, const void* value, std::string_view specifier) {
    FormatTraits<T>::Append(out, *static_cast<const T*>(value), specifier);
}

void FormatTo(std::string& out, std::string_view format, std::span<const Arg> args);

template <typename T>
inline constexpr bool IsCharType = std::is_same_v<T, char> || std::is_same_v<T, char8_t> ||
                                   std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t> ||
                                   std::is_same_v<T, wchar_t>;

}  // namespace FormatDetail

// Appends the formatted text to `out` (no allocation beyond the string's growth).
template <typename... Args>
void FormatTo(std::string& out, std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        FormatDetail::FormatTo(out, format, {});
    } else {
        const FormatDetail::Arg list[] = {
            FormatDetail::Arg{static_cast<const void*>(&args), &FormatDetail::AppendErased<Args>}...};
        FormatDetail::FormatTo(out, format, list);
    }
}

// Throws FormatError when the format cannot be applied to the arguments.
template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    std::string out;
    out.reserve(format.size() + 16 * sizeof...(Args));
    FormatTo(out, format, args...);
    return out;
}

// ---- built-in argument types ----

template <typename T>
struct FormatTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                        !FormatDetail::IsCharType<T>>> {
    static void Append(std::string& out, T value, std::string_view specifier) {
        if constexpr (std::is_signed_v<T>) {
            FormatDetail::AppendSigned(out, static_cast<std::int64_t>(value), static_cast<int>(sizeof(T) * 8), specifier);
        } else {
            FormatDetail::AppendUnsigned(out, static_cast<std::uint64_t>(value), static_cast<int>(sizeof(T) * 8),
                                         specifier);
        }
    }
};

template <>
struct FormatTraits<float> {
    static void Append(std::string& out, float value, std::string_view specifier) {
        FormatDetail::AppendFloat(out, value, specifier);
    }
};

template <>
struct FormatTraits<double> {
    static void Append(std::string& out, double value, std::string_view specifier) {
        FormatDetail::AppendDouble(out, value, specifier);
    }
};

template <>
struct FormatTraits<long double> {
    static void Append(std::string& out, long double value, std::string_view specifier) {
        FormatDetail::AppendDouble(out, static_cast<double>(value), specifier);
    }
};

// Booleans, text and characters ignore the format specifier, as composite formatting does.
template <>
struct FormatTraits<bool> {
    static void Append(std::string& out, bool value, std::string_view) { out += value ? "True" : "False"; }
};

template <>
struct FormatTraits<char> {
    static void Append(std::string& out, char value, std::string_view) { out += value; }
};

template <>
struct FormatTraits<char16_t> {
    static void Append(std::string& out, char16_t value, std::string_view) {
        FormatDetail::AppendCodePoint(out, value);
    }
};

template <>
struct FormatTraits<char32_t> {
    static void Append(std::string& out, char32_t value, std::string_view) {
        FormatDetail::AppendCodePoint(out, value);
    }
};

template <>
struct FormatTraits<std::string_view> {
    static void Append(std::string& out, std::string_view value, std::string_view) { out += value; }
};

template <>
struct FormatTraits<std::string> {
    static void Append(std::string& out, const std::string& value, std::string_view) { out += value; }
};

template <>
struct FormatTraits<const char*> {
    static void Append(std::string& out, const char* value, std::string_view) {
        if (value != nullptr) out += value;
    }
};

template <>
struct FormatTraits<char*> {
    static void Append(std::string& out, const char* value, std::string_view) {
        if (value != nullptr) out += value;
    }
};

template <std::size_t N>
struct FormatTraits<char[N]> {
    static void Append(std::string& out, const char (&value)[N], std::string_view) {
        // A literal's array includes its terminator; a filled buffer may not.
        std::size_t length = 0;
        while (length < N && value[length] != '\0') ++length;
        out.append(value, length);
    }
};

template <>
struct FormatTraits<std::nullptr_t> {
    static void Append(std::string&, std::nullptr_t, std::string_view) {}
};

template <>
struct FormatTraits<KDateTime> {
    static void Append(std::string& out, const KDateTime& value, std::string_view specifier) {
        FormatDetail::AppendDateTime(out, value, specifier);
    }
};

}  // namespace Kvo
