// One sheet of an xlsx workbook, read whole: rows by number, cell texts by column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kvo {

class KWorksheet;

// A view of one row. Valid while the sheet it came from lives.
class KSheetRow {
public:
    // Cells up to and including the last non-empty one; 0 for an empty row.
    std::size_t Size() const;
    bool Empty() const { return _first == _last; }
    // Text of the cell at a 0-based column; empty for a missing cell or a column past Size().
    std::string_view Cell(std::size_t column) const;
    // Every cell up to Size(), missing ones as empty strings.
    std::vector<std::string> ToStrings() const;

private:
    friend class KWorksheet;
    KSheetRow(const KWorksheet* sheet, std::uint32_t first, std::uint32_t last)
        : _sheet(sheet), _first(first), _last(last) {}

    const KWorksheet* _sheet;
    std::uint32_t _first;
    std::uint32_t _last;
};

// Rows are numbered as in the sheet, from row 1 at index 0: rows the file leaves out
// (before the first row that has data, or between two) are empty rows, and the sheet
// ends with its last row that holds a non-empty cell.
class KWorksheet {
public:
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = KSheetRow;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = KSheetRow;

        Iterator() = default;
        KSheetRow operator*() const { return _sheet->Row(_index); }
        Iterator& operator++() { ++_index; return *this; }
        Iterator operator++(int) { Iterator old = *this; ++_index; return old; }
        bool operator==(const Iterator& other) const { return _index == other._index; }

    private:
        friend class KWorksheet;
        Iterator(const KWorksheet* sheet, std::size_t index) : _sheet(sheet), _index(index) {}
        const KWorksheet* _sheet = nullptr;
        std::size_t _index = 0;
    };

    const std::string& Name() const { return _name; }
    std::size_t RowCount() const { return _rowEnds.size(); }
    // A row past RowCount() is empty.
    KSheetRow Row(std::size_t index) const;
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, RowCount()); }

private:
    friend class KSheetRow;
    friend class KWorksheetBuilder;

    // Texts of shared-string cells stay in the workbook's pool (marked by this bit) rather
    // than being copied per cell, so a small sheet cannot repeat a long string into a huge one.
    static constexpr std::uint64_t kSharedBit = std::uint64_t{1} << 63;

    struct Slot {
        std::uint32_t column;
        std::uint32_t length;
        std::uint64_t offset;
    };

    std::string_view Text(const Slot& slot) const;

    std::string _name;
    std::string _text;
    std::shared_ptr<const std::string> _sharedText;
    // Only non-empty cells are kept, in column order within each row.
    std::vector<Slot> _cells;
    // End of each row's cells in _cells; a row begins where the one before it ends.
    std::vector<std::uint32_t> _rowEnds;
};

}  // namespace Kvo
