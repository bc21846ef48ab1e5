/*
 * Looks up, walks and grows the counts of a map's cells, held in dense pages and, for keys outside
 * them, in a hash table. A cell whose two counts are zero passes for absent, so lookups and
 * iteration skip it. Iteration takes the pages first and then the slots; adding a cell meanwhile
 * can invalidate its position.
 */
#include "MapCells.h"

#include <array>

namespace scrubwell {

MapCells::Entry MapCells::Iterator::operator*() const {
    if (page_ == cells_->pages_.size()) {
        const Slot& slot = cells_->slots_[at_];
        return {slot.Key, slot.Cell};
    }
    const Page& page = cells_->pages_[page_];
    // Cells lie column by column: place 70 is column 2, row 6 of the page.
    const uint64_t column = at_ / kPageSide, row = at_ % kPageSide;
    return {page.FirstKey + (column << 32) + row, page.Cells[at_]};
}

// Stops at a counted cell or at the very position end() gives. Each page passed resets at_ to 0,
// so the slots too are scanned from their start.
void MapCells::Iterator::SkipEmpty() {
    const std::vector<Page>& pages = cells_->pages_;
    for (; page_ < pages.size(); ++page_, at_ = 0) {
        const std::vector<MapCell>& cells = pages[page_].Cells;
        while (at_ < cells.size() && !Counted(cells[at_])) ++at_;
        if (at_ < cells.size()) return;
    }
    const std::vector<Slot>& slots = cells_->slots_;
    while (at_ < slots.size() && !Counted(slots[at_].Cell)) ++at_;
}

const MapCell* MapCells::Find(uint64_t key) const {
    const uint64_t column = key >> 32, row = key & 0xFFFFFFFFu;
    if (column < kDenseSide && row < kDenseSide) {
        const size_t pageNumber = PageNumberOf(column, row);
        if (pageNumbers_.empty() || pageNumbers_[pageNumber] == 0) return nullptr;
        const MapCell& cell = pages_[pageNumbers_[pageNumber] - 1].Cells[PlaceInPage(column, row)];
        return Counted(cell) ? &cell : nullptr;
    }
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t at = SlotOf(key, mask);; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (!Counted(slot.Cell)) return nullptr;
        if (slot.Key == key) return &slot.Cell;
    }
}

size_t MapCells::size() const {
    size_t cells = 0;
    for (auto it = begin(); it != end(); ++it) ++cells;
    return cells;
}

bool operator==(const MapCells& left, const MapCells& right) {
    if (left.size() != right.size()) return false;
    // Equal sizes and unique keys make one direction enough.
    for (const auto& [key, cell] : left) {
        const MapCell* other = right.Find(key);
        if (other == nullptr || !(*other == cell)) return false;
    }
    return true;
}

void MapCells::AddPage(size_t pageNumber) {
    if (pageNumbers_.empty()) pageNumbers_.assign(kPagesPerSide * kPagesPerSide, 0);
    // Page 130 is in page column 1 and page row 2, so it starts at column 32, row 64.
    const uint64_t firstColumn = pageNumber / kPagesPerSide * kPageSide;
    const uint64_t firstRow = pageNumber % kPagesPerSide * kPageSide;
    // Copied from empty cells: MapCell is trivially copied, so the page
    // is made by one block copy instead of a constructor per cell.
    static const std::array<MapCell, kPageSide * kPageSide> kEmptyPage{};
    // Growing pages_ moves the vectors but not their cells, so pointers from StableCell hold.
    pages_.push_back({(firstColumn << 32) | firstRow, std::vector<MapCell>(kEmptyPage.begin(), kEmptyPage.end())});
    pageNumbers_[pageNumber] = static_cast<uint32_t>(pages_.size());
}

MapCell& MapCells::OtherCell(uint64_t key) {
    // Keeps at least half the slots free, so probing ends: 256 slots grow at the 129th handed out.
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t at = SlotOf(key, mask);; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        // A slot is taken only once its cell has a count, so the caller must count before asking
        // for another new key, which could get the same slot.
        if (!Counted(slot.Cell)) {
            slot.Key = key;
            ++used_;
            return slot.Cell;
        }
        if (slot.Key == key) return slot.Cell;
    }
}

void MapCells::Grow() {
    std::vector<Slot> old(slots_.empty() ? 256 : slots_.size() * 2, Slot{0, {}});
    old.swap(slots_);
    used_ = 0;
    const size_t mask = slots_.size() - 1;
    // A slot's place depends on the mask, so each counted one is placed anew; the others are
    // dropped, which makes used_ exact again.
    for (const Slot& slot : old) {
        if (!Counted(slot.Cell)) continue;
        size_t at = SlotOf(slot.Key, mask);
        while (Counted(slots_[at].Cell)) at = (at + 1) & mask;
        slots_[at] = slot;
        ++used_;
    }
}

}  // namespace scrubwell
