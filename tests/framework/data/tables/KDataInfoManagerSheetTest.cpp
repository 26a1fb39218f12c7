// Sheets read as records: skipped rows, the first invalid record ending the sheet,
// field failures logged and skipped, the closing count line, and a sequence that is
// lazy and can be enumerated again.
#include "TableBooks.h"
#include "TableProbes.h"

#include "engine/base/Log.h"
#include "framework/base/KLogger.h"
#include "framework/data/tables/KDataInfoManager.h"
#include "framework/data/workbook/KWorkbook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ranges>
#include <string>
#include <vector>

namespace TableTest {
namespace {

using Kvo::KDataInfoManager;
using Kvo::KWorkbook;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

static_assert(std::ranges::input_range<KDataInfoManager::Sheet<ProbeRecord>>);

const std::vector<std::string> kHeader = {"Key", "Name", "Params", "Counts", "Shared", "Guarded", "Hidden"};

std::string Blue(const std::string& text) {
    return std::string(Kvo::KLogger::ColorTag(Kvo::eLogColor::BLUE)) + text + "</color>";
}

std::vector<std::shared_ptr<ProbeRecord>> ReadAll(const KWorkbook& book, const std::string& sheet = "Probe") {
    std::vector<std::shared_ptr<ProbeRecord>> out;
    for (const auto& record : KDataInfoManager::LoadExcelSheet<ProbeRecord>(book, sheet)) out.push_back(record);
    return out;
}

std::vector<std::int32_t> KeysOf(const std::vector<std::shared_ptr<ProbeRecord>>& records) {
    std::vector<std::int32_t> keys;
    for (const auto& record : records) keys.push_back(record->Key);
    return keys;
}

TEST(KDataInfoManagerSheet, SkipsTheHeaderRowAndCountsTheRecords) {
    const KWorkbook book = KWorkbook::FromBytes(Workbook("Probe", {kHeader,
                                                                   {"1", "one", "1#2", "", "s", "g", "h"},
                                                                   {"2", "two", "3", "", "s", "g", "h"},
                                                                   {"3", "three", "", "", "s", "g", "h"}}));
    Engine::LogCapture log;
    const auto records = ReadAll(book);
    EXPECT_THAT(KeysOf(records), ElementsAre(1, 2, 3));
    EXPECT_EQ(records[0]->Name, "one");
    EXPECT_THAT(records[0]->Params, ElementsAre(1.0f, 2.0f));
    EXPECT_THAT(records[2]->Params, IsEmpty());
    EXPECT_EQ(records[1]->Unmapped, 42);  // no column: the constructor's value stays
    EXPECT_THAT(log.AllLines(), ElementsAre(Blue("[Excel]Load [Probe]-3Rows")));
}

TEST(KDataInfoManagerSheet, AnInvalidRecordEndsTheSheetEvenBeforeValidRows) {
    const KWorkbook book = KWorkbook::FromBytes(Workbook("Probe", {kHeader,
                                                                   {"1", "a", "", "", "", "", "h"},
                                                                   {"2", "b", "", "", "", "", "h"},
                                                                   {"3", "c", "", "", "", "", "h"},
                                                                   {"", "no key", "", "", "", "", "h"},
                                                                   {"5", "e", "", "", "", "", "h"},
                                                                   {"6", "f", "", "", "", "", "h"}}));
    Engine::LogCapture log;
    EXPECT_THAT(KeysOf(ReadAll(book)), ElementsAre(1, 2, 3));
    EXPECT_THAT(log.AllLines(), ElementsAre(Blue("[Excel]Load [Probe]-3Rows")));
}

TEST(KDataInfoManagerSheet, FieldFailuresAreLoggedAndTheRestOfTheRecordIsFilled) {
    const KWorkbook book = KWorkbook::FromBytes(Workbook("Probe", {kHeader,
                                                                   // pieces that are not numbers: zeros, no log
                                                                   {"1", "words", "a#b#3", "", "s", "g", "h"},
                                                                   // a repeated map key: one line, for that field
                                                                   {"2", "twice", "4", "1,10#1,11", "s", "g", "h"},
                                                                   // a map part that is not a number
                                                                   {"3", "bad", "5", "x,1", "s", "g", "h"},
                                                                   // a short row: its last cells are missing
                                                                   {"4", "short"}}));
    Engine::LogCapture log;
    const auto records = ReadAll(book);
    ASSERT_EQ(records.size(), 4u);

    EXPECT_THAT(records[0]->Params, ElementsAre(0.0f, 0.0f, 3.0f));

    EXPECT_EQ(records[1]->Name, "twice");
    EXPECT_THAT(records[1]->Params, ElementsAre(4.0f));
    EXPECT_EQ(records[1]->Shared, "s");
    EXPECT_EQ(records[2]->Name, "bad");
    EXPECT_EQ(records[2]->Shared, "s");

    EXPECT_EQ(records[3]->Name, "short");
    EXPECT_EQ(records[3]->Shared, "unset");

    const std::vector<std::string> lines = log.AllLines();
    // Rows 2 and 3 one line each; row 4 one per missing cell of a filled field (base
    // fields first: Shared, _guarded, then Params, Counts); then the count.
    ASSERT_EQ(lines.size(), 2u + 4u + 1u) << ::testing::PrintToString(lines);
    const std::string prefix = std::string(Kvo::KLogger::ColorTag(Kvo::eLogColor::BLUE)) + "[Exception]Load [Probe]-";
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_THAT(lines[i], ::testing::StartsWith(prefix));
    EXPECT_THAT(lines[0], HasSubstr("appears twice"));
    EXPECT_THAT(lines[2], HasSubstr("column 4 (field Shared)"));
    EXPECT_EQ(lines.back(), Blue("[Excel]Load [Probe]-4Rows"));
}

TEST(KDataInfoManagerSheet, ACellMissingInsideARowIsMissingLikeOnePastItsEnd) {
    const KWorkbook book = KWorkbook::FromBytes(Workbook("Probe", {kHeader,
                                                                   {"1", kGap, "1#2"},          // B missing, C there
                                                                   {"2", "", "3"},              // B there but empty
                                                                   {"3", kGap, kGap, "", "s"},  // two missing in a row
                                                                   {"4"}}));                    // past the end
    Engine::LogCapture log;
    const auto records = ReadAll(book);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0]->Name, "unnamed") << "a gap leaves the field as it was";
    EXPECT_THAT(records[0]->Params, ElementsAre(1.0f, 2.0f));
    EXPECT_EQ(records[1]->Name, "") << "an empty cell that is there is read as empty text";
    EXPECT_EQ(records[2]->Name, "unnamed");
    EXPECT_EQ(records[3]->Name, "unnamed");
    const auto lines = log.AllLines();
    const auto count =
        std::count(lines.begin(), lines.end(), Blue("[Exception]Load [Probe]-The row has no cell at column 1 (field Name)"));
    EXPECT_EQ(count, 3) << "each missing cell is logged, inside the row or past its end";
}

