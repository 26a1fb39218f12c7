// The session state: the star rule and the per-level reset.
#include "game/flow/TamNetDataCenter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace Kvo::Tamarisk {
namespace {

// The session is class-wide; each test puts back what it found.
class TamNetDataCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        _score = TamNetDataCenter::Score;
        _timer = TamNetDataCenter::GameTimer;
        _items = TamNetDataCenter::NetItems;
    }
    void TearDown() override {
        TamNetDataCenter::Score = _score;
        TamNetDataCenter::GameTimer = _timer;
        TamNetDataCenter::NetItems = _items;
    }

private:
    std::int32_t _score = 0;
    float _timer = 0;
    std::vector<std::shared_ptr<TamNetData_Item>> _items;
};

TEST_F(TamNetDataCenterTest, StarCountAtItsBoundaries) {
    struct StarCase {
        std::int32_t remaintime;
        std::int32_t stars;
    };
    const StarCase cases[] = {
        {INT_MIN, 0}, {-5, 0}, {0, 0}, {1, 1}, {15, 1}, {16, 2}, {30, 2}, {31, 3}, {90, 3}, {INT_MAX, 3},
    };
    for (const StarCase& c : cases) {
        SCOPED_TRACE(c.remaintime);
        EXPECT_EQ(TamNetDataCenter::StarCount(c.remaintime), c.stars);
    }
}

TEST_F(TamNetDataCenterTest, InitGameLevelResetsScoreAndTimer) {
    TamNetDataCenter::Score = 340;
    TamNetDataCenter::GameTimer = 3.5f;
    TamNetDataCenter::InitGameLevel(90);
    EXPECT_EQ(TamNetDataCenter::Score, 0);
    EXPECT_EQ(TamNetDataCenter::GameTimer, 90.0f);
}

TEST_F(TamNetDataCenterTest, EveryInitVirtualDatasAppendsATestItem) {
    const std::size_t before = TamNetDataCenter::NetItems.size();
    TamNetDataCenter::InitVirtualDatas();
    TamNetDataCenter::InitVirtualDatas();
    ASSERT_EQ(TamNetDataCenter::NetItems.size(), before + 2);
    for (std::size_t i = before; i < before + 2; ++i) {
        const TamNetData_Item& item = *TamNetDataCenter::NetItems[i];
        EXPECT_EQ(item.ItemID, "TestItem01");
        EXPECT_EQ(item.ItemType, eItemType::Item01);
        EXPECT_EQ(item.Count, 1);
    }
    EXPECT_NE(TamNetDataCenter::NetItems[before], TamNetDataCenter::NetItems[before + 1]);
}

TEST_F(TamNetDataCenterTest, RegisteredUnderItsNameWithCallableRules) {
    const Engine::TypeInfo* type = Engine::TypeRegistry::Find("Kvo.Tamarisk.TamNetDataCenter");
    ASSERT_NE(type, nullptr);
    const auto methods = type->FindMethods("StarCount");
    ASSERT_EQ(methods.size(), 1u);
    Engine::Value args[] = {Engine::Value(std::int32_t{16})};
    EXPECT_EQ(methods[0]->Invoke(nullptr, args).Get<std::int32_t>(), 2);

    const Engine::TypeInfo* state = Engine::TypeRegistry::Find("Kvo.Tamarisk.eGameState");
    ASSERT_EQ(state, &Engine::TypeOf<eGameState>());
    EXPECT_EQ(state->EnumValue("Pause"), 0);
    EXPECT_EQ(state->EnumValue("Result"), 2);
    EXPECT_EQ(state->EnumValue("Max"), 3);
}

}  // namespace
}  // namespace Kvo::Tamarisk
