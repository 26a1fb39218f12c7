#include "framework/base/KFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using Kvo::Format;
using Kvo::FormatError;
using Kvo::KDateTime;

struct Case {
    std::string actual;
    const char* expected;
};

void ExpectAll(std::initializer_list<Case> cases) {
    int row = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << "row " << row;
        ++row;
    }
}

TEST(KFormat, PlaceholdersBracesAndAlignment) {
    ExpectAll({
        {Format("plain"), "plain"},
        {Format("{0}-{1}-{0}", 1, "a"), "1-a-1"},
        {Format("{{0}} {{{0}}}", 5), "{0} {5}"},
        {Format("}}{{"), "}{"},
        {Format("[{0,5}]", 42), "[   42]"},
        {Format("[{0,-5}]", 42), "[42   ]"},
        {Format("[{0,2}]", 12345), "[12345]"},
        {Format("[{0 , -4 :0.0}]", 1.25), "[1.3 ]"},
        {Format("[{0,6:0.0}]", -3.14159), "[  -3.1]"},
        // Alignment counts characters, not bytes: two Hangul syllables are two.
        {Format("[{0,4}]", "\xED\x95\x9C\xEA\xB8\x80"), "[  \xED\x95\x9C\xEA\xB8\x80]"},
        {Format("{0:}", 7), "7"},
        {Format("02. Levels/GameLevel{0:00}-{1:00}", 1, 12), "02. Levels/GameLevel01-12"},
        {Format("01. Gui/02. Icons/{0:00}. Stage{0:00}/{1:00}. GameLevel{0:00}-{1:00}/{2}", 2, 3, "Apple"),
         "01. Gui/02. Icons/02. Stage02/03. GameLevel02-03/Apple"},
        {Format("[KAsset][{0}]{1}", "Sound/Click", " not found"), "[KAsset][Sound/Click] not found"},
    });
}

TEST(KFormat, NonNumericArguments) {
    std::string s = "text";
    std::string_view view = "view";
    const char* none = nullptr;
    char buffer[8] = "buf";
    ExpectAll({
        {Format("{0} {1}", true, false), "True False"},
        {Format("{0:0.00}", true), "True"},  // the specifier is ignored
        {Format("{0}{1}{2}", s, view, buffer), "textviewbuf"},
        {Format("[{0}][{1}][{2}]", none, nullptr, std::string()), "[][][]"},
        {Format("{0}{1}", 'x', U'\uD55C'), "x\xED\x95\x9C"},
    });
}

TEST(KFormat, IntegersOfAllWidths) {
    ExpectAll({
        {Format("{0} {1} {2} {3}", std::int8_t{-128}, std::uint8_t{255}, std::int16_t{-32768}, std::uint16_t{65535}),
         "-128 255 -32768 65535"},
        {Format("{0} {1}", std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::uint64_t>::max()),
         "-9223372036854775808 18446744073709551615"},
        {Format("{0:D5} {1:D5} {2:d}", 42, -42, 7), "00042 -00042 7"},
        {Format("{0:X} {0:x8} {1:X} {2:X} {3:X}", 255, -1, std::int8_t{-1}, std::int64_t{-2}),
         "FF 000000ff FFFFFFFF FF FFFFFFFFFFFFFFFE"},
        {Format("{0:N0} {0:N} {1:N1}", 1234567, -1000), "1,234,567 1,234,567.00 -1,000.0"},
        {Format("{0:F} {0:F0} {0:E} {0:E2} {0:e1}", 12345), "12345.00 12345 1.234500E+004 1.23E+004 1.2e+004"},
        {Format("{0:G} {0:G3} {1:G3} {2:G2}", 12345, 12355, -255), "12345 1.23E+04 1.24E+04 -2.6E+02"},
        {Format("{0:P} {0:P0} {1:C}", 12, -5), "1,200.00 % 1,200 % (\xC2\xA4" "5.00)"},
        {Format("{0:00} {1:00} {2:000} {3:#} {3:0}", 3, 123, -7, 0), "03 123 -007  0"},
    });
}

