#pragma once
// Counts a run's decisions into a RunReport: every loop of the run that
// decides an object calls Count once for it, so each counting rule is
// written here only. Without a report the loops skip the call.

#include <cstdint>
#include <string_view>
#include <vector>

#include "FilterTables.h"
#include "RunReport.h"

namespace scrubwell {

class ReportTally {
public:
    // Empties 'report' (null: nothing is counted) and names its rectangles
    // after the list the run starts with.
    void Begin(RunReport* report, const RectangleTable& rectangles);
    bool Counting() const { return report_ != nullptr; }
    // One object's decision, at the position it was judged by (its top
    // holder's when contents follow).
    void Count(std::string_view itemCode, int32_t x, int32_t y, int32_t facet, bool removed, bool withHolder);

private:
    struct Bounds {
        int32_t X1, Y1, X2, Y2;
    };
    RunReport* report_ = nullptr;
    std::vector<Bounds> bounds_;  // one per report rectangle, in list order
    // Objects come in runs of one facet.
    int32_t lastFacet_ = 0;
    ReportCounts* facetCounts_ = nullptr;
    FacetMap* facetMap_ = nullptr;
};

}  // namespace scrubwell
