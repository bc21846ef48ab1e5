/*
 * Sets up, grows and empties the flat tables that a run's decisions are counted in. Begin must
 * come before any Count, and HandTo ends the run by moving the tables into the same report. Codes
 * and facets sit in vectors, reached through slots holding index plus one, so zero means empty.
 */
#include "TallyTables.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace scrubwell {

void TallyTables::Begin(RunReport& report, const RectangleTable& rectangles, ReportDetail detail) {
    detail_ = detail;
    total_ = {};
    bounds_.clear();
    removedIn_.clear();
    codes_.clear();
    codeSlots_.assign(64, 0);
    facets_.clear();
    std::fill(std::begin(quickFacets_), std::end(quickFacets_), 0u);
    // Waiting entries point at cells of the facets just cleared, so they are dropped uncounted.
    cellsInFlightCount_ = nextCellInFlight_ = 0;
    report = RunReport{};
    if (detail_ == ReportDetail::Codes) return;
    for (const FilterRectangle& rectangle : rectangles) {
        // The first unnamed rectangle ends the list.
        if (rectangle.Name.empty()) break;
        report.Rectangles.push_back({rectangle.Name, 0});
        bounds_.push_back({rectangle.X1, rectangle.Y1, rectangle.X2, rectangle.Y2});
    }
    removedIn_.assign(bounds_.size(), 0);
}

// A code not met before: rare once a run is under way.
ReportCounts& TallyTables::AddCode(std::string_view code, size_t slot) {
    codes_.emplace_back(std::string(code), ReportCounts{});
    codeSlots_[slot] = static_cast<uint32_t>(codes_.size());
    // At most half the slots are filled, so a probe always meets an empty one: the 33rd code takes
    // 64 slots to 128.
    if (codes_.size() * 2 > codeSlots_.size()) {
        codeSlots_.assign(codeSlots_.size() * 2, 0);
        const size_t mask = codeSlots_.size() - 1;
        for (uint32_t index = 0; index < codes_.size(); ++index) {
            size_t at = ItemCodeSet::HashOf(codes_[index].first) & mask;
            while (codeSlots_[at] != 0) at = (at + 1) & mask;
            codeSlots_[at] = index + 1;
        }
    }
    return codes_.back().second;
}

TallyTables::FacetTally& TallyTables::AddOrFindFacet(int32_t facet) {
    for (FacetTally& known : facets_) {
        if (known.Facet == facet) return known;
    }
    facets_.push_back({facet, {}, {}});
    // The cast turns a negative facet into a large number, so it gets no quick slot and is found
    // by the scan above.
    if (static_cast<uint32_t>(facet) < kQuickFacets) quickFacets_[facet] = static_cast<uint32_t>(facets_.size());
    return facets_.back();
}

void TallyTables::Count(std::string_view itemCode, int32_t x, int32_t y, int32_t facet, bool removed,
                        bool withHolder) {
    CountInline(itemCode, x, y, facet, removed, withHolder);
}

void TallyTables::CountCellsInFlight() {
    for (size_t late = cellsInFlightCount_; late > 0; --late) {
        // Oldest first: with 3 waiting and the next index 3, this reads entries 0, 1, 2.
        const CellInFlight& cell = cellsInFlight_[(nextCellInFlight_ + kCellsInFlight - late) % kCellsInFlight];
        AddToCell(*cell.Cell, cell.Removed);
    }
    cellsInFlightCount_ = nextCellInFlight_ = 0;
}

void TallyTables::HandTo(RunReport& report) {
    // Must precede the move of the cells below, which the waiting entries point into.
    CountCellsInFlight();
    report.Total = total_;
    for (size_t i = 0; i < removedIn_.size(); ++i) report.Rectangles[i].Removed = removedIn_[i];
    for (auto& [code, counts] : codes_) report.Codes.emplace(std::move(code), counts);
    for (FacetTally& facet : facets_) {
        report.Facets[facet.Facet] = facet.Counts;
        if (detail_ == ReportDetail::Full) report.Maps[facet.Facet].Cells = std::move(facet.Cells);
    }
    codes_.clear();
    facets_.clear();
}

}  // namespace scrubwell
