// The game's table owner: importing the sheet "Item", finding rows, and loading the
// binary block into the current owner.
#include "tests/framework/data/tables/TableBooks.h"

#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "framework/data/serialization/KSerialization.h"
#include "framework/data/workbook/KWorkbook.h"
#include "game/flow/TamDataInfoManager.h"
#include "game/flow/TamDataInfo_Item.h"
#include "game/flow/eNutrition.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kvo::KDataInfoManager;
using Kvo::KWorkbook;
using Kvo::Tamarisk::TamDataInfo_Item;
using Kvo::Tamarisk::TamDataInfoManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::vector<std::string> kHeader = {"Key", "NameKR", "NameEn", "RealImage", "Params", "Desc"};

void ForgetCurrent() { KDataInfoManager passing; }

std::vector<std::int32_t> Keys(const TamDataInfoManager::ItemTable& items) {
    std::vector<std::int32_t> keys;
    for (const auto& [key, item] : items) keys.push_back(key);
    return keys;
}

// A block baked from rows, as the bake tool does; no owner is current afterwards.
std::vector<std::uint8_t> BlockOf(const TableTest::Rows& rows) {
    std::vector<std::uint8_t> block;
    {
        Engine::LogCapture quiet;
        TamDataInfoManager baker;
        baker.ImportExcelDatas(KWorkbook::FromBytes(TableTest::Workbook("Item", rows)));
        block = baker.ToBinaryDataInfos();
    }
    return block;
}

class TamDataInfoManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ForgetCurrent(); }
    void TearDown() override { ForgetCurrent(); }
};

TEST_F(TamDataInfoManagerTest, RecordsAndOwnerCarryTheirDotNetNames) {
    EXPECT_EQ(Engine::TypeRegistry::Find("Kvo.Tamarisk.TamDataInfo_Item"), &Engine::TypeOf<TamDataInfo_Item>());
    EXPECT_EQ(Engine::TypeRegistry::Find("Kvo.Tamarisk.TamDataInfoManager"), &Engine::TypeOf<TamDataInfoManager>());
    EXPECT_EQ(Engine::TypeRegistry::Find("Kvo.KDataInfoManager"), &Engine::TypeOf<KDataInfoManager>());
    EXPECT_EQ(Engine::TypeOf<TamDataInfo_Item>().FindField("Params")->Type().FullName(), "System.Single[]");

    const Engine::TypeInfo& nutrition = Engine::TypeOf<Kvo::Tamarisk::eNutrition>();
    EXPECT_EQ(nutrition.FullName(), "Kvo.Tamarisk.eNutrition");
    std::vector<std::pair<std::string, std::int64_t>> members;
    for (const Engine::EnumMember& member : nutrition.EnumMembers()) members.emplace_back(member.name, member.value);
    EXPECT_THAT(members, ElementsAre(std::pair<std::string, std::int64_t>{"None", 0}, std::pair{std::string("Protin"), 1},
                                     std::pair{std::string("Crabhy"), 2}, std::pair{std::string("Vitamin"), 4},
                                     std::pair{std::string("Fat"), 8}, std::pair{std::string("Grain"), 16},
                                     std::pair{std::string("Fruit"), 32}, std::pair{std::string("Vegetable"), 64},
                                     std::pair{std::string("Meat_and_fish"), 128}, std::pair{std::string("Max"), 129}));
}

TEST_F(TamDataInfoManagerTest, ImportKeepsTheFirstRowOfARepeatedKeyAndLogsTheSecond) {
    TamDataInfoManager manager;
    const KWorkbook book = KWorkbook::FromBytes(TableTest::Workbook(
        "Item", {kHeader,
                 {"5", "첫째", "First", "First_Photo", "1#2", "처음"},
                 {"6", "여섯", "Six", "Six_Photo", "a#b", "글자"},
                 {"5", "둘째", "Second", "Second_Photo", "3", "나중"}}));
    Engine::LogCapture log;
    manager.ImportExcelDatas(book);
    EXPECT_THAT(Keys(manager.Items()), ElementsAre(5, 6));
    EXPECT_EQ(manager.Items().at(5)->NameKR, "첫째");
    EXPECT_THAT(manager.Items().at(5)->Params, ElementsAre(1.0f, 2.0f));
    EXPECT_THAT(manager.Items().at(6)->Params, ElementsAre(0.0f, 0.0f));  // pieces that are no numbers
    EXPECT_THAT(log.Lines(Engine::LogLevel::Error),
                ElementsAre("TamDataInfoManager::ImportExcelDatas - [ItemKey: 5 | ItemName: 둘째] !!"));
    EXPECT_THAT(log.Lines(Engine::LogLevel::Info), ElementsAre("<color=blue>[Excel]Load [Item]-3Rows</color>"));
}

