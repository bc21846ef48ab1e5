#pragma once
// The counts per cell of one facet's map: an open-addressed table over a
// power of two of slots, at most half full. The run counts into it and the
// report keeps the same table, so ending a run moves it instead of building a
// map of nodes, one allocation per cell, that must be freed again.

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
    struct Slot {
        uint64_t Key;
        MapCell Cell;  // a slot whose cell has no count is empty
    };

    class Iterator {
    public:
        Iterator(const Slot* at, const Slot* end) : at_(at), end_(end) { SkipEmpty(); }
        const Slot& operator*() const { return *at_; }
        const Slot* operator->() const { return at_; }
        Iterator& operator++() {
            ++at_;
            SkipEmpty();
            return *this;
        }
        friend bool operator==(const Iterator&, const Iterator&) = default;

    private:
        void SkipEmpty() {
            while (at_ != end_ && !Counted(at_->Cell)) ++at_;
        }
        const Slot* at_;
        const Slot* end_;
    };

    // The cell of 'key', added with no count when new. It stays invisible
    // (not found, not iterated) until something is counted in it.
    [[gnu::always_inline]] MapCell& operator[](uint64_t key) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        const size_t mask = slots_.size() - 1;
        for (size_t at = SlotOf(key, mask);; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (!Counted(slot.Cell)) {
                slot.Key = key;
                ++used_;
                return slot.Cell;
            }
            if (slot.Key == key) return slot.Cell;
        }
    }
    const MapCell* Find(uint64_t key) const;
    // Asks the processor for the slot 'key' would be looked up in first.
    void Prefetch(uint64_t key) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[SlotOf(key, slots_.size() - 1)], 1);
    }

    Iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
    Iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }
    bool empty() const { return begin() == end(); }
    size_t size() const;

    // The same cells with the same counts, wherever each lies in its table.
    friend bool operator==(const MapCells& left, const MapCells& right);

private:
    static bool Counted(const MapCell& cell) { return cell.Kept != 0 || cell.Removed != 0; }
    // The column is the key's high half and the table is indexed by the low
    // bits: both halves are folded in before and after the product, or the
    // cells of one row of the map would crowd into a few slots.
    static size_t SlotOf(uint64_t key, size_t mask) {
        key ^= key >> 32;
        key *= 0xFF51AFD7ED558CCDull;
        return static_cast<size_t>(key ^ (key >> 32)) & mask;
    }
    [[gnu::noinline]] void Grow();

    std::vector<Slot> slots_;
    // Slots handed out by operator[], counted or not: a bound, for growing.
    size_t used_ = 0;
};

}  // namespace scrubwell
