// The report's map cells, wherever a position lies: near zero, on the
// edges of a wide map, below zero and far beyond; each cell must come out
// of Finish as counted, and a new run starts from nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <unordered_map>
#include <vector>

#include "ReportTally.h"

namespace scrubwell {
namespace {

using PlainCells = std::unordered_map<uint64_t, MapCell>;

// The report's table read out into a plain map, so that the tests check it
// against a reference that shares none of its code; every cell read out
// must also be found by its key.
PlainCells AsPlain(const MapCells& cells) {
    PlainCells plain;
    for (const auto& [key, cell] : cells) {
        EXPECT_TRUE(plain.emplace(key, cell).second) << "key twice: " << key;
        EXPECT_EQ(cells.Find(key), &cell) << "key " << key;
    }
    EXPECT_EQ(cells.size(), plain.size());
    return plain;
}

std::map<int32_t, PlainCells> AsPlain(const std::map<int32_t, FacetMap>& maps) {
    std::map<int32_t, PlainCells> plain;
    for (const auto& [facet, map] : maps) plain[facet] = AsPlain(map.Cells);
    return plain;
}

TEST(ReportTallyTest, EveryCellComesOutAsCountedWhereverItLies) {
    struct Place {
        int32_t X, Y, Facet;
        bool Removed;
    };
    const Place places[] = {{0, 0, 0, false},          {7, 7, 0, true},           {8, 0, 0, false},
                            {511, 513, 0, true},       {16383, 16383, 0, false},  {16384, 0, 0, true},
                            {0, 16384, 0, false},      {-1, -1, 0, true},         {-9, 40, 0, false},
                            {2000000000, 5, 0, true},  {100, 100, 3, false},      {100, 100, 3, true},
                            {16383, 16383, 0, false},  {-2147483647, 1, 0, true},
                            // Either side of where a page of cells ends, and
                            // of where the paged part of the map ends.
                            {255, 256, 0, true},       {256, 255, 0, false},      {32767, 32767, 0, true},
                            {32768, 32767, 0, false},  {32767, 32768, 0, true},   {32768, 32768, 0, false}};
    RunReport report;
    std::map<int32_t, PlainCells> expected;
    ReportTally tally;
    tally.Begin(&report, RectangleTable{}, ReportDetail::Full);
    for (const Place& place : places) {
        tally.Count("i_torch", place.X, place.Y, place.Facet, place.Removed, false);
        MapCell& cell = expected[place.Facet][MapCellKeyOf(place.X, place.Y)];
        ++(place.Removed ? cell.Removed : cell.Kept);
    }
    tally.Finish();
    EXPECT_EQ(AsPlain(report.Maps), expected);

    tally.Begin(&report, RectangleTable{}, ReportDetail::Full);
    tally.Count("i_torch", 1, 1, 0, false, false);
    tally.Finish();
    ASSERT_EQ(report.Maps.size(), 1u);
    EXPECT_EQ(AsPlain(report.Maps.at(0).Cells), (PlainCells{{MapCellKeyOf(1, 1), MapCell{1, 0}}}));
}

// The removed objects in each named rectangle, bounds inclusive and never
// swapped: more rectangles than a group of four is tested by, points on each
// edge and just past it, a rectangle of one point, one of the whole plane and
// one whose bounds are swapped. Kept objects are not counted in any.
TEST(ReportTallyTest, RemovedObjectsAreCountedInEveryRectangleThatHoldsThem) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    const FilterRectangle rectangles[] = {{"a", 10, 20, 30, 40},   {"point", 5, 5, 5, 5},  {"swapped", 30, 40, 10, 20},
                                          {"all", kMin, kMin, kMax, kMax}, {"b", 0, 0, 10, 20}, {"c", 29, 39, 31, 41}};
    RectangleTable table;
    std::copy(std::begin(rectangles), std::end(rectangles), table.begin());
    struct Point {
        int32_t X, Y;
    };
    const Point points[] = {{10, 20}, {30, 40}, {9, 20}, {31, 40}, {10, 19}, {30, 41}, {5, 5}, {5, 6},
                            {0, 0},   {10, 21}, {kMin, kMax}, {20, 30}, {-1, 0}};
    RunReport report;
    ReportTally tally;
    tally.Begin(&report, table, ReportDetail::Full);
    std::vector<int64_t> expected(std::size(rectangles), 0);
    for (const bool removed : {true, false}) {
        for (const Point& point : points) {
            tally.Count("i_torch", point.X, point.Y, 0, removed, false);
            for (size_t i = 0; removed && i < std::size(rectangles); ++i) {
                const FilterRectangle& r = rectangles[i];
                expected[i] += r.X1 <= point.X && point.X <= r.X2 && r.Y1 <= point.Y && point.Y <= r.Y2;
            }
        }
    }
    tally.Finish();
    ASSERT_EQ(report.Rectangles.size(), std::size(rectangles));
    for (size_t i = 0; i < std::size(rectangles); ++i) {
        EXPECT_EQ(report.Rectangles[i].Name, rectangles[i].Name);
        EXPECT_EQ(report.Rectangles[i].Removed, expected[i]) << rectangles[i].Name;
    }
    EXPECT_EQ(expected[2], 0);

