// Row views and cell lookup of a sheet, and reading on through its part as rows are asked for.
#include "framework/data/workbook/KWorksheet.h"

#include <algorithm>

namespace Kvo {

std::size_t KSheetRow::Size() const {
    const auto& cells = _sheet->_store->cells;
    // Trailing cells without text do not count: a row ends at its last text.
    for (std::uint32_t i = _last; i > _first; --i)
        if (cells[i - 1].length > 0) return std::size_t{cells[i - 1].column} + 1;
    return 0;
}

bool KSheetRow::HasCell(std::size_t column) const {
    const KWorksheet::Slot* first = _sheet->_store->cells.data() + _first;
    const KWorksheet::Slot* last = _sheet->_store->cells.data() + _last;
    const KWorksheet::Slot* found = std::lower_bound(
        first, last, column, [](const KWorksheet::Slot& slot, std::size_t c) { return slot.column < c; });
    return found != last && found->column == column;
}

std::string_view KSheetRow::Cell(std::size_t column) const {
    const KWorksheet::Slot* first = _sheet->_store->cells.data() + _first;
    const KWorksheet::Slot* last = _sheet->_store->cells.data() + _last;
    std::size_t count = _last - _first;
    // Dense rows (the usual case) find their cell at its own position.
    if (column < count && first[column].column == column) return {first[column].text, first[column].length};
    const KWorksheet::Slot* found = std::lower_bound(
        first, last, column, [](const KWorksheet::Slot& slot, std::size_t c) { return slot.column < c; });
    if (found == last || found->column != column) return {};
    return {found->text, found->length};
}

std::vector<std::string> KSheetRow::ToStrings() const {
    std::vector<std::string> cells(Size());
    for (std::uint32_t i = _first; i < _last; ++i) {
        const KWorksheet::Slot& slot = _sheet->_store->cells[i];
        // Cells without text past the last text are not part of the row's size.
        if (slot.length > 0) cells[slot.column].assign(slot.text, slot.length);
    }
    return cells;
}

KWorksheet::KWorksheet() : _store(std::make_unique<Store>()) {}
KWorksheet::~KWorksheet() = default;

void KWorksheet::ReadThrough(std::size_t index) const {
    Store& store = *_store;
    while (store.completeBelow < index) {
        if (store.failure) std::rethrow_exception(store.failure);
        if (!store.source) return;
        try {
            if (store.source->Next()) continue;
            store.completeBelow = ~std::size_t{0};
        } catch (...) {
            store.failure = std::current_exception();
        }
        store.parserPeakBytes = store.source->ParserPeakBytes();
        store.source.reset();
    }
}

bool KWorksheet::IsPastEnd(std::size_t index) const {
    const Store& store = *_store;
    // Only rows with text are kept, so the end is known once one at or after `index` is, or
    // once the part is read to its end.
    while (store.rows.empty() || store.rows.back().index < index) {
        if (store.completeBelow == ~std::size_t{0}) return true;
        ReadThrough(store.completeBelow + 1);
    }
    return false;
}

std::size_t KWorksheet::RowCount() const {
    ReadThrough(~std::size_t{0});
    return _store->rows.empty() ? 0 : std::size_t{_store->rows.back().index} + 1;
}

KSheetRow KWorksheet::Row(std::size_t index) const {
    if (index < ~std::size_t{0}) ReadThrough(index + 1);
    const std::vector<StoredRow>& rows = _store->rows;
    // Rows are mostly asked for in order: try just after the last one found first.
    auto found = rows.begin() + static_cast<std::ptrdiff_t>(std::min(_store->lastFound, rows.size()));
    if (found != rows.end() && found->index < index) ++found;
    const bool fits = (found == rows.end() || found->index >= index) && (found == rows.begin() || std::prev(found)->index < index);
    if (!fits)
        found = std::lower_bound(rows.begin(), rows.end(), index,
                                 [](const StoredRow& row, std::size_t i) { return row.index < i; });
    _store->lastFound = static_cast<std::size_t>(found - rows.begin());
    if (found == rows.end() || found->index != index) {
        // An empty view at the start of the next kept row: valid, and it holds no cells.
        auto at = found == rows.begin() ? 0 : std::prev(found)->cellEnd;
        return KSheetRow(this, at, at);
    }
    std::uint32_t first = found == rows.begin() ? 0 : std::prev(found)->cellEnd;
    return KSheetRow(this, first, found->cellEnd);
}

ReadFootprint KWorksheet::Footprint() const {
    const Store& store = *_store;
    ReadFootprint footprint;
    footprint.items = store.rows.size();
    footprint.cells = store.cells.size();
    footprint.heldBytes = store.cells.capacity() * sizeof(Slot) + store.rows.capacity() * sizeof(StoredRow) +
                          store.blocks.capacity() * sizeof(store.blocks[0]) + store.textBytes;
    footprint.parserPeakBytes = store.source ? store.source->ParserPeakBytes() : store.parserPeakBytes;
    return footprint;
}

}  // namespace Kvo