TEST_F(TamDataInfoManagerTest, ImportWithoutAnItemSheetFails) {
    TamDataInfoManager manager;
    const KWorkbook book = KWorkbook::FromBytes(TableTest::Workbook("Items", {kHeader, {"1", "a"}}));
    EXPECT_THROW(manager.ImportExcelDatas(book), Kvo::WorkbookError);
    EXPECT_THAT(manager.Items(), IsEmpty());
}

TEST_F(TamDataInfoManagerTest, FindItemLogsAKeyWithoutARow) {
    struct Case {
        std::vector<std::string> row;  // the one table row under the header
        std::int32_t key;
        bool found;
    };
    const Case cases[] = {
        {{"101", "사과"}, -1, false},
        {{"-1", "기본"}, -1, true},
        {{"101", "사과"}, 101, true},
        {{"101", "사과"}, 102, false},
    };
    for (const Case& c : cases) {
        ForgetCurrent();
        TamDataInfoManager::LoadAll(BlockOf({kHeader, c.row}));
        Engine::LogCapture log;
        const std::shared_ptr<TamDataInfo_Item> item = TamDataInfoManager::FindItem(c.key);
        EXPECT_EQ(item != nullptr, c.found) << "key " << c.key;
        if (c.found) {
            EXPECT_EQ(item->Key, c.key);
            EXPECT_THAT(log.AllLines(), IsEmpty());
        } else {
            EXPECT_THAT(log.Lines(Engine::LogLevel::Info),
                        ElementsAre("TamDataInfoManager::FindItem - [ItemKey: " + std::to_string(c.key) +
                                    "] is not Valid !!"));
        }
    }
}

TEST_F(TamDataInfoManagerTest, WithoutAGameOwnerThereIsNoTableAndNoRow) {
    EXPECT_EQ(TamDataInfoManager::Instance(), nullptr);
    EXPECT_EQ(TamDataInfoManager::ItemDatas(), nullptr);
    KDataInfoManager other;  // current, but not the game's
    EXPECT_EQ(TamDataInfoManager::Instance(), nullptr);
    Engine::LogCapture log;
    EXPECT_EQ(TamDataInfoManager::FindItem(-1), nullptr);
    EXPECT_THAT(log.Lines(Engine::LogLevel::Info),
                ElementsAre("TamDataInfoManager::FindItem - [ItemKey: -1] is not Valid !!"));
}

TEST_F(TamDataInfoManagerTest, LoadAllMakesTheOwnerOnceAndReplacesItsRows) {
    const std::vector<std::uint8_t> first = BlockOf({kHeader, {"1", "하나"}, {"2", "둘"}});
    const std::vector<std::uint8_t> second = BlockOf({kHeader, {"3", "셋"}});
    Engine::LogCapture log;
    TamDataInfoManager::LoadAll(first);
    TamDataInfoManager* owner = TamDataInfoManager::Instance();
    ASSERT_NE(owner, nullptr);
    EXPECT_THAT(Keys(*TamDataInfoManager::ItemDatas()), ElementsAre(1, 2));
    EXPECT_EQ(TamDataInfoManager::FindItem(2)->NameKR, "둘");

    TamDataInfoManager::LoadAll(second);
    EXPECT_EQ(TamDataInfoManager::Instance(), owner);
    EXPECT_THAT(Keys(owner->Items()), ElementsAre(3));

    // The table is emptied before the read: a damaged block leaves no rows behind.
    EXPECT_THROW(TamDataInfoManager::LoadAll(std::vector<std::uint8_t>(second.begin(), second.begin() + 40)),
                 Kvo::SerializationError);
    EXPECT_EQ(TamDataInfoManager::Instance(), owner);
    EXPECT_THAT(owner->Items(), IsEmpty());
}

TEST_F(TamDataInfoManagerTest, TheOwnerTakesRowsOnlyFromAnotherGameOwner) {
    TamDataInfoManager source;
    source.ImportExcelDatas(KWorkbook::FromBytes(TableTest::Workbook("Item", {kHeader, {"8", "여덟"}})));
    TamDataInfoManager target;
    target.CloneDataInfos(source);
    ASSERT_THAT(Keys(target.Items()), ElementsAre(8));
    EXPECT_EQ(target.Items().at(8), source.Items().at(8));  // the records are shared

    std::vector<std::uint8_t> foreign;
    {
        KDataInfoManager plain;
        EXPECT_THROW(target.CloneDataInfos(plain), Kvo::InvalidCastError);
        foreign = plain.ToBinaryDataInfos();
    }
    EXPECT_THAT(Keys(target.Items()), ElementsAre(8));

    // A block of the framework's base manager holds no item table to take.
    TamDataInfoManager current;
    EXPECT_THROW(current.ReadAllBinaryDataInfos(foreign), Kvo::InvalidCastError);

    target.Clear();
    EXPECT_THAT(target.Items(), IsEmpty());
    EXPECT_THAT(Keys(source.Items()), ElementsAre(8));
}

}  // namespace
