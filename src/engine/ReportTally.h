#pragma once
// Counts a run's decisions into a RunReport: every loop of the run that
// decides an object calls Count once for it, so each counting rule is
// written here only. Without a report the loops skip the call.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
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
    // Puts the cells counted so far into the report's maps; every run calls
    // it as it ends, however it ends.
    void End();

private:
    // The cells of the usual map area, in blocks made on first use: a cell
    // costs one step into a block near the last, where a hash table of
    // every cell costs a miss of the cache or two. Cells outside the area
    // go straight to the report's map.
    class CellGrid {
    public:
        static constexpr uint32_t kBlockSide = 64;  // cells
        static constexpr uint32_t kBlocks = 32;     // a side: 2048 cells, 16384 tiles
        // Null outside the area.
        MapCell* At(uint32_t column, uint32_t row);
        void AddTo(FacetMap& map) const;

    private:
        using Block = std::array<MapCell, kBlockSide * kBlockSide>;
        std::vector<std::unique_ptr<Block>> blocks_ = std::vector<std::unique_ptr<Block>>(kBlocks * kBlocks);
    };

    struct Bounds {
        int32_t X1, Y1, X2, Y2;
    };
    RunReport* report_ = nullptr;
    std::vector<Bounds> bounds_;  // one per report rectangle, in list order
    // Objects come in runs of one facet.
    int32_t lastFacet_ = 0;
    ReportCounts* facetCounts_ = nullptr;
    FacetMap* facetMap_ = nullptr;
    std::map<int32_t, CellGrid> grids_;
    CellGrid* grid_ = nullptr;
};

}  // namespace scrubwell
