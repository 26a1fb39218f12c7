// Flag sets in 32- and 64-bit integers, including the sign bit and bits past 32.
#include "framework/data/files/KBitMask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using Kvo::KBitMask;

TEST(KBitMask, SetAndUnsetChangeOnlyTheGivenBits) {
    struct Case32 {
        std::int32_t flags, value, afterSet, afterUnset;
    };
    const Case32 cases32[] = {
        {0, 0, 0, 0},
        {6, 1, 7, 6},
        {6, 2, 6, 4},
        {6, 3, 7, 4},
        {0, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(), 0},
        {-1, 1, -1, -2},
    };
    for (const auto& c : cases32) {
        std::int32_t flags = c.flags;
        KBitMask::SetMask(flags, c.value);
        EXPECT_EQ(flags, c.afterSet) << c.flags << " | " << c.value;
        flags = c.flags;
        KBitMask::UnsetMask(flags, c.value);
        EXPECT_EQ(flags, c.afterUnset) << c.flags << " & ~" << c.value;
    }

    const std::int64_t high = std::int64_t{1} << 40;
    struct Case64 {
        std::int64_t flags, value, afterSet, afterUnset;
    };
    const Case64 cases64[] = {
        {6, high, 6 | high, 6},
        {high | 1, high, high | 1, 1},
        {-1, std::numeric_limits<std::int64_t>::min(), -1, std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases64) {
        std::int64_t flags = c.flags;
        KBitMask::SetMask(flags, c.value);
        EXPECT_EQ(flags, c.afterSet);
        flags = c.flags;
        KBitMask::UnsetMask(flags, c.value);
        EXPECT_EQ(flags, c.afterUnset);
    }
}

TEST(KBitMask, IsMaskSetNeedsEveryBitAndANonZeroFlag) {
    struct Case {
        std::int32_t flags, flag;
        bool set;
    };
    const Case cases[] = {
        {6, 2, true}, {6, 3, false}, {6, 0, false}, {6, 6, true},  {6, 4, true},
        {0, 0, false}, {-1, -1, true}, {-1, std::numeric_limits<std::int32_t>::min(), true},
        {1, -1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(KBitMask::IsMaskSet(c.flags, c.flag), c.set) << c.flags << " / " << c.flag;

    const std::int64_t high = std::int64_t{1} << 40;
    EXPECT_TRUE(KBitMask::IsMaskSet(high | 2, high));
    EXPECT_FALSE(KBitMask::IsMaskSet(std::int64_t{2}, high));
    // A 32-bit literal flag against 64-bit flags takes the 64-bit form.
    EXPECT_TRUE(KBitMask::IsMaskSet(high | 2, 2));
    EXPECT_FALSE(KBitMask::IsMaskSet(high, 0));
}
