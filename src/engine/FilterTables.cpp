/*
 * Keeps the rectangle and item filters in fixed tables and answers whether a position or an item
 * code is on them. The used part of a table ends at its first empty Name. Rectangles are scanned
 * in order, while codes go through a hash index that the first lookup after MutableItemList
 * rebuilds.
 */
#include "FilterTables.h"

namespace scrubwell {

void EmptyTable(RectangleTable& table) { table.fill(FilterRectangle{}); }
void EmptyTable(ItemTable& table) { table.fill(FilterItem{}); }

int32_t UsedSlots(const RectangleTable& table) {
    int32_t used = 0;
    while (used < kTableSlots && !table[static_cast<size_t>(used)].Name.empty()) ++used;
    return used;
}

int32_t UsedSlots(const ItemTable& table) {
    int32_t used = 0;
    while (used < kTableSlots && !table[static_cast<size_t>(used)].Name.empty()) ++used;
    return used;
}

bool IsInRectangleTable(const RectangleTable& table, int32_t x, int32_t y) {
    for (const FilterRectangle& rectangle : table) {
        if (rectangle.Name.empty()) return false;
        // Both edges count and corners are not swapped: X1 = 10 with X2 = 5 matches no x.
        if (rectangle.X1 <= x && x <= rectangle.X2 && rectangle.Y1 <= y && y <= rectangle.Y2) return true;
    }
    return false;
}

FilterTables::FilterTables() = default;

ItemTable& FilterTables::MutableItemList() {
    // The next lookup clears this mark, so an edit made through the reference after that goes
    // unseen; take the reference anew for each round of edits.
    itemIndexStale_ = true;
    ++generation_;
    return itemList_;
}

bool FilterTables::IsInRectangleList(const WorldObject& object) const {
    return IsInRectangleTable(RectangleList, object.X, object.Y);
}

// The index holds exactly the codes a scan from slot 0 to the first empty
// Name would compare against, so its answers are the scan's.
void FilterTables::RebuildItemIndex() const {
    itemCodes_.clear();
    // A power of two lets the mask wrap the slot number. At least half the slots stay free, so a
    // probe ends at a 0; 100 table slots would give 256.
    size_t slotCount = 16;
    while (slotCount < 2 * static_cast<size_t>(kTableSlots)) slotCount *= 2;
    itemSlots_.assign(slotCount, 0);
    const size_t mask = slotCount - 1;
    for (const FilterItem& item : itemList_) {
        if (item.Name.empty()) break;
        size_t slot = TransparentHash{}(item.Code) & mask;
        bool known = false;
        for (; itemSlots_[slot] != 0; slot = (slot + 1) & mask) {
            if (itemCodes_[itemSlots_[slot] - 1] == item.Code) {
                known = true;
                break;
            }
        }
        if (known) continue;
        itemCodes_.push_back(item.Code);
        // Stores the position plus one, since 0 marks a free slot: the first code is kept as 1.
        itemSlots_[slot] = static_cast<uint32_t>(itemCodes_.size());
    }
    itemIndexStale_ = false;
}

bool FilterTables::IsInItemList(std::string_view code) const {
    if (itemIndexStale_) RebuildItemIndex();
    const size_t mask = itemSlots_.size() - 1;
    for (size_t slot = TransparentHash{}(code) & mask; itemSlots_[slot] != 0; slot = (slot + 1) & mask) {
        if (itemCodes_[itemSlots_[slot] - 1] == code) return true;
    }
    return false;
}

}  // namespace scrubwell
