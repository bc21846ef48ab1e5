#include "ReportTally.h"

#include <algorithm>
#include <iterator>

namespace scrubwell {

void ReportTally::Begin(RunReport* report, const RectangleTable& rectangles, ReportDetail detail) {
    report_ = report;
    detail_ = detail;
    bounds_.clear();
    codes_.clear();
    codeSlots_.assign(64, 0);
    facets_.clear();
    std::fill(std::begin(quickFacets_), std::end(quickFacets_), 0u);
    if (!report_) return;
    *report_ = RunReport{};
    if (detail_ == ReportDetail::Codes) return;
    for (const FilterRectangle& rectangle : rectangles) {
        if (rectangle.Name.empty()) break;
        report_->Rectangles.push_back({rectangle.Name, 0});
        bounds_.push_back({rectangle.X1, rectangle.Y1, rectangle.X2, rectangle.Y2});
    }
}

namespace {

void Add(ReportCounts& counts, bool removed, bool withHolder) {
    if (removed) {
        ++counts.Removed;
        if (withHolder) ++counts.WithHolder;
    } else {
        ++counts.Kept;
    }
}

// The column is the key's high half and the table is indexed by the low
// bits: both halves are folded in before and after the product, or the
// cells of one row of the map would crowd into a few slots.
size_t CellHash(uint64_t key) {
    key ^= key >> 32;
    key *= 0xFF51AFD7ED558CCDull;
    return static_cast<size_t>(key ^ (key >> 32));
}

bool Counted(const MapCell& cell) { return cell.Kept != 0 || cell.Removed != 0; }

}  // namespace

ReportCounts& ReportTally::CodeCounts(std::string_view code) {
    const size_t mask = codeSlots_.size() - 1;
    size_t slot = ItemCodeSet::HashOf(code) & mask;
    for (; codeSlots_[slot] != 0; slot = (slot + 1) & mask) {
        auto& [known, counts] = codes_[codeSlots_[slot] - 1];
        if (known == code) return counts;
    }
    return AddCode(code, slot);
}

// A code not met before: rare once a run is under way.
ReportCounts& ReportTally::AddCode(std::string_view code, size_t slot) {
    codes_.emplace_back(std::string(code), ReportCounts{});
    codeSlots_[slot] = static_cast<uint32_t>(codes_.size());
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

ReportTally::FacetTally& ReportTally::AddOrFindFacet(int32_t facet) {
    for (FacetTally& known : facets_) {
        if (known.Facet == facet) return known;
    }
    facets_.push_back({facet, {}, std::vector<CellSlot>(detail_ == ReportDetail::Full ? 256 : 0, CellSlot{0, {}}), 0});
    if (static_cast<uint32_t>(facet) < kQuickFacets) quickFacets_[facet] = static_cast<uint32_t>(facets_.size());
    return facets_.back();
}

void ReportTally::Grow(FacetTally& cells) {
    std::vector<CellSlot> old(cells.Slots.size() * 2, CellSlot{0, {}});
    old.swap(cells.Slots);
    const size_t mask = cells.Slots.size() - 1;
    for (const CellSlot& slot : old) {
        if (!Counted(slot.Cell)) continue;
        size_t at = CellHash(slot.Key) & mask;
        while (Counted(cells.Slots[at].Cell)) at = (at + 1) & mask;
        cells.Slots[at] = slot;
    }
}

// A slot in use has counted an object, so a count of 0 marks an empty one.
MapCell& ReportTally::CellOf(FacetTally& cells, uint64_t key) {
    if ((cells.Used + 1) * 2 > cells.Slots.size()) Grow(cells);
    const size_t mask = cells.Slots.size() - 1;
    size_t at = CellHash(key) & mask;
    for (;; at = (at + 1) & mask) {
        CellSlot& slot = cells.Slots[at];
        if (!Counted(slot.Cell)) {
            slot.Key = key;
            ++cells.Used;
            return slot.Cell;
        }
        if (slot.Key == key) return slot.Cell;
    }
}

void ReportTally::Count(std::string_view itemCode, int32_t x, int32_t y, int32_t facet, bool removed,
                        bool withHolder) {
    RunReport& report = *report_;
    Add(report.Total, removed, withHolder);
    Add(CodeCounts(itemCode), removed, withHolder);
    if (detail_ == ReportDetail::Codes) return;
    FacetTally& onFacet = FacetOf(facet);
    Add(onFacet.Counts, removed, withHolder);
    if (detail_ == ReportDetail::Full) {
        MapCell& cell = CellOf(onFacet, MapCellKeyOf(x, y));
        ++(removed ? cell.Removed : cell.Kept);
    }
    if (!removed) return;
    for (size_t i = 0; i < bounds_.size(); ++i) {
        if (RectangleHolds(bounds_[i], x, y)) ++report.Rectangles[i].Removed;
    }
}

void ReportTally::Finish() {
    if (!report_) return;
    for (auto& [code, counts] : codes_) report_->Codes.emplace(std::move(code), counts);
    for (const FacetTally& facet : facets_) {
        report_->Facets[facet.Facet] = facet.Counts;
        if (detail_ != ReportDetail::Full) continue;
        FacetMap& map = report_->Maps[facet.Facet];
        map.Cells.reserve(facet.Used);
        for (const CellSlot& slot : facet.Slots) {
            if (Counted(slot.Cell)) map.Cells.emplace(slot.Key, slot.Cell);
        }
    }
    codes_.clear();
    facets_.clear();
}

}  // namespace scrubwell
