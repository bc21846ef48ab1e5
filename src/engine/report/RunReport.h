#pragma once
// What a run decided, counted as it judges: per item code, per rectangle of
// the list, per facet, and a coarse map of every facet. The map holds counts
// per cell of a grid, never a list of objects, so it stays small on any world.

#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MapCells.h"

namespace scrubwell {

struct ReportCounts {
    int64_t Removed = 0;
    int64_t Kept = 0;
    // Of the removed, those that went with their holder (contents following).
    int64_t WithHolder = 0;
    friend bool operator==(const ReportCounts&, const ReportCounts&) = default;
};

// One cell covers kMapCellTiles by kMapCellTiles map tiles.
inline constexpr int32_t kMapCellTiles = 8;

// The key of the cell that holds the position x, y.
inline uint64_t MapCellKeyOf(int32_t x, int32_t y) {
    // A power of two of tiles: the shift rounds down also below zero, as a
    // division would not, and costs less per object.
    static_assert((kMapCellTiles & (kMapCellTiles - 1)) == 0);
    constexpr int kShift = std::countr_zero(static_cast<unsigned>(kMapCellTiles));
    auto cellOf = [](int32_t coordinate) { return static_cast<uint32_t>(coordinate >> kShift); };
    return (uint64_t{cellOf(x)} << 32) | cellOf(y);
}

struct FacetMap {
    // Keyed by the cell's column and row (position / kMapCellTiles, rounded
    // down), packed as (uint64_t(uint32_t(column)) << 32) | uint32_t(row).
    MapCells Cells;
    friend bool operator==(const FacetMap&, const FacetMap&) = default;
};

struct RectangleCount {
    std::string Name;
    int64_t Removed = 0;
    friend bool operator==(const RectangleCount&, const RectangleCount&) = default;
};

// Looks codes up by view, so counting an object's code allocates nothing.
struct CodeHash {
    using is_transparent = void;
    size_t operator()(std::string_view code) const { return std::hash<std::string_view>{}(code); }
};

// How much of the report a run counts; each part costs the run a little.
enum class ReportDetail {
    Codes,         // Codes and Total only: no positions are needed
    WithoutMaps,   // all but Maps
    Full,
};

struct RunReport {
    std::unordered_map<std::string, ReportCounts, CodeHash, std::equal_to<>> Codes;
    std::vector<RectangleCount> Rectangles;  // in list order
    std::map<int32_t, ReportCounts> Facets;
    std::map<int32_t, FacetMap> Maps;
    ReportCounts Total;
    // Settings blocks passed over: counted among the objects processed, but
    // no object of the world, so in no row.
    int64_t SettingsBlocks = 0;
    friend bool operator==(const RunReport&, const RunReport&) = default;
};

}  // namespace scrubwell
