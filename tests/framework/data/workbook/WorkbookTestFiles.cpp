// In-memory xlsx archives for the workbook reader's tests.
#include "WorkbookTestFiles.h"

#include "tests/support/InMemoryZip.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace WorkbookTest {

// Turns workbook parts into archive bytes and then damages them where a test needs it. Book chains
// BookParts and MakeZip, and SetDeclaredSize edits the finished bytes in place through Read16 and
// Write32, which handle zip's little-endian fields.
std::vector<std::uint8_t> MakeZip(const Entries& entries) { return TestSupport::MakeZip(entries); }

std::vector<std::uint8_t> Book(const std::string& sheetData, const std::string& sharedStrings) {
    return MakeZip(BookParts(sheetData, sharedStrings));
}

static std::uint16_t Read16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

static void Write32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

void SetDeclaredSize(std::vector<std::uint8_t>& zip, const std::string& entry, std::uint32_t size) {
    int patched = 0;
    // Scans every offset instead of following the directory. The 46 bytes are the fixed part of a
    // central header, the longer of the two kinds, so the fixed fields read below stay in bounds.
    for (std::size_t at = 0; at + 46 <= zip.size(); ++at) {
        if (zip[at] != 'P' || zip[at + 1] != 'K') continue;
        if (zip[at + 2] == 3 && zip[at + 3] == 4) {  // local header
            // In a local header the size is at 22, the name length at 26 and the name at 30; in a
            // central one they are at 24, 28 and 46.
            std::size_t nameLength = Read16(zip, at + 26);
            if (nameLength == entry.size() && at + 30 + nameLength <= zip.size() &&
                std::memcmp(zip.data() + at + 30, entry.data(), entry.size()) == 0) {
                Write32(zip, at + 22, size);
                ++patched;
            }
        } else if (zip[at + 2] == 1 && zip[at + 3] == 2) {  // central directory header
            std::size_t nameLength = Read16(zip, at + 28);
            if (nameLength == entry.size() && at + 46 + nameLength <= zip.size() &&
                std::memcmp(zip.data() + at + 46, entry.data(), entry.size()) == 0) {
                Write32(zip, at + 24, size);
                ++patched;
            }
        }
    }
    // One local and one central header make two. A missing entry, or a name that occurs twice,
    // stops the test here.
    if (patched != 2) throw std::runtime_error("entry " + entry + " not found in both headers");
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    // Binary mode keeps the bytes from being altered by newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace WorkbookTest
