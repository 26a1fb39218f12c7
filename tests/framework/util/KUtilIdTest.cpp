// Run-wide ids, the UTF-16 string hash with its signed wrap-around, and Memset.
#include "framework/util/KUtilId.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <stdexcept>
#include <string>

using namespace Kvo;

namespace {

TEST(KUtilIdTest, IdsCountUpFromTheIndexAndTheStartFormAddsToTheNextId) {
    KUtil::SetUniqueIndex(1000);  // the index a run starts with
    EXPECT_EQ(KUtil::CreateUniqueId(), 1001);
    EXPECT_EQ(KUtil::CreateUniqueId(), 1002);
    EXPECT_EQ(KUtil::CreateUniqueId(5000), 6003);
    EXPECT_EQ(KUtil::SetUniqueIndex(-5), -5);
    EXPECT_EQ(KUtil::CreateUniqueId(), -4);

    const std::int32_t a = KUtil::CreateUniqueId32();
    EXPECT_EQ(KUtil::CreateUniqueId32(), a + 1) << "the 32-bit counter is its own";
    EXPECT_EQ(KUtil::CreateUniqueId(), -3);
}

TEST(KUtilIdTest, TheCounterWrapsAtTheEndOfItsRange) {
    KUtil::SetUniqueIndex(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(KUtil::CreateUniqueId(), std::numeric_limits<std::int64_t>::min());
    KUtil::SetUniqueIndex(1000);
}

struct HashCase {
    const char* text;
    std::int32_t hash;
};

// Values from an independent reference of the hash over UTF-16 code units with 32-bit
// wrap-around; several of them differ from the hash without wrap-around.
TEST(KUtilIdTest, StringHashOfATableOfTexts) {
    const HashCase cases[] = {
        {"", 0},
        {"a", 1},
        {"ab", 63},
        {"A", -31},       // a code unit below 96 counts negatively
        {"`", 0},         // code unit 96 adds nothing
        {"Stage01", 867628424},
        {"TamScene_Lobby", -7056811},
        {"abcdefghijklmnopqrstuvwxyz", -904398516},
        {"공룡", 1508404},
        {"티라노사우루스를 찾아라", -999316259},
        {"\xF0\x9F\xA6\x95", 1810761},  // one code point, two UTF-16 code units
    };
    for (const HashCase& c : cases) EXPECT_EQ(KUtil::StringHash(c.text), c.hash) << c.text;
    EXPECT_EQ(KUtil::StringHash(std::u16string_view(u"공룡")), 1508404);
}

TEST(KUtilIdTest, MemsetFillsAllOrTheFirstCount) {
    std::array<std::int32_t, 4> values{1, 2, 3, 4};
    KUtil::Memset(values, 7, 2);
    EXPECT_EQ(values, (std::array<std::int32_t, 4>{7, 7, 3, 4}));
    KUtil::Memset(values, 9, 0);
    KUtil::Memset(values, 9, -3);
    EXPECT_EQ(values, (std::array<std::int32_t, 4>{7, 7, 3, 4}));
    KUtil::Memset(values, -1);
    EXPECT_EQ(values, (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_THROW(KUtil::Memset(values, 0, 5), std::out_of_range);
    EXPECT_EQ(values, (std::array<std::int32_t, 4>{-1, -1, -1, -1})) << "a refused count writes nothing";
}

TEST(KUtilIdTest, PairsAndSwap) {
    auto empty = KUtil::MakePair<std::string, int>();
    EXPECT_EQ(empty, (std::pair<std::string, int>{"", 0}));
    EXPECT_EQ((KUtil::MakePair<std::string, int>("k")), (std::pair<std::string, int>{"k", 0}));
    auto pair = KUtil::MakePair(std::string("k"), 3);
    EXPECT_EQ(pair.second, 3);
    int a = 1, b = 2;
    KUtil::Swap(a, b);
    EXPECT_EQ(a * 10 + b, 21);
}

}  // namespace
