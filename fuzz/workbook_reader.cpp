// libFuzzer target: the workbook reader on hostile input. An input that starts like a zip
// is read as a whole archive (damaged directories, sizes, entries); anything else is the
// sheet XML and, after NUL bytes, the shared strings, the workbook part and its
// relationships of an otherwise well-formed workbook, so that most of the fuzzer's time
// goes to the XML the reader interprets. Every input must
// read or fail with Kvo::WorkbookError; any other exception, a crash, a row that breaks its
// own invariants or reads differently ahead of time and in order, or a sheet holding more
// than its limits allow is a finding.
#include "framework/data/KWorkbook.h"
#include "tests/support/MinimalWorkbook.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> AsWorkbook(const std::uint8_t* data, std::size_t size) {
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') return {data, data + size};
    // NUL-separated parts: the sheet data, the shared strings, then (when present) the whole
    // workbook part and the whole workbook relationships part in place of the skeleton's.
    std::vector<std::string> parts;
    const char* text = reinterpret_cast<const char*>(data);
    for (std::size_t begin = 0;;) {
        const void* nul = std::memchr(text + begin, 0, size - begin);
        const std::size_t end = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;
        parts.emplace_back(text + begin, end - begin);
        if (!nul || parts.size() == 4) break;
        begin = end + 1;
    }
    parts.resize(4);
    TestSupport::ZipEntries entries = TestSupport::MinimalWorkbookParts(parts[0], parts[1]);
    for (auto& [name, content] : entries) {
        if (name == "xl/workbook.xml" && !parts[2].empty()) content = parts[2];
        if (name == "xl/_rels/workbook.xml.rels" && !parts[3].empty()) content = parts[3];
    }
    return TestSupport::MakeZip(entries, /*deflate=*/false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Kvo::WorkbookLimits limits;
    limits.maxTotalBytes = std::uint64_t{16} << 20;  // well inside the fuzzer's memory limit
    limits.maxCells = 100000;
    limits.maxRowBytes = std::uint64_t{1} << 20;
    limits.maxParserBytes = std::uint64_t{1} << 20;
    try {
        Kvo::KWorkbook book = Kvo::KWorkbook::FromBytes(AsWorkbook(data, size), limits);
        if (book.SharedStringsFootprint().parserPeakBytes > limits.maxParserBytes) __builtin_trap();
        for (const std::string& name : book.SheetNames()) {
            // A fault in one sheet leaves the others readable.
            try {
                const Kvo::KWorksheet& sheet = book.Sheet(name);
                // Rows are read as they are asked for: one far ahead first, then all in order.
                const std::size_t ahead = size % 64;
                const Kvo::KSheetRow early = sheet.Row(ahead);
                const std::string earlyText = early.Size() > 0 ? std::string(early.Cell(early.Size() - 1)) : "";
                std::size_t index = 0;
                for (Kvo::KSheetRow row : sheet) {
                    // A row ends with its last non-empty cell, and its strings are its cells.
                    if (!row.Cell(row.Size()).empty()) __builtin_trap();
                    if (row.Size() > 0 && row.Cell(row.Size() - 1).empty()) __builtin_trap();
                    if (row.ToStrings().size() != row.Size()) __builtin_trap();
                    if (index++ == ahead && row.Size() > 0 && row.Cell(row.Size() - 1) != earlyText) __builtin_trap();
                }
                if (index != sheet.RowCount()) __builtin_trap();
                const Kvo::ReadFootprint footprint = sheet.Footprint();
                if (footprint.cells > limits.maxCells || footprint.parserPeakBytes > limits.maxParserBytes) __builtin_trap();
            } catch (const Kvo::WorkbookError&) {
            }
        }
    } catch (const Kvo::WorkbookError&) {
    }
    return 0;
}