TEST(KFormat, FloatsWithoutFormatRoundTrip) {
    ExpectAll({
        {Format("{0} {1} {2} {3}", 0.1, 1.5, -2.0, 100.0), "0.1 1.5 -2 100"},
        {Format("{0} {1} {2}", 1e20, 1e16, 1e17), "1E+20 10000000000000000 1E+17"},
        {Format("{0} {1} {2}", 0.0001, 0.00001, 1.2345e-7), "0.0001 1E-05 1.2345E-07"},
        {Format("{0} {1}", 0.1 + 0.2, 1.0 / 3.0), "0.30000000000000004 0.3333333333333333"},
        {Format("{0} {1} {2}", 0.1f, 1.0f / 3.0f, 16777216.0f), "0.1 0.33333334 16777216"},
        {Format("{0} {1}", 1e8f, 1e9f), "100000000 1E+09"},
        {Format("{0} {1}", -0.0, 0.0), "-0 0"},
        {Format("{0} {1} {2}", std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                -std::numeric_limits<float>::infinity()),
         "NaN Infinity -Infinity"},
        {Format("{0:0.00}", std::numeric_limits<double>::infinity()), "Infinity"},
        {Format("{0:R} {1:R}", 0.1, 2.5f), "0.1 2.5"},
    });
}

TEST(KFormat, FloatStandardFormats) {
    ExpectAll({
        {Format("{0:F2} {0:N} {0:N0}", -1234.5678), "-1234.57 -1,234.57 -1,235"},
        {Format("{0:E} {0:e2} {1:E0}", 1234.5678, 0.0), "1.234568E+003 1.23e+003 0E+000"},
        {Format("{0:G3} {0:G10} {1:G2}", 1234.5678, 0.000012345), "1.23E+03 1234.5678 1.2E-05"},
        {Format("{0:P} {0:P0} {1:P1}", 0.256, -0.5), "25.60 % 26 % -50.0 %"},
        {Format("{0:C} {1:C0}", 1234.567, -0.5), "\xC2\xA4" "1,234.57 (\xC2\xA4" "0)"},
        // Standard formats round the exact binary value; exact halves go to the even digit.
        {Format("{0:F0} {1:F0} {2:F2} {3:F1}", 2.5, 3.5, 0.125, 0.35), "2 4 0.12 0.3"},
        // A negative value keeps its sign when it rounds to zero.
        {Format("{0:F2} {1:F0}", -0.001, -0.0), "-0.00 -0"},
        {Format("{0:F3}", 1e21), "1000000000000000000000.000"},
        {Format("{0:F1}", 2.5f), "2.5"},
    });
}

TEST(KFormat, CustomNumericFormats) {
    ExpectAll({
        {Format("{0:0}|{1:0}|{2:0}|{3:0}", 2.5f, 0.5, -0.5, 1.5), "3|1|-1|2"},
        {Format("{0:0.0} {1:0.0} {2:0.00}", 0.15, 2.25, 1.005), "0.2 2.3 1.01"},
        {Format("{0:0} %", 50), "50 %"},
        {Format("{0:#,##0.00} {1:#,#} {2:#,##0}", 1234567.891, 1000, 0), "1,234,567.89 1,000 0"},
        {Format("{0:0,} {0:0,,} {0:#,##0,}", 1234567890), "1234568 1235 1,234,568"},
        {Format("{0:#.##} {1:#.##} {2:#} {2:#.#} {2:0.##}", 0.5, 3.14159, 0), ".5 3.14   0"},
        {Format("{0:0.00##} {1:0.00##}", 1.5, 1.23456), "1.50 1.2346"},
        {Format("{0:000.000} {1:0.0}", 12.3456, 123456789.987), "012.346 123456790.0"},
        {Format("{0:0%} {0:0.0%} {1:0\xE2\x80\xB0}", 0.256, 0.0123), "26% 25.6% 12\xE2\x80\xB0"},
        {Format("{0:0.00E+00} {0:0.0e0} {1:0.###E-000} {2:00E+0}", 12345, 0.000123, 0), "1.23E+04 1.2e4 1.23E-004 00E+0"},
        {Format("{0:'#'0} {0:\\#0} {0:0 \"units\"} {0:[0]}", 12), "#12 #12 12 units [12]"},
        {Format("{0:00-00} {1:#-#}", 12345, 5), "123-45 -5"},
        {Format("{0:$#,##0.00;($#,##0.00);Zero}", -1234.5), "($1,234.50)"},
        {Format("{0:0;(0);zero} {1:0;(0);zero} {2:0;(0);zero} {3:0;;zero}", 5, -5, 0, -5), "5 (5) zero -5"},
        // A value that rounds to zero takes the zero section, or the first one without a sign of its own.
        {Format("{0:0.0;(0.0);zero} {0:0.00;(0.00)} {0:0.00}", -0.001), "zero 0.00 -0.00"},
        {Format("{0:0} {1:0.0}", -0.0, -0.04), "-0 -0.0"},
        {Format("{0:0} {1:0}", 9.5, 99.5), "10 100"},
        {Format("{0:.00} {1:.00}", 12.345, 0.5), "12.35 .50"},
        {Format("{0:abc}", -3), "-abc"},
    });
}

