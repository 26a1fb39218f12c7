#include "framework/util/KUtilRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <vector>

namespace {

namespace U = Kvo::KUtil;

class KUtilRandom : public ::testing::Test {
protected:
    void SetUp() override { Engine::Random::InitState(12345); }
};

TEST_F(KUtilRandom, RangesAndTheirEqualEnds) {
    EXPECT_EQ(U::RandomRange(4, 4), 4);
    EXPECT_EQ(U::RandomRange(2.5f, 2.5f), 2.5f);
    bool sawLow = false;
    for (int i = 0; i < 500; ++i) {
        int v = U::RandomRange(3, 6);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6);
        sawLow |= v == 3;
        float f = U::RandomRange(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        float r = U::RandomRange();
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 1.0f);
    }
    EXPECT_TRUE(sawLow);
    std::array<float, 16> values{};
    U::RandomValues(values, 10, 20);
    for (float v : values) {
        EXPECT_GE(v, 10.0f);
        EXPECT_LE(v, 20.0f);
    }
}

TEST_F(KUtilRandom, VectorsStayInsideTheirBoxes) {
    for (int i = 0; i < 200; ++i) {
        Engine::Vector3 v = U::RandomVector3(2);
        EXPECT_LE(std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}), 1.0f);
        Engine::Vector3 b = U::RandomRange({10, 20, 30}, Engine::Vector3{2, 4, 6});
        EXPECT_NEAR(b.x, 10, 1.0001f);
        EXPECT_NEAR(b.y, 20, 2.0001f);
        EXPECT_NEAR(b.z, 30, 3.0001f);
        Engine::Vector3 xz = U::RandomVectorXZ({5, 7, 9}, 4.0f, 8.0f);
        EXPECT_EQ(xz.y, 7.0f);
        EXPECT_NEAR(xz.x, 5, 2.0001f);
        EXPECT_NEAR(xz.z, 9, 4.0001f);
        Engine::Vector3 n = U::RandomVectorXZ(3.0f, true);
        EXPECT_EQ(n.y, 0.0f);
        float len = Engine::Math::Magnitude(n);
        EXPECT_TRUE(len == 0.0f || std::fabs(len - 1.0f) < 1e-5f);
    }
}

TEST_F(KUtilRandom, RatesAtTheirEnds) {
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(U::RandomRate(0));
        EXPECT_TRUE(U::RandomRate(100));
        EXPECT_FALSE(U::RandomRate(0.0f));
    }
}

TEST_F(KUtilRandom, ListShuffleIsAPermutationAndReachesEveryOrder) {
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 600; ++i) {
        std::vector<int> list{0, 1, 2};
        U::Shuffle(list);
        ++seen[list];
    }
    EXPECT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) EXPECT_GT(count, 50) << order[0] << order[1] << order[2];

    std::vector<int> big(50);
    std::iota(big.begin(), big.end(), 0);
    U::Shuffle(big);
    std::vector<int> sorted = big;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i);
}

TEST_F(KUtilRandom, ArrayShuffleSwapsOnlyInsideTheGivenLength) {
    int array[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    U::Shuffle(std::span<int>(array), 4, 40);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(array[i], i);
    std::vector<int> head(array, array + 4);
    std::sort(head.begin(), head.end());
    EXPECT_EQ(head, (std::vector<int>{0, 1, 2, 3}));

    // A length beyond the array is limited to it rather than reading past the end.
    int small[3] = {0, 1, 2};
    U::Shuffle(std::span<int>(small), 100, 10);
    std::sort(small, small + 3);
    EXPECT_EQ(small[2], 2);

    int whole[6] = {0, 1, 2, 3, 4, 5};
    U::Shuffle(whole);
    std::sort(whole, whole + 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(whole[i], i);
}

TEST_F(KUtilRandom, SeededRunsRepeat) {
    std::vector<int> a{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<int> b = a;
    Engine::Random::InitState(99);
    U::Shuffle(a);
    Engine::Random::InitState(99);
    U::Shuffle(b);
    EXPECT_EQ(a, b);
}

}  // namespace
