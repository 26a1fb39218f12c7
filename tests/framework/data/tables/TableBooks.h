// Small xlsx workbooks made in memory for the table tests: sheets of rows of cell texts.
// A row shorter than the others leaves its last cells out of the file (missing cells,
// which the loader tells apart from empty ones). Header-only, so that the game's tests
// can use it too.
#pragma once

#include "tests/support/InMemoryZip.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TableTest {

using Rows = std::vector<std::vector<std::string>>;

struct SheetRows {
    std::string name;
    Rows rows;
};

inline std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

inline std::string ColumnName(std::size_t column) {
    std::string name;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) name.insert(name.begin(), char('A' + (n - 1) % 26));
    return name;
}

// A cell text that leaves the cell out of the sheet altogether: a gap in the row.
inline const std::string kGap = "\x01gap";

// Whole decimal numbers are stored as numbers, as a spreadsheet program stores them;
// everything else as inline strings. An empty text is an empty string cell, not a gap.
inline std::string SheetXml(const Rows& rows) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string number = std::to_string(r + 1);
        xml += "<row r=\"" + number + "\">";
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const std::string& text = rows[r][c];
            if (text == kGap) continue;
            const std::string ref = ColumnName(c) + number;
            bool whole = !text.empty() && text.size() < 10;
            for (std::size_t i = 0; i < text.size() && whole; ++i)
                whole = (text[i] >= '0' && text[i] <= '9') || (i == 0 && text[i] == '-' && text.size() > 1);
            if (whole)
                xml += "<c r=\"" + ref + "\"><v>" + text + "</v></c>";
            else
                xml += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + XmlEscaped(text) +
                       "</t></is></c>";
        }
        xml += "</row>";
    }
    return xml + "</sheetData></worksheet>";
}

inline std::vector<std::uint8_t> Workbook(const std::vector<SheetRows>& sheets) {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string package = "http://schemas.openxmlformats.org/package/2006/relationships";
    std::string book = "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\"><sheets>";
    std::string rels = "<Relationships xmlns=\"" + package + "\">";
    std::vector<std::pair<std::string, std::string>> entries = {
        {"_rels/.rels", "<Relationships xmlns=\"" + package + "\"><Relationship Id=\"rId1\" Type=\"" + rel +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
    };
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string id = std::to_string(i + 1);
        book += "<sheet name=\"" + XmlEscaped(sheets[i].name) + "\" sheetId=\"" + id + "\" r:id=\"rId" + id + "\"/>";
        rels += "<Relationship Id=\"rId" + id + "\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet" + id +
                ".xml\"/>";
        entries.emplace_back("xl/worksheets/sheet" + id + ".xml", SheetXml(sheets[i].rows));
    }
    entries.emplace_back("xl/workbook.xml", book + "</sheets></workbook>");
    entries.emplace_back("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
    return TestSupport::MakeZip(entries);
}

inline std::vector<std::uint8_t> Workbook(const std::string& sheetName, const Rows& rows) {
    return Workbook({SheetRows{sheetName, rows}});
}

}  // namespace TableTest
