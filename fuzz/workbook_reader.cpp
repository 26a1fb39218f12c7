// libFuzzer target: the workbook reader on hostile input. An input that starts like a zip
// is read as a whole archive (damaged directories, sizes, entries); anything else is the
// sheet XML and, after NUL bytes, the shared strings, the workbook part and its
// relationships of an otherwise well-formed workbook, so that most of the fuzzer's time
// goes to the XML the reader interprets. Every input must
// read or fail with Kvo::WorkbookError; any other exception, a crash, a row that breaks its
// own invariants or reads differently ahead of time and in order, a sheet holding more than
// its limits allow, or the scanner and the general parser disagreeing on a sheet is a finding.
#include "framework/data/workbook/KWorkbook.h"
#include "tests/support/MinimalWorkbook.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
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

// The rows of sheet "S", or none when reading fails.
std::optional<std::vector<std::vector<std::string>>> ReadRows(const TestSupport::ZipEntries& entries,
                                                              const Kvo::WorkbookLimits& limits) {
    try {
        Kvo::KWorkbook book = Kvo::KWorkbook::FromBytes(TestSupport::MakeZip(entries, /*deflate=*/false), limits);
        std::vector<std::vector<std::string>> rows;
        for (Kvo::KSheetRow row : book.Sheet("S")) rows.push_back(row.ToStrings());
        return rows;
    } catch (const Kvo::WorkbookError&) {
        return std::nullopt;
    }
}

// UTF-16 (little-endian after its byte order mark) of valid UTF-8; none for invalid input.
std::optional<std::string> Utf16(std::string_view utf8) {
    std::string out = "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int length = b < 0x80 ? 1 : b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xF0 && b < 0xF5 ? 4 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) return std::nullopt;
        std::uint32_t code = length == 1 ? b : b & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return std::nullopt;
        i += static_cast<std::size_t>(length);
        auto put = [&](std::uint32_t unit) {
            out += static_cast<char>(unit & 0xFF);
            out += static_cast<char>(unit >> 8);
        };
        if (code < 0x10000) {
            put(code);
        } else {
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return out;
}

// The sheet part read as UTF-8 (by the reader's own scanner) and as UTF-16 (by the general
// parser): when both read it, they must give the same rows, and one may not read what the
// other refuses. (When both fail the faults may differ: the scanner checks a chunk's
// characters before its tags.)
void CompareParsers(const std::string& sheetData, const std::string& sharedStrings, const Kvo::WorkbookLimits& limits) {
    // Which non-ASCII characters may be in a name differs between XML editions; the scanner
    // takes them all. Documents with non-ASCII bytes inside markup are not compared.
    bool inMarkup = false;
    for (char c : sheetData) {
        if (c == '<') inMarkup = true;
        else if (c == '>') inMarkup = false;
        else if (inMarkup && static_cast<unsigned char>(c) >= 0x80) return;
    }
    TestSupport::ZipEntries entries = TestSupport::MinimalWorkbookParts(sheetData, sharedStrings);
    for (auto& [name, content] : entries) {
        if (name != "xl/worksheets/data.xml") continue;
        const auto rowsUtf8 = ReadRows(entries, limits);
        const std::optional<std::string> utf16 = Utf16(content);
        if (!utf16) return;
        content = *utf16;
        const auto rowsUtf16 = ReadRows(entries, limits);
        if (rowsUtf8.has_value() != rowsUtf16.has_value() || (rowsUtf8 && *rowsUtf8 != *rowsUtf16)) __builtin_trap();
        return;
    }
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
    if (size < 2 || data[0] != 'P' || data[1] != 'K') {
        const char* text = reinterpret_cast<const char*>(data);
        const void* nul = std::memchr(text, 0, size);
        const std::size_t sheetEnd = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;
        std::string strings;
        if (nul) {
            const char* rest = text + sheetEnd + 1;
            const void* next = std::memchr(rest, 0, size - sheetEnd - 1);
            strings.assign(rest, next ? static_cast<const char*>(next) : text + size);
        }
        CompareParsers(std::string(text, sheetEnd), strings, limits);
    }
    return 0;
}
