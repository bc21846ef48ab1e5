#pragma once
// Slot work on the editor's tables. The editor keeps them packed (filled
// slots first, in their order) so that row r of a list box is slot r.

#include <cstdint>
#include <utility>

#include "FilterTables.h"

namespace scrubwell::gui {

// A slot is filled when its name (an item's display name) is not empty.
template <typename Record>
bool IsFilled(const Record& record) {
    return !record.Name.empty();
}

template <typename Table>
int32_t FilledSlotCount(const Table& table) {
    int32_t filled = 0;
    for (const auto& record : table) filled += IsFilled(record) ? 1 : 0;
    return filled;
}

// Moves the filled slots up, keeping their order; every later slot becomes
// wholly empty (an item with a code but no display name is dropped).
template <typename Table>
void PackTable(Table& table) {
    size_t next = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        if (!IsFilled(table[i])) continue;
        if (i != next) table[next] = std::move(table[i]);
        ++next;
    }
    for (size_t i = next; i < table.size(); ++i) table[i] = {};
}

// Removes slot 'index' of a packed table whose filled slots are 0 to
// filled-1: the later ones move up by one and slot filled-1 is emptied. A
// fresh table collects the records to keep, so no slot past filled-1 is
// read or written, also in a full table.
template <typename Table>
void RemoveSlotAt(Table& table, int32_t index, int32_t filled) {
    Table kept{};
    size_t k = 0;
    for (int32_t i = 0; i < filled; ++i) {
        if (i == index) continue;
        kept[k++] = table[static_cast<size_t>(i)];
    }
    for (int32_t i = 0; i < filled; ++i) table[static_cast<size_t>(i)] = kept[static_cast<size_t>(i)];
}

// Empties 'to', then copies every filled slot of 'from' into the slot of the
// same number; empty slots stay empty.
template <typename Table>
void CopyFilledSlots(const Table& from, Table& to) {
    for (size_t i = 0; i < to.size(); ++i) to[i] = IsFilled(from[i]) ? from[i] : typename Table::value_type{};
}

}  // namespace scrubwell::gui
