// tamarisk-tables as a user runs it: each verb's output on the shipped files, and the
// one-line error and exit code 1 on bad input.
#include "tests/framework/data/tables/TableBooks.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

#include "framework/data/files/KFile.h"
#include "framework/data/workbook/KWorkbook.h"
#include "game/flow/TamDataInfoManager.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct ToolRun {
    int exitCode = -1;
    std::string out;  // standard output and standard error together
};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// The arguments are our own fixed paths; each is quoted for the shell.
ToolRun RunTool(const std::vector<std::string>& args, bool withStderr = true) {
    std::string command = Quote(TAMARISK_TABLES_TOOL);
    for (const auto& a : args) command += " " + Quote(a);
    command += withStderr ? " 2>&1" : " 2>/dev/null";
    ToolRun run;
    run.out = TestSupport::RunShell(command, run.exitCode);
    return run;
}

const std::string kWorkbook = TAMARISK_CONTENT "/Data/00. DataInfo/DataTable.xlsx";
const std::string kBlock = TAMARISK_CONTENT "/Resources/Data/DataTable.bytes";

}  // namespace

TEST(TablesToolTest, DumpSheetPrintsRowsOfCellTexts) {
    ToolRun run = RunTool({"dump-sheet", kWorkbook, "Item"}, false);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    auto rows = nlohmann::json::parse(run.out);
    ASSERT_GE(rows.size(), 49u);
    EXPECT_EQ(rows[0], nlohmann::json({"Key", "NameKR", "NameEn", "RealImage", "Params", "Desc"}));
    EXPECT_EQ(rows[1][0], "101");
    EXPECT_EQ(rows[1][1], "사과");
}

TEST(TablesToolTest, BakeThenItemsGivesTheRowsTheGameLoads) {
    const TestSupport::TempFolder folder("tamarisk-bake");
    const std::string baked = folder / "DataTable.bytes";
    ToolRun bake = RunTool({"bake", kWorkbook, "-o", baked});
    ASSERT_EQ(bake.exitCode, 0) << bake.out;
    ToolRun items = RunTool({"items", baked}, false);
    ASSERT_EQ(items.exitCode, 0) << items.out;
    auto rows = nlohmann::json::parse(items.out);
    std::ifstream tsv(TAMARISK_CONTENT "/../tools/item-table/items.tsv");
    std::size_t lines = 0;
    for (std::string line; std::getline(tsv, line);)
        if (!line.empty()) ++lines;
    ASSERT_EQ(rows.size(), lines - 1) << "one row for each of items.tsv's, its header aside";
    EXPECT_EQ(rows[0]["Key"], 101);
    EXPECT_EQ(rows[0]["NameEn"], "Apple");
    EXPECT_EQ(rows[0]["Params"].size(), 6u);

    ToolRun shipped = RunTool({"items", kBlock}, false);
    EXPECT_EQ(shipped.out, items.out) << "the shipped block is the bake of the shipped workbook";
}

TEST(TablesToolTest, DumpNrbfPrintsAnyStream) {
    ToolRun run = RunTool({"dump-nrbf", kBlock}, false);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    auto doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc["$class"], "Kvo.Tamarisk.TamDataInfoManager");
}

TEST(TablesToolTest, BadInputGivesOneLineNamingTheFileAndExitCodeOne) {
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    const Case cases[] = {
        {{"dump-sheet", kWorkbook, "Nope"}, "no sheet named \"Nope\""},
        {{"dump-sheet", "/nonexistent.xlsx", "Item"}, "/nonexistent.xlsx"},
        {{"items", kWorkbook}, kWorkbook},  // a workbook is not a block
        {{"dump-nrbf", kWorkbook}, "offset"},
        {{"frobnicate"}, "unknown verb 'frobnicate'"},
    };
    for (const auto& c : cases) {
        ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args[0] << ": " << run.out;
        EXPECT_NE(run.out.find("tamarisk-tables: "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.fragment), std::string::npos) << run.out;
    }
}

// A stream whose quoted text holds a NUL, inside a class written without member types: the
// one line is the decoder's own, whole, with the file and the byte offset.
TEST(TablesToolTest, DumpNrbfSaysWhatAndWhereForTextWithControlCharacters) {
    const TestSupport::TempFolder folder("tamarisk-dump-nrbf");
    const std::string file = folder / "nul.bin";
    const std::string bytes("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x00"  // header, root 1
                            "\x02\x01\x00\x00\x00\x01" "C" "\x01\x00\x00\x00\x01" "a"            // class C { a }
                            "\x08\x05\x03" "1\x00x" "\x0B",                                        // a = decimal "1\0x"
                            37);
    Kvo::KFile::WriteAllBytes(file, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ToolRun run = RunTool({"dump-nrbf", file});
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_EQ(run.out.rfind("tamarisk-tables: " + file + ": '1\\x00x' is not a decimal number (the stream writes class 'C'", 0), 0u)
        << run.out;
    EXPECT_NE(run.out.find("at byte offset 32\n"), std::string::npos) << run.out;
}

TEST(TablesToolTest, ItemsPrintsNumbersThatJsonCannotSpellAsTheStreamDumpDoes) {
    const TestSupport::TempFolder folder("tamarisk-items");
    const std::string block = folder / "Odd.bytes";
    {
        const Kvo::KWorkbook book = Kvo::KWorkbook::FromBytes(
            TableTest::Workbook("Item", {{"Key", "NameKR", "NameEn", "RealImage", "Params", "Desc"},
                                         {"7", "돌", "Stone", "stone", "NaN#Infinity#-Infinity#0#0.1", "d"}}));
        Kvo::Tamarisk::TamDataInfoManager manager;
        manager.ImportExcelDatas(book);
        ASSERT_EQ(manager.Items().size(), 1u);
        // The cell parse reads "-0" as 0; a block can still hold a negative zero.
        manager.Items().begin()->second->Params.at(3) = -0.0f;
        Kvo::KFile::WriteAllBytes(block, manager.ToBinaryDataInfos());
    }
    ToolRun items = RunTool({"items", block}, false);
    ASSERT_EQ(items.exitCode, 0) << items.out;
    const auto rows = nlohmann::json::parse(items.out);  // strict: no NaN literals
    ASSERT_EQ(rows.size(), 1u);
    const auto& params = rows[0]["Params"];
    ASSERT_EQ(params.size(), 5u);
    EXPECT_EQ(params[0], "NaN");
    EXPECT_EQ(params[1], "Infinity");
    EXPECT_EQ(params[2], "-Infinity");
    ASSERT_TRUE(params[3].is_number());
    EXPECT_EQ(params[3].get<double>(), 0.0);
    EXPECT_TRUE(std::signbit(params[3].get<double>()));
    EXPECT_EQ(params[4].dump(), "0.1");
    EXPECT_EQ(rows[0]["NameEn"], "Stone");
}
