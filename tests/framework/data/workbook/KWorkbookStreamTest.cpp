// Sheets and shared strings are read as streams: what the reader holds follows the rows and
// strings it keeps, not the nodes of the file, and the counts it keeps are capped.
#include "framework/data/KWorkbook.h"

#include "WorkbookTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// `rows` rows of `columns` cells, each `cell` (a whole <c> element without a reference).
std::string Rows(int rows, int columns, const std::string& cell) {
    std::string data;
    for (int r = 0; r < rows; ++r) {
        data += "<row>";
        for (int c = 0; c < columns; ++c) data += cell;
        data += "</row>";
    }
    return data;
}

std::string Repeat(const std::string& item, int count) {
    std::string out;
    out.reserve(item.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out += item;
    return out;
}

std::string ErrorOf(const std::vector<std::uint8_t>& bytes, const Kvo::WorkbookLimits& limits) {
    try {
        Kvo::KWorkbook book = Kvo::KWorkbook::FromBytes(bytes, limits);
        book.Sheet("S").RowCount();
    } catch (const Kvo::WorkbookError& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(KWorkbookStream, CapsStopAHostilePartWithOneError) {
    const std::string sheet = "xl/worksheets/data.xml: sheet \"S\", ";
    const std::string longString(300, 'x');
    struct Case {
        const char* what;
        std::string sheetData;
        std::string sharedStrings;
        Kvo::WorkbookLimits limits;
        std::string message;
    };
    const Case cases[] = {
        {"tiny cells", Rows(1000, 10, "<c><v>1</v></c>"), "", {.maxCells = 5000},
         sheet + "row 501, column 1: the sheet has more than 5000 cells; refusing to read further"},
        {"formatted empty cells", Rows(1000, 10, "<c s=\"1\"/>"), "", {.maxCells = 5000},
         sheet + "row 501, column 1: the sheet has more than 5000 cells; refusing to read further"},
        {"tiny shared strings", "", Repeat("<si><t>a</t></si>", 2000), {.maxSharedStrings = 1000},
         "xl/strings.xml: string 1001: more than 1000 shared strings; refusing to read further"},
        {"one long shared string", "", "<si><t>" + longString + "</t></si>", {.maxRowBytes = 200},
         "xl/strings.xml: string 1: longer than 200 bytes"},
        {"a row repeating a shared string", "<row>" + Repeat("<c t=\"s\"><v>0</v></c>", 4) + "</row>", "<si><t>" + longString + "</t></si>",
         {.maxRowBytes = 1000}, sheet + "row 1, column 4: the row's text passes the limit of 1000 bytes"},
        {"a long inline string", "<row r=\"2\"><c r=\"C2\" t=\"inlineStr\"><is><t>" + longString + "</t></is></c></row>",
         "", {.maxRowBytes = 200}, sheet + "cell C2: the row's text passes the limit of 200 bytes"},
        {"one huge attribute", "<row r=\"1\" x=\"" + std::string(1 << 20, 'a') + "\"/>", "", {.maxParserBytes = 256 * 1024},
         "xl/worksheets/data.xml: the XML parser would need more than 262144 bytes here (one tag or attribute is too long)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(WorkbookTest::Book(c.sheetData, c.sharedStrings), c.limits), c.message) << c.what;
}

TEST(KWorkbookStream, ParserMemoryDoesNotGrowWithThePart) {
    // The same tiny cells, 50 times as many: the parser holds one chunk either way, and what
    // is kept grows by the cells' slots and texts only.
    std::size_t peaks[2] = {};
    const int rows[2] = {200, 10000};
    for (int i = 0; i < 2; ++i) {
        Kvo::KWorkbook book = Kvo::KWorkbook::FromBytes(WorkbookTest::Book(Rows(rows[i], 10, "<c><v>7</v></c>")));
        const Kvo::KWorksheet& sheet = book.Sheet("S");
        ASSERT_EQ(sheet.RowCount(), static_cast<std::size_t>(rows[i]));
        EXPECT_EQ(sheet.Row(rows[i] - 1).Cell(9), "7");
        const Kvo::ReadFootprint footprint = sheet.Footprint();
        EXPECT_EQ(footprint.cells, static_cast<std::size_t>(rows[i]) * 10);
        EXPECT_EQ(footprint.items, static_cast<std::size_t>(rows[i]));
        EXPECT_LE(footprint.heldBytes, footprint.cells * 24 + footprint.items * 12 + kChunk);
        peaks[i] = footprint.parserPeakBytes;
    }
    EXPECT_GT(peaks[0], 0u);
    EXPECT_LE(peaks[1], peaks[0] + kChunk);
    EXPECT_LT(peaks[1], 4 * kChunk);
}

TEST(KWorkbookStream, SharedStringsAreOneArenaAndOffsets) {
    const int count = 100000;
    Kvo::KWorkbook book = Kvo::KWorkbook::FromBytes(
        WorkbookTest::Book("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>99999</v></c></row>", Repeat("<si><t>ab</t></si>", count)));
    const Kvo::ReadFootprint footprint = book.SharedStringsFootprint();
    EXPECT_EQ(footprint.items, static_cast<std::size_t>(count));
    // Two bytes of text and a four-byte offset each.
    EXPECT_LE(footprint.heldBytes, static_cast<std::size_t>(count) * 6 + 64);
    EXPECT_LT(footprint.parserPeakBytes, 4 * kChunk);
    EXPECT_EQ(book.Sheet("S").Row(0).Cell(0), "ab");
}

TEST(KWorkbookStream, AFarCellCostsOneRowNotTheDistance) {
    Kvo::KWorkbook book = Kvo::KWorkbook::FromBytes(WorkbookTest::Book(
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>"));
    const Kvo::KWorksheet& sheet = book.Sheet("S");
    ASSERT_EQ(sheet.RowCount(), 1048576u);
    const Kvo::ReadFootprint footprint = sheet.Footprint();
    EXPECT_EQ(footprint.items, 2u);
    EXPECT_EQ(footprint.cells, 2u);
    EXPECT_LT(footprint.heldBytes, 2 * kChunk);
    EXPECT_EQ(sheet.Row(0).Size(), 1u);
    EXPECT_TRUE(sheet.Row(524288).Empty());
    const Kvo::KSheetRow far = sheet.Row(1048575);
    EXPECT_EQ(far.Size(), 16384u);
    EXPECT_EQ(far.Cell(16383), "2");
    EXPECT_EQ(far.Cell(8000), "");
}

TEST(KWorkbookStream, RowsAreReadAsTheyAreAskedFor) {
    // Inline strings, so that the views point into the sheet's own text.
    const int rows = 20000;
    std::string data;
    for (int r = 1; r <= rows; ++r)
        data += "<row><c t=\"inlineStr\"><is><t>행 " + std::to_string(r) + "</t></is></c></row>";
    data += "<row><c><v>bad</v></c></row>";
    Kvo::KWorkbook book = Kvo::KWorkbook::FromBytes(WorkbookTest::Book(data));
    const Kvo::KWorksheet& sheet = book.Sheet("S");

    const std::string_view first = sheet.Row(0).Cell(0);
    EXPECT_EQ(first, "행 1");
    EXPECT_LT(sheet.Footprint().items, static_cast<std::size_t>(rows / 4)) << "one chunk, not the whole part";

    // The fault at the end is met by the call that reaches it, and again by the next; the
    // rows before it stay readable, and views taken earlier still hold their text.
    const std::string message = "xl/worksheets/data.xml: sheet \"S\", row 20001, column 1: bad number \"bad\"";
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            sheet.RowCount();
            ADD_FAILURE() << "no error";
        } catch (const Kvo::WorkbookError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    EXPECT_EQ(sheet.Footprint().items, static_cast<std::size_t>(rows));
    EXPECT_EQ(sheet.Row(rows - 1).Cell(0), "행 20000");
    EXPECT_EQ(first, "행 1");
    std::size_t visited = 0;
    try {
        for (Kvo::KSheetRow row : sheet) visited += row.Size();
    } catch (const Kvo::WorkbookError& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
    EXPECT_EQ(visited, static_cast<std::size_t>(rows));
}

}  // namespace
