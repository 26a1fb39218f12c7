// Cell texts to numbers and booleans: what the invariant number rules accept and
// refuse, and the zero values that refusals give.
#include "framework/data/tables/KDataInfo.h"
#include "framework/data/tables/KDataInfoParse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace DataInfoTest {
namespace {

using Kvo::KDataInfo;
using Kvo::KDataInfoParse;
using namespace std::string_literals;

struct IntCase {
    std::string text;
    std::optional<std::int32_t> value;  // none: refused, ParseInt gives 0
};

TEST(KDataInfoScalar, Int32FollowsTheIntegerForm) {
    const IntCase cases[] = {
        {"12", 12},
        {" 12 ", 12},
        {"\t\r\n12\v\f", 12},
        {"+7", 7},
        {"-7", -7},
        {"-0", 0},
        {"0005", 5},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"5\0\0"s, 5},         // trailing NUL characters are let through
        {"5 \0"s, 5},
        {"2147483648", std::nullopt},  // out of range
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"12.5", std::nullopt},        // no decimal point, not even 1.0
        {"1.0", std::nullopt},
        {"1,000", std::nullopt},       // no group separators
        {"1e3", std::nullopt},         // no exponent
        {"0x10", std::nullopt},
        {"- 5", std::nullopt},         // no space after the sign
        {"+-5", std::nullopt},
        {"5-", std::nullopt},          // no trailing sign
        {"(5)", std::nullopt},
        {"5 6", std::nullopt},
        {"\0" "5"s, std::nullopt},     // NUL only trails
        {"5\0x"s, std::nullopt},
        {"\xEF\xBC\x95", std::nullopt},  // a full-width digit is no digit
        {"\xC2\xA0" "5", std::nullopt},  // nor is a no-break space white space here
        {"", std::nullopt},
        {" ", std::nullopt},
        {"+", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(KDataInfoParse::TryParseInteger<std::int32_t>(c.text), c.value);
        EXPECT_EQ(KDataInfo::ParseInt(c.text), c.value.value_or(0));
    }
}

