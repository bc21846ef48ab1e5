/*
 * Counts kept and removed objects into a report by item code, facet, map cell and rectangle. Begin
 * empties the report, Count adds one object, and End moves the cell counts from the grids into the
 * report's maps, which are incomplete until then. Count needs a Begin with a report that is not
 * null.
 */
#include "ReportTally.h"

namespace scrubwell {

void ReportTally::Begin(RunReport* report, const RectangleTable& rectangles) {
    report_ = report;
    facetCounts_ = nullptr;
    facetMap_ = nullptr;
    grids_.clear();
    grid_ = nullptr;
    bounds_.clear();
    if (!report_) return;
    *report_ = RunReport{};
    for (const FilterRectangle& rectangle : rectangles) {
        if (rectangle.Name.empty()) break;
        // Pushed in step with bounds_, so one index serves both in Count.
        report_->Rectangles.push_back({rectangle.Name, 0});
        bounds_.push_back({rectangle.X1, rectangle.Y1, rectangle.X2, rectangle.Y2});
    }
}

namespace {

void Add(ReportCounts& counts, bool removed, bool withHolder) {
    if (removed) {
        ++counts.Removed;
        // WithHolder is a part of Removed, not an addition to it.
        if (withHolder) ++counts.WithHolder;
    } else {
        ++counts.Kept;
    }
}

}  // namespace

void ReportTally::Count(std::string_view itemCode, int32_t x, int32_t y, int32_t facet, bool removed,
                        bool withHolder) {
    RunReport& report = *report_;
    Add(report.Total, removed, withHolder);
    auto code = report.Codes.find(itemCode);
    if (code == report.Codes.end()) code = report.Codes.emplace(std::string(itemCode), ReportCounts{}).first;
    Add(code->second, removed, withHolder);
    // A run of objects on one facet reuses the three pointers; the null check forces the lookup
    // for the first object, when lastFacet_ cannot be relied on.
    if (!facetCounts_ || facet != lastFacet_) {
        lastFacet_ = facet;
        facetCounts_ = &report.Facets[facet];
        facetMap_ = &report.Maps[facet];
        grid_ = &grids_[facet];
    }
    Add(*facetCounts_, removed, withHolder);
    const uint64_t key = MapCellKeyOf(x, y);
    MapCell* cell = grid_->At(static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key));
    // Cells outside the grid are counted in the report's map directly.
    if (cell == nullptr) cell = &facetMap_->Cells[key];
    ++(removed ? cell->Removed : cell->Kept);
    if (!removed) return;
    // Bounds inclusive and never swapped, as the rectangle filter tests them.
    for (size_t i = 0; i < bounds_.size(); ++i) {
        const Bounds& b = bounds_[i];
        // An object inside two overlapping rectangles counts for both.
        if (b.X1 <= x && x <= b.X2 && b.Y1 <= y && y <= b.Y2) ++report.Rectangles[i].Removed;
    }
}

void ReportTally::End() {
    if (!report_) return;
    for (const auto& [facet, grid] : grids_) grid.AddTo(report_->Maps[facet]);
    grids_.clear();
    grid_ = nullptr;
    facetCounts_ = nullptr;
}

// Cells below zero come out as large unsigned numbers and fall outside.
MapCell* ReportTally::CellGrid::At(uint32_t column, uint32_t row) {
    if (column >= kBlocks * kBlockSide || row >= kBlocks * kBlockSide) return nullptr;
    // Blocks are allocated on first use. With a kBlockSide of 8, column 10 and row 3 would fall in
    // block column 1, block row 0, at cell 2 * 8 + 3 = 19.
    std::unique_ptr<Block>& block = blocks_[(column / kBlockSide) * kBlocks + row / kBlockSide];
    if (!block) block = std::make_unique<Block>();
    return &(*block)[(column % kBlockSide) * kBlockSide + row % kBlockSide];
}

void ReportTally::CellGrid::AddTo(FacetMap& map) const {
    for (uint32_t b = 0; b < blocks_.size(); ++b) {
        if (!blocks_[b]) continue;
        const uint32_t firstColumn = b / kBlocks * kBlockSide;
        const uint32_t firstRow = b % kBlocks * kBlockSide;
        for (uint32_t i = 0; i < kBlockSide * kBlockSide; ++i) {
            const MapCell& counted = (*blocks_[b])[i];
            if (counted.Kept == 0 && counted.Removed == 0) continue;
            // Reverses the split made in At: with a side of 8, cell 19 of that block gives column
            // 8 + 2 and row 0 + 3.
            const uint64_t key = (uint64_t{firstColumn + i / kBlockSide} << 32) | (firstRow + i % kBlockSide);
            // Assigning loses no counts, because Count puts only cells outside the grid into the
            // map itself.
            map.Cells[key] = counted;
        }
    }
}

}  // namespace scrubwell
