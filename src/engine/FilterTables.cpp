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
        if (rectangle.X1 <= x && x <= rectangle.X2 && rectangle.Y1 <= y && y <= rectangle.Y2) return true;
    }
    return false;
}

FilterTables::FilterTables() = default;

ItemTable& FilterTables::MutableItemList() {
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
    itemIndex_.clear();
    for (const FilterItem& item : itemList_) {
        if (item.Name.empty()) break;
        itemIndex_.insert(item.Code);
    }
    itemIndexStale_ = false;
}

bool FilterTables::IsInItemList(std::string_view code) const {
    if (itemIndexStale_) RebuildItemIndex();
    return itemIndex_.find(code) != itemIndex_.end();
}

}  // namespace scrubwell