TEST(KFormat, DatesWithCustomAndStandardPatterns) {
    KDateTime d{2024, 3, 9, 14, 5, 7, 42};
    KDateTime morning{1999, 12, 31, 0, 30, 0, 0};
    ExpectAll({
        {Format("{0:yyyy-MM-dd}", d), "2024-03-09"},
        {Format("{0:yyyy-MM-dd HH:mm:ss.fff}", d), "2024-03-09 14:05:07.042"},
        {Format("{0:yy/M/d H:m:s}", d), "24/3/9 14:5:7"},
        {Format("{0:ddd, dd MMM yyyy} {0:dddd MMMM}", d), "Sat, 09 Mar 2024 Saturday March"},
        {Format("{0:hh:mm tt} {1:h:mm t}", d, morning), "02:05 PM 12:30 A"},
        {Format("{0:ss.FFF}|{1:ss.FFF}|{0:ff}", d, morning), "07.042|00|04"},
        {Format("{0:'Day' d} {0:\\d\\d}", d), "Day 9 dd"},
        {Format("{0}", d), "03/09/2024 14:05:07"},
        {Format("{0:d} {0:t} {0:s} {0:u}", d), "03/09/2024 14:05 2024-03-09T14:05:07 2024-03-09 14:05:07Z"},
        {Format("{0:o}", d), "2024-03-09T14:05:07.0420000"},
        {Format("{0:gg}|{0:%g}|{0:yyyy ggg}|{1:dd MMM yyyy g}", d, morning), "A.D.|A.D.|2024 A.D.|31 Dec 1999 A.D."},
    });
    EXPECT_EQ(KDateTime({2000, 1, 1}).DayOfWeek(), 6);
    EXPECT_EQ(KDateTime({1970, 1, 1}).DayOfWeek(), 4);
    EXPECT_EQ(KDateTime({2024, 2, 29}).DayOfWeek(), 4);
}

template <typename... Args>
std::string ErrorOf(std::string_view format, const Args&... args) {
    try {
        Format(format, args...);
    } catch (const FormatError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(KFormat, BadFormatsThrowWithTheirPlace) {
    EXPECT_EQ(ErrorOf("abc {0", 1), "Format string \"abc {0\": unclosed '{' at position 4.");
    EXPECT_EQ(ErrorOf("a}b"),
              "Format string \"a}b\": unmatched '}' (write \"}}\" for a literal brace) at position 1.");
    EXPECT_EQ(ErrorOf("{1}", 1), "Format string \"{1}\": index 1 at position 0 is beyond the 1 argument(s) given.");
    EXPECT_EQ(ErrorOf("{0}"), "Format string \"{0}\": index 0 at position 0 is beyond the 0 argument(s) given.");
    EXPECT_EQ(ErrorOf("{0,x}", 1), "Format string \"{0,x}\": expected an alignment width after ',' at position 0.");
    const char* bad[] = {"{", "}", "{a}", "{ 0}", "{-1}", "{0,}", "{0,-}", "{0,5", "{0:{0}}", "{0 x}",
                         "{1000000}", "{0,1000000}", "{0:D}", "{0:Q}", "{0:F100}"};
    for (const char* format : bad) {
        EXPECT_THROW(Format(format, 1.5), FormatError) << format;
    }
    EXPECT_THROW(Format("{0:X}", 2.0), FormatError);
    EXPECT_THROW(Format("{0:R}", 2), FormatError);
    EXPECT_THROW(Format("{0:Q}", KDateTime{}), FormatError);
    EXPECT_THROW(Format("{0:'open}", KDateTime{}), FormatError);
    EXPECT_THROW(Format("{0:ffffffff}", KDateTime{}), FormatError);
}

struct Point {
    int x, y;
};

}  // namespace

template <>
struct Kvo::FormatTraits<Point> {
    static void Append(std::string& out, const Point& p, std::string_view specifier) {
        out += '(';
        Kvo::FormatTo(out, specifier.empty() ? "{0}, {1}" : "{0:" + std::string(specifier) + "}, {1:" + std::string(specifier) + "}",
                      p.x, p.y);
        out += ')';
    }
};

namespace {

TEST(KFormat, ExtensionTraitReceivesTheSpecifierAndIsAligned) {
    EXPECT_EQ(Format("{0}", Point{1, 2}), "(1, 2)");
    EXPECT_EQ(Format("[{0,-12:00}]", Point{1, 2}), "[(01, 02)    ]");
}

TEST(KFormat, FormatToAppends) {
    std::string out = "log: ";
    Kvo::FormatTo(out, "{0}/{1}", 3, 4);
    EXPECT_EQ(out, "log: 3/4");
}

}  // namespace
