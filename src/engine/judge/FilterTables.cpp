/*
 * Empties and measures the filter tables, and tests points against the listed rectangles and codes
 * against the listed items. Rectangles are scanned directly; item codes go through a hash index,
 * rebuilt at the first lookup after the item table was handed out for writing. Entries behind a
 * gap are neither counted nor matched.
 */
#include "FilterTables.h"

namespace scrubwell {

void EmptyTable(RectangleTable& table) { table.fill(FilterRectangle{}); }
void EmptyTable(ItemTable& table) { table.fill(FilterItem{}); }
void EmptyTable(PropertyTable& table) { table.fill(FilterProperty{}); }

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
        if (RectangleHolds({rectangle.X1, rectangle.Y1, rectangle.X2, rectangle.Y2}, x, y)) return true;
    }
    return false;
}

int32_t UsedSlots(const PropertyTable& table) {
    int32_t used = 0;
    while (used < kTableSlots && !table[static_cast<size_t>(used)].Name.empty()) ++used;
    return used;
}

FilterTables::FilterTables() = default;

ItemTable& FilterTables::MutableItemList() {
    // Marked when the reference is handed out, not when it is written through: an edit made after
    // a later lookup needs a fresh call.
    itemIndexStale_ = true;
    ++generation_;
    return itemList_;
}

bool FilterTables::IsInRectangleList(const WorldObject& object) const {
    return IsInRectangleTable(rectangleList_, object.X, object.Y);
}

// The index holds exactly the codes a scan from slot 0 to the first empty
// Name would compare against, so its answers are the scan's.
void ItemCodeSet::Take(const ItemTable& table) {
    codes_.clear();
    // Doubling from 16 stops at 1024, the first power of two not below 1002, so even 501 distinct
    // codes leave empty slots to end a probe.
    size_t slotCount = 16;
    while (slotCount < 2 * static_cast<size_t>(kTableSlots)) slotCount *= 2;
    slots_.assign(slotCount, 0);
    const size_t mask = slotCount - 1;
    for (const FilterItem& item : table) {
        if (item.Name.empty()) break;
        if (Contains(item.Code)) continue;
        size_t slot = Hash(item.Code) & mask;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        codes_.push_back(item.Code);
        // Read after the push, so the first code stores 1 and never the 0 of an empty slot.
        slots_[slot] = static_cast<uint32_t>(codes_.size());
    }
}

void FilterTables::RebuildItemIndex() const {
    itemIndex_.Take(itemList_);
    itemIndexStale_ = false;
}

bool FilterTables::IsInItemList(std::string_view code) const {
    if (itemIndexStale_) RebuildItemIndex();
    return itemIndex_.Contains(code);
}

}  // namespace scrubwell
