// Damaged and hostile archives fail with a WorkbookError that names the part and the fault,
// before any unbounded inflating or allocation.
#include "framework/data/workbook/KWorkbook.h"

#include "WorkbookTestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;

std::string Fixture(const std::string& name) { return std::string(TAMARISK_FIXTURES) + "/xlsx/" + name; }

struct Failure {
    std::string part;
    std::string message;
};

// Opens the workbook and reads its sheet "S"; the error it fails with.
Failure Fail(std::vector<std::uint8_t> bytes, const Kvo::WorkbookLimits& limits = {}, const std::string& sheet = "S") {
    try {
        Kvo::KWorkbook book = Kvo::KWorkbook::FromBytes(std::move(bytes), limits);
        // Rows are read as they are asked for: counting them reads the whole part.
        book.Sheet(sheet).RowCount();
    } catch (const Kvo::WorkbookError& e) {
        return {e.Part(), e.what()};
    }
    return {"", "<no error>"};
}

Failure FailSheet(const std::string& sheetData, const std::string& sharedStrings = "") {
    return Fail(WorkbookTest::Book(sheetData, sharedStrings));
}

TEST(KWorkbookHostile, NotAZipOrCutShort) {
    std::vector<std::uint8_t> fixture = WorkbookTest::ReadFile(Fixture("xlsxwriter.xlsx"));
    const std::vector<std::uint8_t> cases[] = {
        {},
        {'h', 'e', 'l', 'l', 'o'},
        std::vector<std::uint8_t>(4096, 'x'),
        std::vector<std::uint8_t>(fixture.begin(), fixture.begin() + static_cast<std::ptrdiff_t>(fixture.size() / 2)),
        std::vector<std::uint8_t>(fixture.begin(), fixture.end() - 10),
    };
    for (const auto& bytes : cases) {
        Failure failure = Fail(bytes);
        EXPECT_EQ(failure.part, "");
        EXPECT_THAT(failure.message, HasSubstr("not a zip archive")) << bytes.size() << " bytes";
    }
}

