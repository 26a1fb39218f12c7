// One sheet of an xlsx workbook, read as its rows are asked for: rows by number, cell texts
// by column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kvo {

class KWorksheet;

// What a reader holds, for the tests and benchmarks that bound its memory: parts are read as
// streams, so these follow what was kept (rows with text, shared strings), not the file.
struct ReadFootprint {
    // Rows kept for a sheet (only rows with a non-empty cell are); strings for shared strings.
    std::size_t items = 0;
    // Cells kept (sheets only): those with text, and those without text in rows that have some.
    std::size_t cells = 0;
    // Capacity of everything kept.
    std::size_t heldBytes = 0;
    // The most the XML parser held at once while reading the part.
    std::size_t parserPeakBytes = 0;
};

// A view of one row. Valid while the sheet it came from lives; reading further rows does
// not move the texts it points to.
class KSheetRow {
public:
    // Cells up to and including the last non-empty one; 0 for an empty row.
    std::size_t Size() const;
    bool Empty() const { return _first == _last; }
    // Text of the cell at a 0-based column; empty for a missing cell or a column past Size().
    std::string_view Cell(std::size_t column) const;
    // Whether the file has a cell at that column (one without text counts; a gap does not).
    bool HasCell(std::size_t column) const;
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
//
// The sheet is parsed as far as the rows asked for: Row(i) and iteration read on until row
// i is complete, RowCount() reads to the end. A fault in the part (malformed XML, a bad
// cell, a limit passed) is thrown as WorkbookError by the call that reaches it, and again
// by every later call that needs rows past it. Empty rows and missing cells cost nothing:
// only cells with text are kept.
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
        // end() stands for "past the last row", found out by reading on as far as needed.
        bool operator==(const Iterator& other) const {
            if (_index == other._index) return true;
            if (other._index == kEnd) return !_sheet || _sheet->IsPastEnd(_index);
            if (_index == kEnd) return !other._sheet || other._sheet->IsPastEnd(other._index);
            return false;
        }

    private:
        friend class KWorksheet;
        static constexpr std::size_t kEnd = ~std::size_t{0};
        Iterator(const KWorksheet* sheet, std::size_t index) : _sheet(sheet), _index(index) {}
        const KWorksheet* _sheet = nullptr;
        std::size_t _index = 0;
    };

    KWorksheet();
    ~KWorksheet();
    KWorksheet(const KWorksheet&) = delete;
    KWorksheet& operator=(const KWorksheet&) = delete;

    const std::string& Name() const { return _name; }
    // Reads the rest of the sheet.
    std::size_t RowCount() const;
    // A row past RowCount() is empty.
    KSheetRow Row(std::size_t index) const;
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, Iterator::kEnd); }

    // What reading the sheet holds so far.
    ReadFootprint Footprint() const;

private:
    friend class KSheetRow;
    friend class KWorksheetBuilder;

    struct Slot {
        std::uint32_t column;
        std::uint32_t length;
        // Into the sheet's text blocks or the workbook's shared strings; neither moves.
        const char* text;
    };
    struct StoredRow {
        std::uint32_t index;
        // End of the row's cells in _cells; a row begins where the one before it ends.
        std::uint32_t cellEnd;
    };
    // Parses the next chunk of the part, adding the rows it completes; false at the end.
    class Source {
    public:
        virtual ~Source() = default;
        virtual bool Next() = 0;
        virtual std::size_t ParserPeakBytes() const = 0;
    };
    // The rows of the file, as far as it has been read.
    struct Store {
        std::vector<Slot> cells;
        std::vector<StoredRow> rows;
        // Texts of the cells that are not shared strings, in blocks that are never moved.
        std::vector<std::unique_ptr<char[]>> blocks;
        std::size_t blockBytes = 0;
        std::size_t blockUsed = 0;
        std::size_t textBytes = 0;
        // Rows below this index are complete.
        std::size_t completeBelow = 0;
        std::unique_ptr<Source> source;
        std::size_t parserPeakBytes = 0;
        // Where Row found the last row it was asked for.
        std::size_t lastFound = 0;
        std::exception_ptr failure;
        // Keeps the shared strings the slots point into alive.
        std::shared_ptr<const void> sharedStrings;
    };

    // Reads until rows below `index` are complete or the part ends.
    void ReadThrough(std::size_t index) const;
    bool IsPastEnd(std::size_t index) const;

    std::string _name;
    // Behind a pointer so that reading on from const calls stays honest about what changes.
    std::unique_ptr<Store> _store;
};

}  // namespace Kvo
