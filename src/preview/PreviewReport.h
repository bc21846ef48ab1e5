#pragma once
// What the preview window shows: a run's report with the list's rectangles
// as they stood when the run began (the report keeps only their names and
// counts, the map needs their bounds).

#include <QString>
#include <cstdint>
#include <vector>

#include "FilterTables.h"
#include "RunReport.h"

namespace scrubwell::gui {

struct PreviewReport {
    RunReport Report;
    std::vector<FilterRectangle> Rectangles;
    // The window's caption: what run this is the report of.
    QString Caption;
};

// The used slots of the table, up to the first empty one, as the run tests them.
std::vector<FilterRectangle> UsedRectangles(const RectangleTable& table);

// The facets the report saw, counted or mapped, in ascending order.
std::vector<int32_t> FacetsOf(const RunReport& report);

}  // namespace scrubwell::gui
