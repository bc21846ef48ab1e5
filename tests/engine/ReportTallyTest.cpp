// The report's map cells, wherever a position lies: inside the area counted
// in blocks, on its edges, below zero and far beyond it; each cell must
// come out of End as counted, and a new run starts from nothing.

#include <gtest/gtest.h>

#include "ReportTally.h"

namespace scrubwell {
namespace {

TEST(ReportTallyTest, EveryCellComesOutAsCountedWhereverItLies) {
    struct Place {
        int32_t X, Y, Facet;
        bool Removed;
    };
    const Place places[] = {{0, 0, 0, false},          {7, 7, 0, true},           {8, 0, 0, false},
                            {511, 513, 0, true},       {16383, 16383, 0, false},  {16384, 0, 0, true},
                            {0, 16384, 0, false},      {-1, -1, 0, true},         {-9, 40, 0, false},
                            {2000000000, 5, 0, true},  {100, 100, 3, false},      {100, 100, 3, true},
                            {16383, 16383, 0, false},  {-2147483647, 1, 0, true}};
    RunReport report;
    std::map<int32_t, FacetMap> expected;
    ReportTally tally;
    tally.Begin(&report, RectangleTable{});
    for (const Place& place : places) {
        tally.Count("i_torch", place.X, place.Y, place.Facet, place.Removed, false);
        MapCell& cell = expected[place.Facet].Cells[MapCellKeyOf(place.X, place.Y)];
        ++(place.Removed ? cell.Removed : cell.Kept);
    }
    tally.End();
    EXPECT_EQ(report.Maps, expected);

    tally.Begin(&report, RectangleTable{});
    tally.Count("i_torch", 1, 1, 0, false, false);
    tally.End();
    ASSERT_EQ(report.Maps.size(), 1u);
    EXPECT_EQ(report.Maps.at(0).Cells, (std::unordered_map<uint64_t, MapCell>{{MapCellKeyOf(1, 1), MapCell{1, 0}}}));
}

}  // namespace
}  // namespace scrubwell
