// Row views and cell lookup of a read sheet.
#include "framework/data/KWorksheet.h"

#include <algorithm>

namespace Kvo {

std::size_t KSheetRow::Size() const {
    if (_first == _last) return 0;
    return std::size_t{_sheet->_cells[_last - 1].column} + 1;
}

std::string_view KSheetRow::Cell(std::size_t column) const {
    const KWorksheet::Slot* first = _sheet->_cells.data() + _first;
    const KWorksheet::Slot* last = _sheet->_cells.data() + _last;
    std::size_t count = _last - _first;
    // Dense rows (the usual case) find their cell at its own position.
    if (column < count && first[column].column == column) return _sheet->Text(first[column]);
    const KWorksheet::Slot* found = std::lower_bound(
        first, last, column, [](const KWorksheet::Slot& slot, std::size_t c) { return slot.column < c; });
    if (found == last || found->column != column) return {};
    return _sheet->Text(*found);
}

std::vector<std::string> KSheetRow::ToStrings() const {
    std::vector<std::string> cells(Size());
    for (std::uint32_t i = _first; i < _last; ++i) {
        const KWorksheet::Slot& slot = _sheet->_cells[i];
        cells[slot.column] = std::string(_sheet->Text(slot));
    }
    return cells;
}

KSheetRow KWorksheet::Row(std::size_t index) const {
    if (index >= _rowEnds.size()) {
        auto end = static_cast<std::uint32_t>(_cells.size());
        return KSheetRow(this, end, end);
    }
    std::uint32_t first = index == 0 ? 0 : _rowEnds[index - 1];
    return KSheetRow(this, first, _rowEnds[index]);
}

std::string_view KWorksheet::Text(const Slot& slot) const {
    if (slot.offset & kSharedBit) return {_sharedText->data() + (slot.offset & ~kSharedBit), slot.length};
    return {_text.data() + slot.offset, slot.length};
}

}  // namespace Kvo
