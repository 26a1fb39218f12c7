// Builds xlsx archives in memory for the workbook reader's tests: hand-written parts, and
// damaged archives that no real writer makes.
#pragma once

#include "tests/support/MinimalWorkbook.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace WorkbookTest {

using Entries = std::vector<std::pair<std::string, std::string>>;

std::vector<std::uint8_t> MakeZip(const Entries& entries);

// The parts of a one-sheet workbook (sheet "S"); sheetData is the inside of <sheetData>,
// sharedStrings the inside of <sst> (no shared-strings part when empty).
inline Entries BookParts(const std::string& sheetData, const std::string& sharedStrings = "") {
    return TestSupport::MinimalWorkbookParts(sheetData, sharedStrings);
}
std::vector<std::uint8_t> Book(const std::string& sheetData, const std::string& sharedStrings = "");

// Rewrites the uncompressed size that the archive declares for one entry, in its local and
// its central header, leaving the data as it is.
void SetDeclaredSize(std::vector<std::uint8_t>& zip, const std::string& entry, std::uint32_t size);

std::vector<std::uint8_t> ReadFile(const std::string& path);

}  // namespace WorkbookTest
