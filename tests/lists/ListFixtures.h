#pragma once
// A list file in a temporary folder, the tables it is read into, and the
// failure report the read leaves in the log.

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "FileTable.h"
#include "FilterTables.h"
#include "ListFile.h"
#include "RecordingHost.h"
#include "TestFiles.h"
#include "fileHandler.h"

namespace scrubwell {

// Readable table entries in test failures.
inline void PrintTo(const FilterItem& item, std::ostream* out) {
    *out << "{\"" << item.Name << "\", \"" << item.Code << "\"}";
}
inline void PrintTo(const FilterRectangle& r, std::ostream* out) {
    *out << "{\"" << r.Name << "\", " << r.X1 << ", " << r.Y1 << ", " << r.X2 << ", " << r.Y2 << "}";
}

}  // namespace scrubwell

namespace scrubwell::testing {

inline std::string CrLf(std::initializer_list<std::string_view> lines) {
    std::string bytes;
    for (std::string_view line : lines) (bytes += line) += "\r\n";
    return bytes;
}

inline bool AnyOpen(const FileTable& files) {
    for (int32_t number = 1; number <= 8; ++number) {
        if (files.IsOpen(number)) return true;
    }
    return false;
}

class ListFileFixture : public ::testing::Test {
protected:
    // Reads into tables that hold leftovers, so the read must empty them.
    Status ReadBytesAsList(const std::string& bytes) {
        WriteBytes(path, bytes);
        rectangles[3] = {"Leftover", 1, 2, 3, 4};
        items[7] = {"Leftover", "i_left"};
        properties[5] = {"Leftover", "TYPE=t_left"};
        return ReadListFile(path, rectangles, items, properties, readHandler, host);
    }

    void ExpectReport(int32_t number, std::string_view partLine) const {
        ASSERT_EQ(host.Status.size(), 3u);
        EXPECT_TRUE(host.Status[0].starts_with("Oops description: " + std::string(FailureText(number))))
            << host.Status[0];
        EXPECT_EQ(host.Status[1], "Oops number: " + std::to_string(number));
        EXPECT_EQ(host.Status[2], partLine);
    }

    TempDir dir;
    std::string path = dir.File("list.LST");
    FileTable files;
    fileHandler readHandler{files};
    fileHandler writeHandler{files};
    RecordingHost host;
    RectangleTable rectangles{};
    ItemTable items{};
    PropertyTable properties{};
};

constexpr std::string_view kLoadingLine = "Error in list loading module.  Pffft....";
constexpr std::string_view kSavingLine = "Error in list saving module.  Pffft....";

}  // namespace scrubwell::testing