    // A run with fewer rectangles counts in none of the last run's.
    tally.Begin(&report, RectangleTable{rectangles[1]}, ReportDetail::Full);
    tally.Count("i_torch", 20, 30, 0, true, false);
    tally.Count("i_torch", 5, 5, 0, true, false);
    tally.Finish();
    ASSERT_EQ(report.Rectangles.size(), 1u);
    EXPECT_EQ(report.Rectangles[0].Removed, 1);
}

// Far more cells than the table starts with: every growth must carry each
// cell over, and neighbouring cells of rows and columns must stay apart.
TEST(ReportTallyTest, ManyCellsOfAWideMapComeOutAsCounted) {
    RunReport report;
    PlainCells expected;
    ReportTally tally;
    tally.Begin(&report, RectangleTable{}, ReportDetail::Full);
    for (int32_t column = -150; column < 150; ++column) {
        for (int32_t row = -150; row < 150; row += 3) {
            const int32_t x = column * kMapCellTiles, y = row * kMapCellTiles + 1;
            const bool removed = (column + row) % 5 == 0;
            tally.Count("i_torch", x, y, 1, removed, false);
            MapCell& cell = expected[MapCellKeyOf(x, y)];
            ++(removed ? cell.Removed : cell.Kept);
        }
    }
    tally.Count("i_torch", 0, 1, 1, true, false);  // a cell met again
    ++expected[MapCellKeyOf(0, 1)].Removed;
    tally.Finish();
    ASSERT_EQ(report.Maps.size(), 1u);
    EXPECT_EQ(AsPlain(report.Maps.at(1).Cells), expected);
    EXPECT_EQ(report.Maps.at(1).Cells.Find(MapCellKeyOf(8, 8)), nullptr) << "a row never counted";
}

// Reports are compared whole (the window's tests, the readers against each
// other): two tables are equal when they hold the same counted cells, in
// whatever slots and after however many growths.
TEST(ReportTallyTest, MapTablesAreEqualByTheirCellsAlone) {
    MapCells forward, backward, unlike;
    for (uint64_t key = 0; key < 1000; ++key) ++forward[key].Kept;
    for (uint64_t key = 1000; key-- > 0;) ++backward[key].Kept;
    for (uint64_t key = 0; key < 1000; ++key) ++unlike[key].Kept;
    ++unlike[999].Removed;
    MapCells fewer = forward;
    forward[5000];  // handed out, never counted: no cell
    EXPECT_TRUE(forward == backward);
    EXPECT_FALSE(forward == unlike);
    EXPECT_EQ(fewer, forward);
    EXPECT_TRUE(MapCells{}.empty());
    EXPECT_FALSE(MapCells{} == fewer);
}

}  // namespace
}  // namespace scrubwell
