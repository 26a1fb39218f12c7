// The random source: bounds of both ranges, and repeatability from a seed.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>

using Engine::Random;

// Draws from the seeded static generator and checks the bounds, how empty and reversed ranges
// behave, and that a seed fixes the sequence.
TEST(RandomTest, IntegersStayInHalfOpenRangeAndFloatsInClosedRange) {
    Random::InitState(7);
    std::set<int> seen;
    // With five possible values, 2000 draws leave practically no chance of one being missed.
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
        float f = Random::Range(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
    }
    EXPECT_EQ(seen.size(), 5u) << "every value of [-2, 3) comes up";
    EXPECT_EQ(Random::Range(4, 4), 4);
    // A reversed integer range gives its first argument, while the reversed float range below
    // still draws between its two bounds.
    EXPECT_EQ(Random::Range(9, 2), 9);
    float reversed = Random::Range(3.0f, 1.0f);
    EXPECT_GE(reversed, 1.0f);
    EXPECT_LE(reversed, 3.0f);
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 16; ++i) v.push_back(Random::Range(0, 1000));
        return v;
    };
    Random::InitState(42);
    auto a = draw();
    Random::InitState(42);
    EXPECT_EQ(draw(), a);
    Random::InitState(43);
    EXPECT_NE(draw(), a);
}
