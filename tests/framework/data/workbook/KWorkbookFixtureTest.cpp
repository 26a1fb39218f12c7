// Workbooks written by two independent writers (libxlsxwriter, LibreOffice) read back to the
// cell texts a designer typed. The fixtures are made by tools/xlsx-fixtures/make-fixtures.sh.
#include "framework/data/workbook/KWorkbook.h"

#include "WorkbookTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows AllRows(const Kvo::KWorksheet& sheet) {
    Rows rows;
    for (Kvo::KSheetRow row : sheet) rows.push_back(row.ToStrings());
    return rows;
}

std::string Fixture(const std::string& name) { return std::string(TAMARISK_FIXTURES) + "/xlsx/" + name; }

struct SheetCase {
    const char* file;
    const char* sheet;
    Rows rows;
};

const SheetCase kSheets[] = {
    {"xlsxwriter.xlsx", "Item",
     {{"Key", "Name", "Price", "Ratio", "Flag", "Formula"},
      {"1", "사과", "12.5", "0.1", "TRUE", "25"},
      {"2", "빨간 사과", "-3", "1E+20", "FALSE", "ab"},
      {},
      {"3", "  앞뒤 공백  ", "", "123456789012345", "", "1.5E-07"},
      {"", "", "", "끝", "45000.25", "사과"}}},
    {"xlsxwriter.xlsx", "목록", {{"하나"}, {}, {"", "", "셋"}}},
    {"xlsxwriter.xlsx", "Late", {{}, {}, {"", "셋째 줄"}}},
    {"xlsxwriter-inline.xlsx", "Inline", {{"가나다", " 앞 공백", "42"}, {"끝 공백 ", "", "x"}}},
    // LibreOffice stores a typed TRUE as the number 1; only a formula's result keeps t="b".
    {"libreoffice.xlsx", "Data",
     {{"이름", "값", "비고"},
      {"사과", "12.5", "굵게 보통"},
      {},
      {"  공백  ", "0.1", "#N/A"},
      {"1", "-3", "25"},
      {"1E+20", "", "", "빈칸 뒤"}}},
    {"libreoffice.xlsx", "둘째", {{"둘째 시트", "가나", "TRUE"}}},
};

TEST(KWorkbookFixture, SheetsReadBackAsTyped) {
    for (const SheetCase& c : kSheets) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.sheet);
        Kvo::KWorkbook book = Kvo::KWorkbook::FromFile(Fixture(c.file));
        EXPECT_EQ(AllRows(book.Sheet(c.sheet)), c.rows);
    }
}

TEST(KWorkbookFixture, SheetNamesInWorkbookOrder) {
    EXPECT_EQ(Kvo::KWorkbook::FromFile(Fixture("xlsxwriter.xlsx")).SheetNames(),
              (std::vector<std::string>{"Item", "목록", "Late"}));
    EXPECT_EQ(Kvo::KWorkbook::FromFile(Fixture("libreoffice.xlsx")).SheetNames(),
              (std::vector<std::string>{"Data", "둘째"}));
}

TEST(KWorkbookFixture, RowViewsAndRepeatedRequests) {
    Kvo::KWorkbook book = Kvo::KWorkbook::FromBytes(WorkbookTest::ReadFile(Fixture("libreoffice.xlsx")));
    const Kvo::KWorksheet& sheet = book.Sheet("Data");
    EXPECT_EQ(&sheet, &book.Sheet("Data"));
    EXPECT_EQ(sheet.Name(), "Data");
    ASSERT_EQ(sheet.RowCount(), 6u);

    Kvo::KSheetRow gap = sheet.Row(5);
    EXPECT_EQ(gap.Size(), 4u);
    EXPECT_EQ(gap.Cell(0), "1E+20");
    EXPECT_EQ(gap.Cell(1), "");
    EXPECT_EQ(gap.Cell(3), "빈칸 뒤");
    EXPECT_EQ(gap.Cell(4), "");
    EXPECT_EQ(gap.Cell(100000), "");

    EXPECT_TRUE(sheet.Row(2).Empty());
    EXPECT_EQ(sheet.Row(2).Size(), 0u);
    EXPECT_TRUE(sheet.Row(6).Empty());
    EXPECT_TRUE(sheet.Row(1u << 30).Empty());
}

}  // namespace