TEST(KWorkbookHostile, DeclaredSizeOverTheLimit) {
    std::vector<std::uint8_t> bomb = WorkbookTest::Book("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    WorkbookTest::SetDeclaredSize(bomb, "xl/worksheets/data.xml", 0xFFFFFF00u);
    Failure failure = Fail(bomb);
    EXPECT_EQ(failure.part, "xl/worksheets/data.xml");
    EXPECT_THAT(failure.message, HasSubstr("declares more than 268435456 uncompressed bytes"));

    // Honest sizes, but more in all than the caller allows.
    std::string big(20000, ' ');
    failure = Fail(WorkbookTest::Book("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + big), {.maxTotalBytes = 10000});
    EXPECT_THAT(failure.message, HasSubstr("declares more than 10000 uncompressed bytes"));
}

TEST(KWorkbookHostile, EntryInflatesPastItsDeclaredSize) {
    std::string padding(50000, ' ');
    std::vector<std::uint8_t> bytes = WorkbookTest::Book("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + padding);
    WorkbookTest::SetDeclaredSize(bytes, "xl/worksheets/data.xml", 100);
    Failure failure = Fail(bytes);
    EXPECT_EQ(failure.message, "xl/worksheets/data.xml: the entry inflates to more than its declared 100 bytes");
}

TEST(KWorkbookHostile, TooManyEntries) {
    WorkbookTest::Entries parts = WorkbookTest::BookParts("");
    for (int i = 0; i < 3; ++i) parts.emplace_back("xl/media/image" + std::to_string(i) + ".png", "x");
    Failure failure = Fail(WorkbookTest::MakeZip(parts), {.maxEntries = 6});
    EXPECT_EQ(failure.message, "the archive has 7 entries; at most 6 are accepted");
    EXPECT_EQ(Fail(WorkbookTest::MakeZip(parts), {.maxEntries = 7}).message, "<no error>");
}

TEST(KWorkbookHostile, DocumentTypeDeclarationsRefused) {
    const std::string laughs =
        "<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>";
    WorkbookTest::Entries parts = WorkbookTest::BookParts("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&b;</t></is></c></row>");
    parts[3].second = "<?xml version=\"1.0\"?>" + laughs + parts[3].second;
    Failure failure = Fail(WorkbookTest::MakeZip(parts));
    EXPECT_EQ(failure.message, "xl/worksheets/data.xml: document type declarations (DOCTYPE) are not accepted");

    parts = WorkbookTest::BookParts("");
    parts[1].second = "<!DOCTYPE workbook SYSTEM \"file:///etc/passwd\">" + parts[1].second;
    EXPECT_EQ(Fail(WorkbookTest::MakeZip(parts)).part, "xl/workbook.xml");
}

TEST(KWorkbookHostile, MissingAndBrokenParts) {
    WorkbookTest::Entries onlyRoot = {WorkbookTest::BookParts("")[0]};
    EXPECT_EQ(Fail(WorkbookTest::MakeZip(onlyRoot)).message,
              "xl/workbook.xml: missing from the archive (the workbook part)");

    WorkbookTest::Entries noSheet = WorkbookTest::BookParts("");
    noSheet.pop_back();
    EXPECT_EQ(Fail(WorkbookTest::MakeZip(noSheet)).message,
              "xl/worksheets/data.xml: missing from the archive (sheet \"S\")");

    WorkbookTest::Entries noRels = WorkbookTest::BookParts("");
    noRels.erase(noRels.begin() + 2);
    EXPECT_THAT(Fail(WorkbookTest::MakeZip(noRels)).message, HasSubstr("xl/_rels/workbook.xml.rels: missing"));

    WorkbookTest::Entries wrongId = WorkbookTest::BookParts("");
    wrongId[1].second.replace(wrongId[1].second.find("rId7"), 4, "rId9");
    EXPECT_EQ(Fail(WorkbookTest::MakeZip(wrongId)).message,
              "xl/workbook.xml: sheet \"S\" refers to relationship \"rId9\", which xl/_rels/workbook.xml.rels does not define");

    WorkbookTest::Entries cut = WorkbookTest::BookParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    cut[3].second.resize(cut[3].second.size() - 30);
    EXPECT_THAT(Fail(WorkbookTest::MakeZip(cut)).message, HasSubstr("xl/worksheets/data.xml: malformed XML at byte"));

    EXPECT_EQ(Fail(WorkbookTest::Book(""), {}, "Item").message,
              "xl/workbook.xml: no sheet named \"Item\" (the sheets are \"S\")");
}

TEST(KWorkbookHostile, BadCells) {
    const std::string prefix = "xl/worksheets/data.xml: sheet \"S\", ";
    const std::pair<std::string, std::string> cases[] = {
        {"<row r=\"1\"><c r=\"A0\"><v>1</v></c></row>", "row 1: bad cell reference \"A0\""},
        {"<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>", "row 1: bad cell reference \"1A\""},
        {"<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>", "row 1: bad cell reference \"XFE1\""},
        {"<row r=\"1\"><c r=\"AAAA1\"><v>1</v></c></row>", "row 1: bad cell reference \"AAAA1\""},
        {"<row r=\"1\"><c r=\"a1\"><v>1</v></c></row>", "row 1: bad cell reference \"a1\""},
        {"<row r=\"1\"><c r=\"A01\"><v>1</v></c></row>", "row 1: bad cell reference \"A01\""},
        {"<row r=\"1\"><c r=\"A2\"><v>1</v></c></row>", "row 1: cell A2 belongs to another row"},
        {"<row r=\"1\"><c r=\"C1\"><v>1</v></c><c r=\"B1\"><v>1</v></c></row>", "cell B1: comes after a cell to its right"},
        {"<row r=\"1\"><c r=\"C1\"><v>1</v></c><c r=\"C1\"><v>1</v></c></row>", "cell C1: comes after a cell to its right"},
        {"<row r=\"2\"/><row r=\"1\"/>", "row 1: comes after row 2"},
        {"<row r=\"0\"/>", "row after row 0: bad row number \"0\""},
        {"<row r=\"1048577\"/>", "row after row 0: bad row number \"1048577\""},
        {"<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>", "row 1: more cells than a row can have"},
        {"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>", "cell A1: shared string index 1 is out of range (1 strings)"},
        {"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>-1</v></c></row>", "cell A1: bad shared string index \"-1\""},
        {"<row r=\"1\"><c r=\"A1\"><v>abc</v></c></row>", "cell A1: bad number \"abc\""},
        {"<row r=\"1\"><c r=\"A1\"><v>inf</v></c></row>", "cell A1: bad number \"inf\""},
        {"<row r=\"1\"><c r=\"A1\"><v>1e400</v></c></row>", "cell A1: bad number \"1e400\""},
        {"<row r=\"1\"><c r=\"A1\"><v>1 </v></c></row>", "cell A1: bad number \"1 \""},
        {"<row r=\"1\"><c r=\"A1\" t=\"b\"><v>2</v></c></row>", "cell A1: bad boolean \"2\""},
        {"<row r=\"1\"><c t=\"x\"><v>2</v></c></row>", "row 1, column 1: unknown cell type \"x\""},
    };
    for (const auto& [sheetData, message] : cases)
        EXPECT_EQ(FailSheet(sheetData, "<si><t>only</t></si>").message, prefix + message) << sheetData;

    EXPECT_EQ(FailSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>").message,
              prefix + "cell A1: shared string index 0 is out of range (0 strings)");
}

}  // namespace
