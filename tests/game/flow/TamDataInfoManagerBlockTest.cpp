// The committed table block, content/Resources/Data/DataTable.bytes: what the game loads
// from it, and that it is exactly what the committed workbook bakes to.
#include "engine/base/Log.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"
#include "framework/data/files/KFile.h"
#include "framework/data/workbook/KWorkbook.h"
#include "game/flow/TamDataInfoManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using Kvo::KDataInfoManager;
using Kvo::Tamarisk::TamDataInfoManager;
using ::testing::ElementsAre;
using ::testing::FloatEq;

const std::string kBlock = std::string(TAMARISK_CONTENT) + "/Resources/Data/DataTable.bytes";
const std::string kWorkbook = std::string(TAMARISK_CONTENT) + "/Data/00. DataInfo/DataTable.xlsx";

// The rows of the workbook's source, tools/item-table/items.tsv, its header aside.
std::size_t TsvRows() {
    std::ifstream in(std::string(TAMARISK_CONTENT) + "/../tools/item-table/items.tsv");
    std::size_t rows = 0;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) ++rows;
    return rows > 0 ? rows - 1 : 0;
}

class TamDataInfoManagerBlock : public ::testing::Test {
protected:
    void SetUp() override { KDataInfoManager passing; }
    void TearDown() override { KDataInfoManager passing; }
};

TEST_F(TamDataInfoManagerBlock, TheGameLoadsEveryItemFromTheCommittedBlock) {
    Engine::Resources resources(std::string(TAMARISK_CONTENT) + "/Resources", nullptr);
    const std::shared_ptr<Engine::TextAsset> asset = resources.LoadOrThrow<Engine::TextAsset>("Data/DataTable");
    Engine::LogCapture log;
    TamDataInfoManager::LoadAll(*asset);
    EXPECT_THAT(log.AllLines(), ElementsAre("<color=cyan>[DataInfoManager] ReadAllBinaryDataInfos:</color>"));

    const TamDataInfoManager::ItemTable* items = TamDataInfoManager::ItemDatas();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->size(), TsvRows());

    const auto apple = TamDataInfoManager::FindItem(101);
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->NameKR, "사과");
    EXPECT_EQ(apple->NameEn, "Apple");
    EXPECT_EQ(apple->RealImage, "Apple_Studio");
    EXPECT_THAT(apple->Params, ElementsAre(FloatEq(52), FloatEq(13.81f), FloatEq(10.39f), FloatEq(0.26f), FloatEq(0.17f), FloatEq(1)));
    EXPECT_FALSE(apple->Desc.empty());

    // Every row has its names and pictures; names are unique within a stage, whose levels'
    // slots and pictures are named after them (a stage's keys are its hundreds).
    std::set<std::pair<std::int32_t, std::string>> english;
    for (const auto& [key, item] : *items) {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Key, key);
        EXPECT_FALSE(item->NameKR.empty()) << key;
        EXPECT_FALSE(item->RealImage.empty()) << key;
        EXPECT_TRUE(english.emplace(key / 100, item->NameEn).second) << item->NameEn << " twice in stage " << key / 100;
    }
}

TEST_F(TamDataInfoManagerBlock, TheCommittedBlockIsAFreshBakeOfTheWorkbook) {
    std::vector<std::uint8_t> baked;
    {
        Engine::LogCapture log;
        TamDataInfoManager baker;
        baker.ImportExcelDatas(Kvo::KWorkbook::FromFile(kWorkbook));
        EXPECT_THAT(log.AllLines(), ElementsAre("<color=blue>[Excel]Load [Item]-" + std::to_string(TsvRows()) + "Rows</color>"));
        baked = baker.ToBinaryDataInfos();
    }
    EXPECT_TRUE(Kvo::KFile::ReadAllBytes(kBlock) == baked)
        << kBlock << " is stale: rebuild (the build bakes it) and commit it with the workbook";
}

}  // namespace
