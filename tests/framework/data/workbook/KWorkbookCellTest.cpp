// Cell texts for what real writers rarely produce together: number forms, phonetic runs,
// escapes, cells and rows without references, prefixed elements.
#include "framework/data/workbook/KWorkbook.h"

#include "WorkbookTestFiles.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows ReadRows(const std::string& sheetData, const std::string& sharedStrings = "") {
    Kvo::KWorkbook book = Kvo::KWorkbook::FromBytes(WorkbookTest::Book(sheetData, sharedStrings));
    Rows rows;
    for (Kvo::KSheetRow row : book.Sheet("S")) rows.push_back(row.ToStrings());
    return rows;
}

std::string NumberText(const std::string& stored) {
    Rows rows = ReadRows("<row r=\"1\"><c r=\"A1\"><v>" + stored + "</v></c></row>");
    return rows.empty() ? std::string("<no row>") : rows[0].at(0);
}

TEST(KWorkbookCell, NumbersAsADesignerReadsThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"1", "1"},
        {"-3", "-3"},
        {"12.5", "12.5"},
        {"0.1", "0.1"},
        {"0.30000000000000004", "0.30000000000000004"},
        {"45000.25", "45000.25"},
        {"3.0", "3"},
        {"-0", "0"},
        {"2.5E-3", "0.0025"},
        {"0.00001", "0.00001"},
        {"0.000001", "1E-06"},
        {"1.5E-07", "1.5E-07"},
        {"123456789012345", "123456789012345"},
        {"999999999999999", "999999999999999"},
        {"1000000000000000", "1E+15"},
        {"1234567890123456", "1.234567890123456E+15"},
        {"1E+20", "1E+20"},
        {"1E+020", "1E+20"},
        {"100000000000000000000", "1E+20"},
        {"-1.25E+300", "-1.25E+300"},
        {"123456.789", "123456.789"},
    };
    for (const auto& [stored, text] : cases) EXPECT_EQ(NumberText(stored), text) << "stored " << stored;
}

TEST(KWorkbookCell, TypedValues) {
    Rows rows = ReadRows(
        "<row r=\"1\">"
        "<c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"b\"><v>0</v></c>"
        "<c r=\"C1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
        "<c r=\"D1\" t=\"str\"><f>A1&amp;\" \"</f><v> x </v></c>"
        "<c r=\"E1\"><f>2+2</f><v>4</v></c>"
        "<c r=\"F1\"><f>NOW()</f></c>"
        "<c r=\"G1\" t=\"d\"><v>2024-03-01T00:00:00</v></c>"
        "<c r=\"H1\" t=\"n\"><v>7</v></c>"
        "</row>");
    EXPECT_EQ(rows, (Rows{{"TRUE", "FALSE", "#DIV/0!", " x ", "4", "", "2024-03-01T00:00:00", "7"}}));
}

TEST(KWorkbookCell, StringsJoinRunsAndSkipPhonetics) {
    const std::string shared =
        "<si><t>plain</t></si>"
        "<si><r><rPr><b/></rPr><t xml:space=\"preserve\">굵게 </t></r><r><t>보통</t></r>"
        "<rPh sb=\"0\" eb=\"2\"><t>ふりがな</t></rPh><phoneticPr fontId=\"1\"/></si>"
        "<si><t xml:space=\"preserve\">   </t></si>"
        "<si><t>a_x000D_b_x005F_x0041_ _xZZZZ_</t></si>"
        "<si><t/></si>"
        "<si><t>줄\n바꿈 &amp; &lt;태그&gt;</t></si>";
    Rows rows = ReadRows(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
        "<c r=\"D1\" t=\"s\"><v>3</v></c><c r=\"E1\" t=\"s\"><v>4</v></c><c r=\"F1\" t=\"s\"><v>5</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><r><t>漢</t></r><rPh sb=\"0\" eb=\"1\"><t>かん</t></rPh>"
        "<r><t>字</t></r></is></c><c r=\"B2\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> 앞뒤 </t></is></c></row>",
        shared);
    EXPECT_EQ(rows, (Rows{{"plain", "굵게 보통", "   ", "a\rb_x0041_ _xZZZZ_", "", "줄\n바꿈 & <태그>"},
                          {"漢字", " 앞뒤 "}}));
}