TEST(KDataInfoManagerSheet, FillsPublicAndProtectedBaseFieldsButNotPrivateOnes) {
    const KWorkbook book = KWorkbook::FromBytes(Workbook("Probe", {kHeader, {"1", "n", "", "", "s", "g", "h"}}));
    Engine::LogCapture log;
    const auto records = ReadAll(book);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->Shared, "s");
    EXPECT_EQ(records[0]->Guarded(), "g");
    EXPECT_EQ(records[0]->Hidden(), "unset");
}

TEST(KDataInfoManagerSheet, NothingIsReadUntilEnumeratedAndEachEnumerationStartsAgain) {
    const KWorkbook book = KWorkbook::FromBytes(Workbook("Probe", {kHeader, {"7", "a"}, {"8", "b"}}));
    Engine::LogCapture log;
    // A sheet that does not exist fails only when it is enumerated.
    const auto missing = KDataInfoManager::LoadExcelSheet<ProbeRecord>(book, "Nope");
    EXPECT_THROW(missing.begin(), Kvo::WorkbookError);

    const auto sheet = KDataInfoManager::LoadExcelSheet<ProbeRecord>(book, "Probe");
    EXPECT_THAT(log.AllLines(), IsEmpty());
    std::vector<std::shared_ptr<ProbeRecord>> first;
    std::ranges::copy(sheet, std::back_inserter(first));
    std::vector<std::shared_ptr<ProbeRecord>> second;
    for (const auto& record : sheet) second.push_back(record);
    EXPECT_THAT(KeysOf(first), ElementsAre(7, 8));
    EXPECT_THAT(KeysOf(second), ElementsAre(7, 8));
    EXPECT_NE(first[0], second[0]);  // new records each time
    log.Clear();

    // Two enumerations at once do not disturb each other.
    auto a = sheet.begin();
    auto b = sheet.begin();
    ++a;
    EXPECT_EQ((*a)->Key, 8);
    EXPECT_EQ((*b)->Key, 7);
}

TEST(KDataInfoManagerSheet, AConsumerThatStopsEarlyGetsNoCountLine) {
    const KWorkbook book = KWorkbook::FromBytes(Workbook("Probe", {kHeader, {"1", "a"}, {"2", "b"}, {"3", "c"}}));
    Engine::LogCapture log;
    for (const auto& record : KDataInfoManager::LoadExcelSheet<ProbeRecord>(book, "Probe")) {
        if (record->Key == 2) break;
    }
    for (const std::string& line : log.AllLines()) EXPECT_THAT(line, ::testing::Not(HasSubstr("[Excel]Load")));
}

