// Reads xlsx workbooks (the designers' tables): sheet names, and sheets as rows of cell texts.
#pragma once

#include "framework/data/KWorksheet.h"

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
struct WorkbookLimits {
    std::uint64_t maxTotalBytes = std::uint64_t{256} << 20;
    std::uint64_t maxEntries = 10000;
};

// A workbook keeps its archive open and reads each sheet on first request, once; later
// requests return the same sheet. Not safe to share between threads.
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
    // The sheet with exactly this name; WorkbookError when there is none or it is malformed.
    // The reference stays valid for the workbook's lifetime.
    const KWorksheet& Sheet(std::string_view name) const;

private:
    struct Impl;
    explicit KWorkbook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace Kvo
