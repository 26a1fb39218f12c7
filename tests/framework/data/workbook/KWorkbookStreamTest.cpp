// Sheets and shared strings are read as streams: what the reader holds follows the rows and
// strings it keeps, not the nodes of the file, and the counts it keeps are capped.
#include "framework/data/workbook/KWorkbook.h"

#include "WorkbookTestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The same text as UTF-16, little-endian after its byte order mark.
std::string Utf16(std::string_view utf8) {
    std::string out = "\xFF\xFE";
    auto put = [&](std::uint32_t unit) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        std::uint32_t code = length == 1 ? b : b & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<std::size_t>(length);
        if (code < 0x10000) {
            put(code);
        } else {
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return out;
}

struct Outcome {
    std::vector<std::vector<std::string>> rows;
    // Empty when the sheet reads; for malformed XML only the kind of fault, as the two
    // parsers count byte offsets in their own encodings.
    std::string error;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    out << (outcome.error.empty() ? "rows:" : outcome.error);
    for (const auto& row : outcome.rows) {
        out << " [";
        for (const auto& cell : row) out << '"' << cell << "\" ";
        out << ']';
    }
    return out;
}

Outcome ReadPart(const std::string& sheetPart) {
    WorkbookTest::Entries parts = WorkbookTest::BookParts("");
    parts[3].second = sheetPart;
    Outcome outcome;
    try {
        Kvo::KWorkbook book = Kvo::KWorkbook::FromBytes(WorkbookTest::MakeZip(parts));
        for (Kvo::KSheetRow row : book.Sheet("S")) outcome.rows.push_back(row.ToStrings());
    } catch (const Kvo::WorkbookError& e) {
        outcome.rows.clear();
        outcome.error = e.what();
        if (std::size_t at = outcome.error.find(" at byte"); at != std::string::npos) outcome.error.resize(at);
    }
    return outcome;
}

TEST(KWorkbookStream, TheScannerAndTheGeneralParserAgree) {
    // UTF-8 parts are read by the scanner, UTF-16 ones by the general parser: the same
    // document must give the same rows, or fail in both.
    const std::string head = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const std::string tail = "</sheetData></worksheet>";
    auto sheet = [&](const std::string& data) { return head + data + tail; };
    auto inlineCell = [](const std::string& text) {
        return "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>";
    };
    struct Case {
        std::string body;
        bool reads;
    };
    const Case cases[] = {
        {sheet("<!-- note --><?pi x?>" + inlineCell("a&amp;b&lt;&gt;&quot;&apos;&#65;&#x1F600;&#x20AC;")), true},
        {sheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v><![CDATA[<x> & ]]]></v></c></row>"), true},
        {sheet("<row r='1' ><c  r = \"A1\"\n\tt=\"b\" ><v>1</v></c ></row >"), true},
        {sheet(inlineCell("a\r\nb\rc\td")), true},
        {sheet("<row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v><extLst><x/></extLst></c><c r=\"C1\"/></row>"), true},
        {sheet("<x:row r=\"2\"><x:c r=\"B2\" t=\"inlineStr\"><x:is><x:r><x:t>한</x:t></x:r><x:r><x:t>글</x:t></x:r>"
               "</x:is></x:c></x:row>"), true},
        {sheet("<row r=\"1\" spans=\"&quot;1>2&quot;\"><c r=\"A1\"><v>3</v></c></row>"), true},
        {"\n<!-- before -->\n" + sheet("") + "\n<!-- after -->\n", true},
        {sheet("<row r=\"1\"></c>"), false},
        {sheet(inlineCell("&nbsp;")), false},
        {sheet(inlineCell("&#0;")), false},
        {sheet(inlineCell("&#xD800;")), false},
        {sheet(inlineCell("&#x110000;")), false},
        {sheet(inlineCell("&amp")), false},
        {sheet(inlineCell("a\x01b")), false},
        {sheet(inlineCell("a]]>b")), false},
        {sheet("<!-- a -- b -->"), false},
        {sheet("<row r=1/>"), false},
        {sheet("<row r=\"1\" r=\"2\"/>"), false},
        {sheet("<row r=\"1\"spans=\"1\"/>"), false},
        {sheet("<row r=\"<\"/>"), false},
        {sheet("<row r=\"1\"/ >"), false},
        {sheet("<1row/>"), false},
        {sheet("<![CDATA[x]]>"), true},
        {sheet("<!ELEMENT x ANY>"), false},
        {sheet("") + "junk", false},
        {sheet("") + "<worksheet/>", false},
        {"text" + sheet(""), false},
        {head + "<row r=\"1\">", false},
        {head + "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData", false},
        {sheet("<?xml version=\"1.0\"?>"), false},
        {sheet("<?pi=x?>"), false},
        {sheet("<?2pi x?>"), false},
        {"", false},
    };
    for (const Case& c : cases) {
        const Outcome scanned = ReadPart("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + c.body);
        const Outcome parsed = ReadPart(Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + c.body));
        EXPECT_EQ(scanned, parsed) << c.body;
        EXPECT_EQ(scanned.error.empty(), c.reads) << c.body << ": " << scanned;
    }
}

}  // namespace
