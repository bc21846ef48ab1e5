/*
 * Prepares two plain lists for the preview: the rectangles in use and the facets a report
 * mentions.
 */
#include "PreviewReport.h"

#include <algorithm>

namespace scrubwell::gui {

std::vector<FilterRectangle> UsedRectangles(const RectangleTable& table) {
    return std::vector<FilterRectangle>(table.begin(), table.begin() + UsedSlots(table));
}

std::vector<int32_t> FacetsOf(const RunReport& report) {
    std::vector<int32_t> facets;
    for (const auto& [facet, counts] : report.Facets) facets.push_back(facet);
    for (const auto& [facet, map] : report.Maps) facets.push_back(facet);
    std::sort(facets.begin(), facets.end());
    // unique() drops only neighbouring duplicates, so the sort must come first.
    facets.erase(std::unique(facets.begin(), facets.end()), facets.end());
    return facets;
}

}  // namespace scrubwell::gui
