#pragma once
// The counts behind a RunReport, on whichever thread counts them
// (ReportTally.h): each counting rule is written here only.
//
// The counts per code and per map cell are kept in flat tables while the
// run goes, at a cost of a probe or two per object, and handed to the
// report when it ends.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FilterTables.h"
#include "RunReport.h"

namespace scrubwell {

// Counted on the counting thread, once per object: aligned to lines of its
// own, so that the run's thread, which holds it, never writes beside it.
inline constexpr size_t kCacheLineBytes = 64;

class alignas(kCacheLineBytes) TallyTables {
public:
    // Empties 'report' and names its rectangles after the list the run
    // starts with; the parts 'detail' leaves out stay empty.
    void Begin(RunReport& report, const RectangleTable& rectangles, ReportDetail detail);
    // One object's decision, at the position it was judged by (its top
    // holder's when contents follow).
    void Count(std::string_view itemCode, int32_t x, int32_t y, int32_t facet, bool removed, bool withHolder);
    // The same, for a loop over many objects to inline.
    [[gnu::always_inline]] inline void CountInline(std::string_view itemCode, int32_t x, int32_t y, int32_t facet,
                                                   bool removed, bool withHolder);
    // Hands everything counted since Begin to 'report' (as Begin left it).
    void HandTo(RunReport& report);

private:
    struct FacetTally {
        int32_t Facet = 0;
        ReportCounts Counts;
        MapCells Cells;
    };
    [[gnu::always_inline]] inline ReportCounts& CodeCounts(std::string_view code);
    [[gnu::noinline]] ReportCounts& AddCode(std::string_view code, size_t slot);
    // Facets 0 to 7, which nearly every object is on, are found at once.
    FacetTally& FacetOf(int32_t facet) {
        if (static_cast<uint32_t>(facet) < kQuickFacets && quickFacets_[facet] != 0) {
            return facets_[quickFacets_[facet] - 1];
        }
        return AddOrFindFacet(facet);
    }
    FacetTally& AddOrFindFacet(int32_t facet);
    // A map cell is counted kCellsInFlight objects late, its line fetched
    // meanwhile: on a big world the cells outgrow the caches, and a miss per
    // object cost the run more than all the rest of Count. Only a cell that
    // stays where it is (MapCells::StableCell) can wait; any other is
    // counted at once.
    struct CellInFlight {
        MapCell* Cell;
        bool Removed;
    };
    static constexpr size_t kCellsInFlight = 16;
    static_assert((kCellsInFlight & (kCellsInFlight - 1)) == 0);
    [[gnu::always_inline]] inline void CountCell(MapCells& cells, uint64_t key, bool removed);
    static void AddToCell(MapCell& cell, bool removed) { ++(removed ? cell.Removed : cell.Kept); }
    void CountCellsInFlight();

    ReportCounts total_;
    std::vector<RectangleBounds> bounds_;  // one per report rectangle, in list order
    std::vector<int64_t> removedIn_;  // the removed objects in each, until Finish
    std::vector<std::pair<std::string, ReportCounts>> codes_;
    std::vector<uint32_t> codeSlots_;  // 1 + index into codes_, 0: empty
    ReportDetail detail_ = ReportDetail::Full;
    // Few: a world has a handful of facets.
    std::vector<FacetTally> facets_;
    static constexpr uint32_t kQuickFacets = 8;
    uint32_t quickFacets_[kQuickFacets] = {};  // 1 + index into facets_, 0: none yet
    CellInFlight cellsInFlight_[kCellsInFlight] = {};
    size_t cellsInFlightCount_ = 0;
    size_t nextCellInFlight_ = 0;  // the oldest, once all are in flight
};

// Once per object: inline where a batch of objects is counted.
inline void AddToCounts(ReportCounts& counts, bool removed, bool withHolder) {
    if (removed) {
        ++counts.Removed;
        if (withHolder) ++counts.WithHolder;
    } else {
        ++counts.Kept;
    }
}

inline ReportCounts& TallyTables::CodeCounts(std::string_view code) {
    const size_t mask = codeSlots_.size() - 1;
    size_t slot = ItemCodeSet::HashOf(code) & mask;
    for (; codeSlots_[slot] != 0; slot = (slot + 1) & mask) {
        auto& [known, counts] = codes_[codeSlots_[slot] - 1];
        if (ItemCodeSet::SameCode(known, code)) return counts;
    }
    return AddCode(code, slot);
}

inline void TallyTables::CountCell(MapCells& cells, uint64_t key, bool removed) {
    MapCell* cell = cells.StableCell(key);
    if (cell == nullptr) [[unlikely]] {
        AddToCell(cells[key], removed);
        return;
    }
    __builtin_prefetch(cell, 1);
    CellInFlight& oldest = cellsInFlight_[nextCellInFlight_];
    if (cellsInFlightCount_ == kCellsInFlight) {
        AddToCell(*oldest.Cell, oldest.Removed);
    } else {
        ++cellsInFlightCount_;
    }
    oldest = {cell, removed};
    nextCellInFlight_ = (nextCellInFlight_ + 1) % kCellsInFlight;
}

inline void TallyTables::CountInline(std::string_view itemCode, int32_t x, int32_t y, int32_t facet, bool removed,
                                     bool withHolder) {
    AddToCounts(total_, removed, withHolder);
    AddToCounts(CodeCounts(itemCode), removed, withHolder);
    if (detail_ == ReportDetail::Codes) return;
    FacetTally& onFacet = FacetOf(facet);
    AddToCounts(onFacet.Counts, removed, withHolder);
    if (detail_ == ReportDetail::Full) CountCell(onFacet.Cells, MapCellKeyOf(x, y), removed);
    if (!removed) return;
    // Bounds inclusive and never swapped, as the rectangle filter tests them.
    int64_t* removedIn = removedIn_.data();
    for (const RectangleBounds& bounds : bounds_) {
        *removedIn++ += static_cast<int64_t>(RectangleHolds(bounds, x, y));
    }
}

}  // namespace scrubwell
