// The shipped item workbook read with our own reader: the layout the item table's import
// expects, keys the levels can refer to, names for the slots and icons, and nutrition values
// for the foods of stage 1. The workbook is made by tools/item-table/make-workbook.sh.
#include "framework/data/workbook/KWorkbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kStages = 6;
constexpr int kItemsPerStage = 8;

struct ItemRow {
    std::size_t sheetRow;
    std::vector<std::string> cells;

    std::string_view Cell(std::size_t column) const {
        return column < cells.size() ? std::string_view(cells[column]) : std::string_view();
    }
    std::string Where() const {
        return "sheet row " + std::to_string(sheetRow) + " (Key \"" + std::string(Cell(0)) + "\")";
    }
};

bool ParseWhole(std::string_view text, int& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool ParseWhole(std::string_view text, float& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The pieces of an array cell as the table's reader cuts it: at '#', ',' or ' '.
std::vector<std::string_view> SplitParams(std::string_view cell) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= cell.size(); ++i) {
        if (i == cell.size() || cell[i] == '#' || cell[i] == ',' || cell[i] == ' ') {
            if (i > start) parts.push_back(cell.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

class ItemWorkbook : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_THROW(_book = Kvo::KWorkbook::FromFile(
                            TAMARISK_CONTENT "/Data/00. DataInfo/DataTable.xlsx"));
        ASSERT_TRUE(_book->HasSheet("Item")) << "the workbook has no sheet \"Item\"";
        const Kvo::KWorksheet& sheet = _book->Sheet("Item");
        _header = sheet.Row(0).ToStrings();
        for (std::size_t r = 1; r < sheet.RowCount(); ++r) _items.push_back({r, sheet.Row(r).ToStrings()});
    }

    const std::vector<ItemRow>& Items() const { return _items; }
    static int StageOf(const ItemRow& row) {
        int key = 0;
        return ParseWhole(row.Cell(0), key) ? key / 100 : 0;
    }

    std::optional<Kvo::KWorkbook> _book;
    std::vector<std::string> _header;
    std::vector<ItemRow> _items;
};

TEST_F(ItemWorkbook, HoldsOneSheetItemWithTheHeaderOfTheImport) {
    EXPECT_EQ(_book->SheetNames(), std::vector<std::string>{"Item"});
    EXPECT_EQ(_header,
              (std::vector<std::string>{"Key", "NameKR", "NameEn", "RealImage", "Params", "Desc"}));
}

TEST_F(ItemWorkbook, KeysAreUniqueAndNumberEachStagesItems) {
    ASSERT_GE(Items().size(), std::size_t{kStages * kItemsPerStage});
    std::set<int> seen;
    std::map<int, int> perStage;
    for (const ItemRow& row : Items()) {
        int key = 0;
        if (!ParseWhole(row.Cell(0), key)) {
            ADD_FAILURE() << row.Where() << ": the key is not a whole number";
            continue;
        }
        EXPECT_TRUE(seen.insert(key).second) << row.Where() << ": the key is used twice";
        const int stage = key / 100;
        const int n = key % 100;
        if (stage < 1 || stage > kStages || n < 1) {
            ADD_FAILURE() << row.Where() << ": a key is stage * 100 + n, stage 1 to " << kStages
                          << ", n from 1";
            continue;
        }
        ++perStage[stage];
    }
    for (int stage = 1; stage <= kStages; ++stage)
        EXPECT_GE(perStage[stage], kItemsPerStage) << "items of stage " << stage;
}

TEST_F(ItemWorkbook, EveryItemHasNamesPicturesAndADescription) {
    for (const ItemRow& row : Items()) {
        EXPECT_FALSE(row.Cell(1).empty()) << row.Where() << ": NameKR is empty";
        EXPECT_FALSE(row.Cell(5).empty()) << row.Where() << ": Desc is empty";
        EXPECT_FALSE(row.Cell(3).empty()) << row.Where() << ": RealImage is empty";

        // NameEn is also a picture's name in a resource path: letters and digits only.
        const std::string_view nameEn = row.Cell(2);
        const bool plain = !nameEn.empty() && std::all_of(nameEn.begin(), nameEn.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        });
        EXPECT_TRUE(plain) << row.Where() << ": NameEn \"" << nameEn << "\" is not [A-Za-z0-9]+";
    }
}

TEST_F(ItemWorkbook, FoodsOfStageOneCarrySixNutritionValuesOthersNone) {
    // Per 100 g, in the order of the card's rows: energy (kcal), carbohydrate, sugars,
    // protein, fat (g), sodium (mg).
    constexpr std::size_t kValues = 6;
    for (const ItemRow& row : Items()) {
        const std::vector<std::string_view> parts = SplitParams(row.Cell(4));
        if (StageOf(row) != 1) {
            EXPECT_TRUE(parts.empty()) << row.Where() << ": Params \"" << row.Cell(4)
                                       << "\" outside stage 1";
            continue;
        }
        if (parts.size() != kValues) {
            ADD_FAILURE() << row.Where() << ": Params \"" << row.Cell(4) << "\" should hold " << kValues << " values";
            continue;
        }
        float values[kValues] = {};
        bool numbers = true;
        for (std::size_t i = 0; i < kValues; ++i) {
            if (!ParseWhole(parts[i], values[i]) || values[i] < 0.0f) {
                ADD_FAILURE() << row.Where() << ": \"" << parts[i] << "\" is not a number of 0 or more";
                numbers = false;
            }
        }
        if (numbers) {
            EXPECT_LE(values[1] + values[3] + values[4], 100.0f)
                << row.Where() << ": more than 100 g of carbohydrate, protein and fat in 100 g";
            // Energy from the three by the usual factors (4, 4 and 9 kcal a gram), within a
            // fifth: catches values shifted into the wrong column.
            const float energy = 4 * values[1] + 4 * values[3] + 9 * values[4];
            EXPECT_NEAR(values[0], energy, 0.2f * energy + 5.0f) << row.Where() << ": energy does not match its parts";
            EXPECT_LE(values[5], 5000.0f) << row.Where() << ": sodium in milligrams";
        }
    }
}

}  // namespace
