#include "ReportTally.h"

namespace scrubwell {

void ReportTally::Begin(RunReport* report, const RectangleTable& rectangles) {
    report_ = report;
    facetCounts_ = nullptr;
    facetMap_ = nullptr;
    bounds_.clear();
    if (!report_) return;
    *report_ = RunReport{};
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

}  // namespace

void ReportTally::Count(std::string_view itemCode, int32_t x, int32_t y, int32_t facet, bool removed,
                        bool withHolder) {
    RunReport& report = *report_;
    Add(report.Total, removed, withHolder);
    auto code = report.Codes.find(itemCode);
    if (code == report.Codes.end()) code = report.Codes.emplace(std::string(itemCode), ReportCounts{}).first;
    Add(code->second, removed, withHolder);
    if (!facetCounts_ || facet != lastFacet_) {
        lastFacet_ = facet;
        facetCounts_ = &report.Facets[facet];
        facetMap_ = &report.Maps[facet];
    }
    Add(*facetCounts_, removed, withHolder);
    MapCell& cell = facetMap_->Cells[MapCellKeyOf(x, y)];
    ++(removed ? cell.Removed : cell.Kept);
    if (!removed) return;
    // Bounds inclusive and never swapped, as the rectangle filter tests them.
    for (size_t i = 0; i < bounds_.size(); ++i) {
        const Bounds& b = bounds_[i];
        if (b.X1 <= x && x <= b.X2 && b.Y1 <= y && y <= b.Y2) ++report.Rectangles[i].Removed;
    }
}

}  // namespace scrubwell