TEST(KDataInfoManagerSheet, ARecordClassWithoutSkippedRowsReadsEveryRow) {
    const KWorkbook book = KWorkbook::FromBytes(Workbook("Plain", {{"First", "Second"}, {"x", "5"}, {}}));
    Engine::LogCapture log;
    std::vector<std::pair<std::string, int>> rows;
    for (const auto& record : KDataInfoManager::LoadExcelSheet<PlainRecord>(book, "Plain"))
        rows.emplace_back(record->First, record->Second);
    // The header converts like any row ("Second" is no number: 0); the empty last row is
    // past the sheet's end.
    EXPECT_THAT(rows, ElementsAre(std::pair<std::string, int>{"First", 0}, std::pair<std::string, int>{"x", 5}));
    EXPECT_EQ(log.AllLines().back(), Blue("[Excel]Load [Plain]-2Rows"));
}

TEST(KDataInfoManagerSheet, AnEmptyRowInsideTheSheetIsAnInvalidRecord) {
    // Row 3 is left out of the file: every cell is missing and the key stays at its
    // constructor value -1, which is valid for ProbeRecord; a row of an empty key is not.
    const KWorkbook book =
        KWorkbook::FromBytes(Workbook("Probe", {kHeader, {"1", "a"}, {}, {"", "no key"}, {"4", "d"}}));
    Engine::LogCapture log;
    const auto records = ReadAll(book);
    EXPECT_THAT(KeysOf(records), ElementsAre(1, -1));
    EXPECT_EQ(records[1]->Name, "unnamed");
    EXPECT_EQ(log.AllLines().back(), Blue("[Excel]Load [Probe]-2Rows"));
}

TEST(KDataInfoManagerSheet, ARunOfEmptyRowsStopsTheSheetAndRepeatedLinesAreCounted) {
    // A stray cell far below the table: every row between is empty.
    Rows rows = {kHeader, {"1", "a", "2", "", "s", "g", "h"}};
    const std::size_t empty = 3 * KDataInfoManager::kMaxEmptyRowsInARow;
    rows.resize(rows.size() + empty);
    rows.push_back({"9", "stray"});
    const KWorkbook book = KWorkbook::FromBytes(Workbook("Probe", rows));
    Engine::LogCapture log;
    const auto records = ReadAll(book);

    // The empty rows before the cap are records as the loader always made them (key -1).
    ASSERT_EQ(records.size(), KDataInfoManager::kMaxEmptyRowsInARow);
    EXPECT_EQ(records[0]->Key, 1);
    EXPECT_EQ(records.back()->Key, -1);
    const std::string stoppedAt = std::to_string(2 + KDataInfoManager::kMaxEmptyRowsInARow);
    EXPECT_THAT(log.Lines(Engine::LogLevel::Error),
                ElementsAre("[Excel]Load [Probe]-stopped at row " + stoppedAt + ": " +
                            std::to_string(KDataInfoManager::kMaxEmptyRowsInARow) +
                            " rows in a row have nothing in the table's columns"));

    // Six filled fields fail in every empty row: each line three times, then once with
    // the count of the rest, then the count line.
    const std::vector<std::string> lines = log.Lines(Engine::LogLevel::Info);
    const std::string keyLine = "[Exception]Load [Probe]-The row has no cell at column 0 (field Key)";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), Blue(keyLine)), 3);
    const std::size_t failedRows = KDataInfoManager::kMaxEmptyRowsInARow;
    EXPECT_THAT(lines, ::testing::Contains(Blue(keyLine + " (repeated " + std::to_string(failedRows - 3) +
                                                " more times)")));
    EXPECT_EQ(lines.size(), 6u * 3u + 6u + 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines.back(), Blue("[Excel]Load [Probe]-" + std::to_string(records.size()) + "Rows"));
}

TEST(KDataInfoManagerSheet, HeldBackLinesAreSaidEvenWhenTheConsumerStopsEarly) {
    Rows rows = {kHeader};
    for (int i = 1; i <= 10; ++i) rows.push_back({std::to_string(i)});
    const KWorkbook book = KWorkbook::FromBytes(Workbook("Probe", rows));
    Engine::LogCapture log;
    for (const auto& record : KDataInfoManager::LoadExcelSheet<ProbeRecord>(book, "Probe"))
        if (record->Key == 8) break;
    const std::vector<std::string> lines = log.AllLines();
    EXPECT_THAT(lines, ::testing::Contains(Blue(
                           "[Exception]Load [Probe]-The row has no cell at column 1 (field Name) (repeated 5 more times)")));
    for (const std::string& line : lines) EXPECT_THAT(line, ::testing::Not(HasSubstr("[Excel]Load")));
}

}  // namespace
}  // namespace TableTest
