// Reads xlsx workbooks (the designers' tables): sheet names, and sheets as rows of cell texts.
#pragma once

#include "framework/data/workbook/KWorksheet.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Kvo {

// Anything wrong with a workbook: what() names the part ("xl/worksheets/sheet1.xml")
// when one is to blame, then what is wrong and where.
class WorkbookError : public std::runtime_error {
public:
    WorkbookError(std::string part, const std::string& message);
    // The zip entry at fault; empty when the archive as a whole is.
    const std::string& Part() const { return _part; }

private:
    std::string _part;
};

// Bounds for untrusted files. Sizes count uncompressed bytes: the sizes that the archive
// declares, summed over all entries, and the bytes actually inflated while reading (an entry
// that inflates past its declared size is refused). FromFile also refuses a larger file.
// Parts are read as streams, so what a read holds is bounded by the counts below (a cell
// kept costs 16 bytes and its text, a shared string 4 bytes and its text), not by the file.
struct WorkbookLimits {
    std::uint64_t maxTotalBytes = std::uint64_t{256} << 20;
    std::uint64_t maxEntries = 10000;
    // Cell elements in one sheet, empty ones included: a sheet of millions of tiny or empty
    // cells stops with one error rather than being walked to its end.
    std::uint64_t maxCells = 2'000'000;
    // Items of the shared-strings part.
    std::uint64_t maxSharedStrings = 1'000'000;
    // Text of one row, its shared strings counted at their full length (what ToStrings
    // copies); also bounds any one string.
    std::uint64_t maxRowBytes = std::uint64_t{4} << 20;
    // The XML parser's own memory for one part; it holds only the token it is in (one tag
    // with its attributes, one comment or CDATA section), so only a hostile part comes near
    // this.
    std::uint64_t maxParserBytes = std::uint64_t{8} << 20;
};

// A workbook keeps its archive open and reads its structure and shared strings when it is
// opened; each sheet is opened on first request, once (later requests return the same
// sheet), and parsed as its rows are asked for (see KWorksheet). Not safe to share between
// threads, nor its sheets.
//
// Cell texts: strings as stored (rich-text runs joined, phonetic runs left out, leading and
// trailing spaces kept); booleans "TRUE" and "FALSE"; errors as their text ("#N/A");
// formulas as their cached value; numbers as decimal text: integers below 1E15 in magnitude
// as plain digits ("-3", "45000"), other numbers in the shortest form that reads back to the
// same double, in fixed notation from 1E-5 up to 1E15 ("12.5", "0.1") and as "1E+20" or
// "1.5E-07" outside it. Dates are numbers (serial days).
class KWorkbook {
public:
    static KWorkbook FromBytes(std::vector<std::uint8_t> bytes, const WorkbookLimits& limits = {});
    static KWorkbook FromFile(const std::filesystem::path& path, const WorkbookLimits& limits = {});

    KWorkbook(KWorkbook&&) noexcept;
    KWorkbook& operator=(KWorkbook&&) noexcept;
    ~KWorkbook();

    // In workbook order.
    const std::vector<std::string>& SheetNames() const;
    bool HasSheet(std::string_view name) const;
    // The sheet with exactly this name; WorkbookError when there is none, or its part is
    // missing or does not begin as a worksheet. Faults further into the part come from the
    // sheet's row calls. The reference stays valid for the workbook's lifetime.
    const KWorksheet& Sheet(std::string_view name) const;

    // What the shared strings hold.
    ReadFootprint SharedStringsFootprint() const;

private:
    struct Impl;
    explicit KWorkbook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace Kvo