TEST(KWorkbookCell, PositionsFromReferencesAndFromOrder) {
    // Rows before the first and between rows are empty; cells and rows without a reference
    // follow the one before; rows with nothing in them at the end are not part of the table.
    Rows rows = ReadRows(
        "<row r=\"3\"><c r=\"B3\"><v>1</v></c><c><v>2</v></c><c r=\"E3\"><v>3</v></c><c><v>4</v></c></row>"
        "<row><c><v>5</v></c></row>"
        "<row r=\"6\"><c r=\"AA6\"><v>6</v></c></row>"
        "<row r=\"7\"><c r=\"A7\" s=\"3\"/><c r=\"B7\" t=\"inlineStr\"><is><t></t></is></c></row>"
        "<row r=\"9\" ht=\"20\" customHeight=\"1\"/>");
    std::vector<std::string> wide(27);
    wide[26] = "6";
    EXPECT_EQ(rows, (Rows{{}, {}, {"", "1", "2", "", "3", "4"}, {"5"}, {}, wide}));
}

TEST(KWorkbookCell, LastColumnAndRowOfTheFormat) {
    Kvo::KWorkbook book = Kvo::KWorkbook::FromBytes(
        WorkbookTest::Book("<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>"));
    const Kvo::KWorksheet& sheet = book.Sheet("S");
    ASSERT_EQ(sheet.RowCount(), 1048576u);
    EXPECT_EQ(sheet.Row(1048575).Size(), 16384u);
    EXPECT_EQ(sheet.Row(1048575).Cell(16383), "1");
    EXPECT_TRUE(sheet.Row(0).Empty());
}

TEST(KWorkbookCell, PrefixedElementsAndRelationshipsInOtherFolders) {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string package = "http://schemas.openxmlformats.org/package/2006/relationships";
    WorkbookTest::Entries parts = {
        {"_rels/.rels", "<Relationships xmlns=\"" + package + "\"><Relationship Id=\"a\" Type=\"" + rel +
                            "/officeDocument\" Target=\"/book/main.xml\"/></Relationships>"},
        {"book/main.xml", "<x:workbook xmlns:x=\"" + main + "\" xmlns:rel=\"" + rel +
                              "\"><x:sheets><x:sheet name=\"Second\" rel:id=\"b\"/><x:sheet name=\"First\" rel:id=\"a\"/>"
                              "</x:sheets></x:workbook>"},
        {"book/_rels/main.xml.rels",
         "<Relationships xmlns=\"" + package + "\">"
         "<Relationship Id=\"a\" Type=\"" + rel + "/worksheet\" Target=\"../sheets/one.xml\"/>"
         "<Relationship Id=\"b\" Type=\"" + rel + "/worksheet\" Target=\"./two.xml\"/>"
         "<Relationship Id=\"c\" Type=\"" + rel + "/hyperlink\" Target=\"http://example.org/\" TargetMode=\"External\"/>"
         "<Relationship Id=\"d\" Type=\"" + rel + "/sharedStrings\" Target=\"strings.xml\"/></Relationships>"},
        {"book/strings.xml", "<x:sst xmlns:x=\"" + main + "\"><x:si><x:t>하나</x:t></x:si><x:si><x:t>둘</x:t></x:si></x:sst>"},
        {"sheets/one.xml", "<x:worksheet xmlns:x=\"" + main + "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"s\">"
                               "<x:v>0</x:v></x:c></x:row></x:sheetData></x:worksheet>"},
        {"book/two.xml", "<x:worksheet xmlns:x=\"" + main + "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"s\">"
                             "<x:v>1</x:v></x:c></x:row></x:sheetData></x:worksheet>"},
    };
    Kvo::KWorkbook book = Kvo::KWorkbook::FromBytes(WorkbookTest::MakeZip(parts));
    EXPECT_EQ(book.SheetNames(), (std::vector<std::string>{"Second", "First"}));
    EXPECT_EQ(book.Sheet("First").Row(0).Cell(0), "하나");
    EXPECT_EQ(book.Sheet("Second").Row(0).Cell(0), "둘");
    EXPECT_TRUE(book.HasSheet("First"));
    EXPECT_FALSE(book.HasSheet("first"));
}

}  // namespace