TEST(KDataInfoScalar, IntegerRangesFollowTheTargetType) {
    EXPECT_EQ(KDataInfo::ParseLong("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(KDataInfo::ParseLong("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(KDataInfo::ParseLong("9223372036854775808"), 0);
    EXPECT_EQ(KDataInfo::ParseLong("-9223372036854775809"), 0);
    EXPECT_EQ(KDataInfo::ParseLong(" 4294967296 "), 4294967296LL);
    EXPECT_EQ(KDataInfo::ParseLong("12.0"), 0);

    EXPECT_EQ(KDataInfoParse::TryParseInteger<std::uint8_t>("255"), 255);
    EXPECT_EQ(KDataInfoParse::TryParseInteger<std::uint8_t>("256"), std::nullopt);
    EXPECT_EQ(KDataInfoParse::TryParseInteger<std::int8_t>("-128"), -128);
    EXPECT_EQ(KDataInfoParse::TryParseInteger<std::int8_t>("128"), std::nullopt);
    EXPECT_EQ(KDataInfoParse::TryParseInteger<std::uint32_t>("-0"), 0u);
    EXPECT_EQ(KDataInfoParse::TryParseInteger<std::uint32_t>("-1"), std::nullopt);
    EXPECT_EQ(KDataInfoParse::TryParseInteger<std::uint64_t>("18446744073709551615"),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(KDataInfoParse::TryParseInteger<std::uint64_t>("18446744073709551616"), std::nullopt);
}

struct RealCase {
    std::string text;
    std::optional<double> value;  // none: refused, the parse gives 0
};

void ExpectReal(std::optional<double> got, std::optional<double> want) {
    ASSERT_EQ(got.has_value(), want.has_value());
    if (!want) return;
    if (std::isnan(*want)) {
        EXPECT_TRUE(std::isnan(*got));
    } else {
        EXPECT_EQ(*got, *want);
        EXPECT_FALSE(std::signbit(*got) && *got == 0) << "zero keeps no sign";
    }
}

TEST(KDataInfoScalar, FloatFollowsTheRealNumberForm) {
    const double inf = std::numeric_limits<double>::infinity();
    const RealCase cases[] = {
        {"12.5", 12.5},
        {" 12.5 ", 12.5},
        {"+12.5", 12.5},
        {"-2.5e+1", -25},
        {"1e3", 1000},
        {"1E-2", 0.01f},
        {".5", 0.5},
        {"+.5", 0.5},
        {"5.", 5},
        {"007.25", 7.25},
        {"1,234.5", 1234.5},   // group separators are ignored ...
        {"1,2,3", 123},        // ... wherever they stand between digits
        {"1,,5", 15},
        {"1,", 1},
        {"1,.5", 1.5},
        {"-0", 0},
        {"-0.0e5", 0},
        {"12\0"s, 12},
        {"Infinity", inf},
        {" -Infinity ", -inf},
        {"NaN", std::numeric_limits<double>::quiet_NaN()},
        {"3.4e38", 3.4e38f},
        {"1e-50", 0},          // too small: zero, not a refusal
        {"1e-99999", 0},
        {"1e39", std::nullopt},  // beyond the float range
        {"1e99999", std::nullopt},
        {",5", std::nullopt},  // a group separator needs a digit before it
        {"1.5,3", std::nullopt},  // and none after the point
        {"1.2.3", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"e5", std::nullopt},
        {"- 1", std::nullopt},
        {"1 000", std::nullopt},
        {"0x1p3", std::nullopt},
        {"inf", std::nullopt},
        {"infinity", std::nullopt},
        {"nan", std::nullopt},
        {"+Infinity", std::nullopt},
        {"1,5e", std::nullopt},
        {"12,5f", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        const std::optional<float> parsed = KDataInfoParse::TryParseFloat(c.text);
        ExpectReal(parsed ? std::optional<double>(*parsed) : std::nullopt,
                   c.value ? std::optional<double>(static_cast<float>(*c.value)) : std::nullopt);
        const float zeroOnFailure = KDataInfo::ParseFloat(c.text);
        if (!c.value) {
            EXPECT_EQ(zeroOnFailure, 0.0f);
        }
    }
}

TEST(KDataInfoScalar, DoubleHasItsOwnRangeAndPrecision) {
    const RealCase cases[] = {
        {"0.1", 0.1},
        {"1e308", 1e308},
        {"1e39", 1e39},  // fine for a double
        {"2.2250738585072014e-308", 2.2250738585072014e-308},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"1,000,000.25", 1000000.25},
        {"0.30000000000000004", 0.30000000000000004},
        {"1e-400", 0},
        {"1e309", std::nullopt},
        {"1.8e308", std::nullopt},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        ExpectReal(KDataInfoParse::TryParseDouble(c.text), c.value);
        EXPECT_EQ(KDataInfo::ParseDouble(c.text), c.value ? *c.value : 0.0);
    }
    // The float form rounds the text once, to the nearest float.
    EXPECT_EQ(KDataInfo::ParseFloat("0.1"), 0.1f);
    EXPECT_EQ(KDataInfo::ParseFloat("16777217"), 16777216.0f);
}

TEST(KDataInfoScalar, BoolIsTrueOrFalseInAnyCase) {
    struct BoolCase {
        std::string text;
        std::optional<bool> value;
    };
    const BoolCase cases[] = {
        {"true", true},
        {"TRUE", true},
        {"tRuE", true},
        {" True\t", true},
        {"\xC2\xA0true\xE3\x80\x80", true},  // no-break and ideographic spaces trim too
        {"true\0"s, true},
        {"\0false"s, false},
        {"False", false},
        {"1", std::nullopt},
        {"0", std::nullopt},
        {"yes", std::nullopt},
        {"t", std::nullopt},
        {"tru e", std::nullopt},
        {"truee", std::nullopt},
        {"", std::nullopt},
    };
    for (const BoolCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(KDataInfoParse::TryParseBool(c.text), c.value);
        EXPECT_EQ(KDataInfo::ParseBool(c.text), c.value.value_or(false));
    }
}

TEST(KDataInfoScalar, SplitKeepsEmptyAndUntrimmedPieces) {
    struct SplitCase {
        std::string text;
        std::string separators;  // empty: the default ones
        std::vector<std::string> pieces;
    };
    const SplitCase cases[] = {
        {"1#2,3 4", "", {"1", "2", "3", "4"}},
        {"1, 2", "", {"1", "", "2"}},
        {"#", "", {"", ""}},
        {"a", "", {"a"}},
        {"", "", {}},
        {"", ";", {}},
        {" a ;b", ";", {" a ", "b"}},
        {"a#b", ";", {"a#b"}},
        {"a;b|c", "|;", {"a", "b", "c"}},
        {"사과 배#포도", "", {"사과", "배", "포도"}},
        {"사과·배··포도", "·", {"사과", "배", "", "포도"}},  // a separator beyond ASCII
        {"가、나,다", "、,", {"가", "나", "다"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\" at \"" + c.separators + "\"");
        EXPECT_EQ(KDataInfo::SplitSeparator(c.text, c.separators), c.pieces);
    }
    EXPECT_EQ(KDataInfo::s_defaultSeparator, "#, ");
}

}  // namespace
}  // namespace DataInfoTest
