#pragma once
// Pieces shared by the engine tests: world files built from lines, the lines
// of an object, and a filter run over a fixture in a temporary folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "EngineContext.h"
#include "FilterRun.h"
#include "RecordingHost.h"
#include "TestFiles.h"

namespace scrubwell::testing {

// The lines, each followed by CR LF, as a world or list file holds them.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

inline std::string CrLfLines(std::initializer_list<std::string_view> lines) {
    return CrLfLines(std::vector<std::string>(lines.begin(), lines.end()));
}

inline std::vector<std::string> LinesOf(const WorldObject& object) {
    std::vector<std::string> lines;
    if (object.IsEmpty()) return lines;
    for (int32_t slot = 0; slot <= object.LineCount(); ++slot) lines.emplace_back(object.Line(slot));
    return lines;
}

// File numbers are handed out lowest first, so a leak shows in the low ones.
inline bool AnyFileOpen(const FileTable& files) {
    for (int32_t number = 1; number <= 16; ++number) {
        if (files.IsOpen(number)) return true;
    }
    return false;
}

inline bool HasLineStartingWith(const std::vector<std::string>& lines, std::string_view start) {
    return std::any_of(lines.begin(), lines.end(),
                       [start](const std::string& line) { return line.starts_with(start); });
}

// The one-character ID= values of the objects a world holds, in file order:
// which of a fixture's lettered objects an output kept.
inline std::string IdsIn(const std::string& world) {
    std::string ids;
    for (size_t at = world.find("\r\nID="); at != std::string::npos; at = world.find("\r\nID=", at + 1)) {
        ids += world[at + 5];
    }
    return ids;
}

inline void SetItems(FilterTables& filters, std::initializer_list<FilterItem> items) {
    ItemTable& table = filters.MutableItemList();
    EmptyTable(table);
    std::copy(items.begin(), items.end(), table.begin());
}

inline void SetRectangles(FilterTables& filters, std::initializer_list<FilterRectangle> rectangles) {
    EmptyTable(filters.MutableRectangleList());
    std::copy(rectangles.begin(), rectangles.end(), filters.MutableRectangleList().begin());
}

// A filter run over 'in.scp' into 'out.scp' of a fresh folder.
class RunFixture : public ::testing::Test {
protected:
    RunOutcome RunOn(const std::string& inputBytes, const RunOptions& options) {
        WriteBytes(inputPath, inputBytes);
        return run.RunFilter(options, inputPath, outputPath);
    }
    std::string Output() const { return ReadBytes(outputPath); }

    // The window's state while a run is in progress, so that the end of the
    // run has to set every piece of it back.
    void LookBusy() {
        host.Idle = false;
        host.EditorEnabled = false;
        host.HaltEnabled = true;
    }

    void ExpectIdleState() const {
        EXPECT_EQ(run.ProcessedCount, 0);
        EXPECT_TRUE(host.Idle);
        EXPECT_TRUE(host.EditorEnabled);
        EXPECT_FALSE(host.HaltEnabled);
        EXPECT_FALSE(run.Running());
        EXPECT_FALSE(AnyFileOpen(engine.Files));
    }

    TempDir dir;
    std::string inputPath = dir.File("in.scp");
    std::string outputPath = dir.File("out.scp");
    EngineContext engine;
    RecordingHost host;
    FilterRun run{engine, host};
};

constexpr RunOptions kItemsEqual{.UseItems = true, .ItemsEqual = true};
constexpr RunOptions kItemsNotEqual{.UseItems = true, .ItemsEqual = false};
constexpr RunOptions kRectanglesIn{.UseRectangles = true, .RectanglesIn = true};
constexpr RunOptions kRectanglesNotIn{.UseRectangles = true, .RectanglesIn = false};
constexpr RunOptions kFacetIn{.UseFacet = true, .FacetEqual = true};
constexpr RunOptions kFacetNotIn{.UseFacet = true, .FacetEqual = false};

}  // namespace scrubwell::testing
