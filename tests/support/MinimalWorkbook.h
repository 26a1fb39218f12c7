// The parts of the smallest workbook the reader accepts, around hand-written sheet data:
// for tests of the reader and for its fuzz target, which both vary only what is inside.
#pragma once

#include "tests/support/InMemoryZip.h"

#include <string>

namespace TestSupport {

// One sheet, named "S", at a relative target; a shared-strings part at an absolute one
// when `sharedStrings` (the inside of <sst>) is not empty. `sheetData` is the inside
// of <sheetData>.
inline ZipEntries MinimalWorkbookParts(const std::string& sheetData, const std::string& sharedStrings = "") {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string package = "http://schemas.openxmlformats.org/package/2006/relationships";
    std::string workbookRels = "<Relationships xmlns=\"" + package + "\">"
                               "<Relationship Id=\"rId7\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/data.xml\"/>";
    if (!sharedStrings.empty())
        workbookRels += "<Relationship Id=\"rId8\" Type=\"" + rel + "/sharedStrings\" Target=\"/xl/strings.xml\"/>";
    workbookRels += "</Relationships>";
    ZipEntries entries = {
        {"_rels/.rels", "<Relationships xmlns=\"" + package + "\"><Relationship Id=\"rId1\" Type=\"" + rel +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                                "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", workbookRels},
        {"xl/worksheets/data.xml", "<worksheet xmlns=\"" + main + "\"><sheetData>" + sheetData + "</sheetData></worksheet>"},
    };
    if (!sharedStrings.empty())
        entries.emplace_back("xl/strings.xml", "<sst xmlns=\"" + main + "\">" + sharedStrings + "</sst>");
    return entries;
}

}  // namespace TestSupport
