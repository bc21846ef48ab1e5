#include "MapCells.h"

namespace scrubwell {

const MapCell* MapCells::Find(uint64_t key) const {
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
    for (const auto& [key, cell] : left) {
        const MapCell* other = right.Find(key);
        if (other == nullptr || !(*other == cell)) return false;
    }
    return true;
}

void MapCells::Grow() {
    std::vector<Slot> old(slots_.empty() ? 256 : slots_.size() * 2, Slot{0, {}});
    old.swap(slots_);
    used_ = 0;
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (!Counted(slot.Cell)) continue;
        size_t at = SlotOf(slot.Key, mask);
        while (Counted(slots_[at].Cell)) at = (at + 1) & mask;
        slots_[at] = slot;
        ++used_;
    }
}

}  // namespace scrubwell
