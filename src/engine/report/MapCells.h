#pragma once
// The counts per cell of one facet's map. The cells of real maps (columns
// and rows from 0 up to kDenseSide) lie in pages of kPageSide by kPageSide
// cells, each made when a cell of it is first handed out, and are found by
// their column and row alone; any other cell lies in an open-addressed
// table. The run counts into it and the report keeps the same table, so
// ending a run moves it instead of building a map of nodes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace scrubwell {

struct MapCell {
    uint32_t Kept = 0;
    uint32_t Removed = 0;
    friend bool operator==(const MapCell&, const MapCell&) = default;
};

class MapCells {
public:
    // A counted cell as iteration gives it: 'Cell' is the table's own.
    struct Entry {
        uint64_t Key;
        const MapCell& Cell;
    };

    class Iterator {
    public:
        Iterator(const MapCells& cells, size_t page, size_t at) : cells_(&cells), page_(page), at_(at) { SkipEmpty(); }
        Entry operator*() const;
        Iterator& operator++() {
            ++at_;
            SkipEmpty();
            return *this;
        }
        friend bool operator==(const Iterator&, const Iterator&) = default;

    private:
        void SkipEmpty();
        const MapCells* cells_;
        size_t page_;  // into pages_; pages_.size(): the other cells' slots
        size_t at_;    // a cell of that page, or a slot
    };

    // The cell of 'key', added with no count when new. It stays invisible
    // (not found, not iterated) until something is counted in it.
    [[gnu::always_inline]] MapCell& operator[](uint64_t key) {
        if (MapCell* cell = StableCell(key)) return *cell;
        return OtherCell(key);
    }
    // The cell of 'key' when it lies in a page, where it stays for as long
    // as the table lives (also when other cells are added); else null.
    [[gnu::always_inline]] MapCell* StableCell(uint64_t key) {
        const uint64_t column = key >> 32, row = key & 0xFFFFFFFFu;
        if (column >= kDenseSide || row >= kDenseSide) return nullptr;
        const size_t pageNumber = PageNumberOf(column, row);
        if (pageNumbers_.empty() || pageNumbers_[pageNumber] == 0) [[unlikely]] AddPage(pageNumber);
        return &pages_[pageNumbers_[pageNumber] - 1].Cells[PlaceInPage(column, row)];
    }
    const MapCell* Find(uint64_t key) const;

    Iterator begin() const { return {*this, 0, 0}; }
    Iterator end() const { return {*this, pages_.size(), slots_.size()}; }
    bool empty() const { return begin() == end(); }
    size_t size() const;

    // The same cells with the same counts, wherever each lies in its table.
    friend bool operator==(const MapCells& left, const MapCells& right);

private:
    // Maps of up to 32768 by 32768 tiles; a page covers 256 by 256 tiles
    // in 8 KiB, and the page numbers of a facet take 64 KiB.
    static constexpr uint64_t kPageSide = 32;
    static constexpr uint64_t kDenseSide = 4096;
    static constexpr uint64_t kPagesPerSide = kDenseSide / kPageSide;
    struct Page {
        uint64_t FirstKey;  // its first column and row
        std::vector<MapCell> Cells;  // column by column
    };
    struct Slot {
        uint64_t Key;
        MapCell Cell;  // a slot whose cell has no count is empty
    };
    static bool Counted(const MapCell& cell) { return cell.Kept != 0 || cell.Removed != 0; }
    // Where the cell of a column and a row below kDenseSide lies: the number
    // of its page, and its place in the page.
    static size_t PageNumberOf(uint64_t column, uint64_t row) {
        return (column / kPageSide) * kPagesPerSide + row / kPageSide;
    }
    static size_t PlaceInPage(uint64_t column, uint64_t row) {
        return (column % kPageSide) * kPageSide + row % kPageSide;
    }
    // The column is the key's high half and the table is indexed by the low
    // bits: both halves are folded in before and after the product, or the
    // cells of one row of the map would crowd into a few slots.
    static size_t SlotOf(uint64_t key, size_t mask) {
        key ^= key >> 32;
        key *= 0xFF51AFD7ED558CCDull;
        return static_cast<size_t>(key ^ (key >> 32)) & mask;
    }
    [[gnu::noinline]] void AddPage(size_t pageNumber);
    [[gnu::noinline]] MapCell& OtherCell(uint64_t key);
    void Grow();

    std::vector<uint32_t> pageNumbers_;  // 1 + index into pages_, 0: none yet
    std::vector<Page> pages_;
    std::vector<Slot> slots_;
    // Slots handed out by OtherCell, counted or not: a bound, for growing.
    size_t used_ = 0;
};

}  // namespace scrubwell
