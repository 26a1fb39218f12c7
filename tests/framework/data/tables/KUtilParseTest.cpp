// Text to values: KUtil's vector and space-separated picks, StringExtensions' integer
// parses, all on the data tables' number rules.
#include "framework/data/tables/KUtilParse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace KU = Kvo::KUtil;
namespace SE = Kvo::StringExtensions;
using Engine::Vector3;

namespace {

TEST(KUtilParseTest, TryParseTakesTheFirstThreePiecesAsFloats) {
    struct Case {
        std::string text;
        char separator;
        bool parsed;
        Vector3 v;  // the result, starting from (9, 9, 9)
    };
    const Case cases[] = {
        {"1 2 3", ' ', true, {1, 2, 3}},
        {"1.5,-2,3e1", ',', true, {1.5f, -2, 30}},
        {"1 2 3 4", ' ', true, {1, 2, 3}},       // pieces past the third are not read
        {"1  3", ' ', true, {1, 0, 3}},          // an empty piece counts and gives 0
        {"a b c", ' ', true, {0, 0, 0}},         // pieces that do not parse give 0
        {" 1,000.5 2 3", ' ', true, {0, 1000.5f, 2}},  // the leading space makes an empty first piece
        {"1,000.5;2;3", ';', true, {1000.5f, 2, 3}},
        {"1 2", ' ', false, {9, 9, 9}},          // fewer than three pieces: unchanged
        {"1,2,3", ' ', false, {9, 9, 9}},        // the wrong separator is one piece
        {"", ' ', false, {9, 9, 9}},
    };
    for (const auto& c : cases) {
        Vector3 v(9, 9, 9);
        EXPECT_EQ(KU::TryParse(c.text, v, c.separator), c.parsed) << c.text;
        EXPECT_EQ(v, c.v) << c.text;
    }
}

TEST(KUtilParseTest, SscanfPicksOnePieceAndAlwaysAnswersTrue) {
    struct Case {
        std::string text;
        int count;
        std::int64_t value;  // starting from 7
    };
    const Case cases[] = {
        {"10 20 30", 1, 10},
        {"10 20 30", 2, 20},
        {"10 20 30", 3, 30},
        {"10 20 30", 4, 7},   // no such piece: unchanged
        {"10 20 30", 0, 7},   // a count below 1 names no piece
        {"10 20 30", -3, 7},
        {"10  30", 2, 0},     // the empty piece between two spaces
        {"10 x 30", 2, 0},    // a piece that does not parse gives 0
        {"10 2.5 30", 2, 0},  // nor does a fraction for an integer
        {"", 1, 0},           // an empty text is one empty piece
        {"", 2, 7},
    };
    for (const auto& c : cases) {
        std::int32_t i = 7;
        std::int64_t l = 7;
        EXPECT_TRUE(KU::Sscanf(c.text, c.count, i)) << c.text;
        EXPECT_TRUE(KU::Sscanf(c.text, c.count, l)) << c.text;
        EXPECT_EQ(i, c.value) << c.text << " #" << c.count;
        EXPECT_EQ(l, c.value) << c.text << " #" << c.count;
    }
    float f = 7;
    EXPECT_TRUE(KU::Sscanf("1 2.5 3", 2, f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_TRUE(KU::Sscanf("1 2.5 3", 9, f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_TRUE(KU::Sscanf("1 x 3", 2, f));
    EXPECT_FLOAT_EQ(f, 0.0f);

    // Each type's own range: a 64-bit value does not fit the 32-bit form.
    std::int32_t i = 7;
    std::int64_t l = 7;
    EXPECT_TRUE(KU::Sscanf("1 4294967296", 2, i));
    EXPECT_TRUE(KU::Sscanf("1 4294967296", 2, l));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(l, 4294967296LL);
}

TEST(KUtilParseTest, IntegerParsesGiveZeroForWhatDoesNotFit) {
    struct Case {
        std::string text;
        std::int64_t asShort, asInt, asLong;
    };
    const Case cases[] = {
        {"42", 42, 42, 42},
        {" -17 ", -17, -17, -17},
        {"+5", 5, 5, 5},
        {"32767", 32767, 32767, 32767},
        {"32768", 0, 32768, 32768},
        {"-32768", -32768, -32768, -32768},
        {"2147483648", 0, 0, 2147483648LL},
        {"-9223372036854775808", 0, 0, std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", 0, 0, 0},
        {"1.0", 0, 0, 0},
        {"1,000", 0, 0, 0},
        {"0x10", 0, 0, 0},
        {"", 0, 0, 0},
        {"seven", 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SE::ToShort(c.text), c.asShort) << c.text;
        EXPECT_EQ(SE::ToInt(c.text), c.asInt) << c.text;
        EXPECT_EQ(SE::ToLong(c.text), c.asLong) << c.text;
    }
}

}  // namespace
