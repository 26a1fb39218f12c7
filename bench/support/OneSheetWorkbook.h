// Writes a one-sheet workbook (sheet "Item" with shared strings) for the benchmarks that
// read big sheets; the file is for the peer reader, the bytes for the in-memory ones.
#pragma once

#include "tests/support/InMemoryZip.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace BenchSupport {

// sheetXml is a whole worksheet part, sharedStringsXml a whole <sst> part.
inline std::vector<std::uint8_t> WriteOneSheetWorkbook(const std::string& path, const std::string& sheetXml,
                                                       const std::string& sharedStringsXml) {
    // These two strings are identifiers that a reader compares, not locations it fetches. The
    // first is both the r: namespace in the workbook part and the prefix of each relationship
    // type; the second is the namespace of the .rels parts themselves.
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string package = "http://schemas.openxmlformats.org/package/2006/relationships";
    // A reader follows the parts as a chain: the root .rels names xl/workbook.xml, whose sheet
    // "Item" carries rId1, and the workbook's own .rels maps rId1 to the sheet and rId2 to the
    // shared strings. Targets are relative to the folder of the part that owns them, so
    // worksheets/sheet1.xml means xl/worksheets/sheet1.xml. Changing a part name means changing
    // its entry, its Override and its Target together.
    const TestSupport::ZipEntries parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
         "</Types>"},
        {"_rels/.rels", "<Relationships xmlns=\"" + package + "\"><Relationship Id=\"rId1\" Type=\"" + rel +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" + rel +
             "\"><sheets><sheet name=\"Item\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"" + package + "\"><Relationship Id=\"rId1\" Type=\"" + rel +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel +
             "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheetXml},
        {"xl/sharedStrings.xml", sharedStringsXml},
    };
    // The archive is built once in memory, so the file and the returned bytes have the same
    // content.
    std::vector<std::uint8_t> bytes = TestSupport::MakeZip(parts);
    // Binary mode stops newline translation from corrupting the archive, and trunc replaces a file
    // left by an earlier run.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends up here, because writing to a stream that is already in a failed
    // state leaves it failed.
    if (!out) throw std::runtime_error("cannot write " + path);
    return bytes;
}

}  // namespace BenchSupport
