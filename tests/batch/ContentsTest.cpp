// A character in town wearing a backpack with a bag of gold inside, and a
// chest outside town whose contents sit at low container coordinates. Through
// the built program: with contents following (the default), the character
// takes everything it holds and the chest keeps its contents; judged by their
// own lines, the held objects are judged where they sit inside containers.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BatchFiles.h"

namespace scrubwell::testing {
namespace {

const std::vector<std::vector<std::string>> kBlocks = {
    {"[WORLDCHAR c_man]", "SERIAL=0100", "P=1100,1100"},
    {"[WORLDITEM i_backpack]", "SERIAL=040001001", "LAYER=21", "CONT=0100"},
    {"[WORLDITEM i_bag]", "SERIAL=040001002", "CONT=040001001", "P=30,40"},
    {"[WORLDITEM i_gold]", "SERIAL=040001003", "CONT=040001002", "P=10,10"},
    {"[WORLDITEM i_chest_wood]", "SERIAL=040002000", "P=3000,3000"},
    {"[WORLDITEM i_torch]", "SERIAL=040002001", "CONT=040002000", "P=1100,1100"},
    // Equipment after backpack contents: where its character stands.
    {"[WORLDITEM i_shirt]", "SERIAL=040001004", "LAYER=5", "CONT=0100"},
};

const char* const kTownList = "<ITEMS>\r\n</ITEMS>\r\n<RECTANGLES>\r\nTown\r\n1000\r\n1200\r\n1000\r\n1200\r\n</RECTANGLES>\r\n";

std::string WorldOf(const std::vector<bool>& kept) {
    std::vector<std::string> lines{"TITLE=t", ""};
    for (size_t i = 0; i < kBlocks.size(); ++i) {
        if (!kept[i]) continue;
        lines.insert(lines.end(), kBlocks[i].begin(), kBlocks[i].end());
        lines.emplace_back("");
    }
    lines.emplace_back("[EOF]");
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

struct ModeCase {
    const char* Name;
    std::vector<std::string> Mode;
    std::vector<bool> Kept;
    std::optional<int> WentWithHolder;
    bool FromStandardInput = false;  // --input=- with the world file as standard input
    // Run in the world's folder beside a file named "-" that holds another
    // world: standard input has no name to be opened again by.
    bool BesideAFileNamedDash = false;
};

std::ostream& operator<<(std::ostream& out, const ModeCase& c) { return out << c.Name; }

class ContentsModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ContentsModeTest, KeepsTheWorldAsTheModeSays) {
    const ModeCase& c = GetParam();
#ifdef _WIN32
    // The Windows process runner gives the child no standard input of a file.
    if (c.FromStandardInput) GTEST_SKIP() << "standard input from a file is tested on POSIX only";
#endif
    const std::vector<bool> everything(kBlocks.size(), true);
    BatchFiles files(WorldOf(everything), kTownList);
    std::vector<std::string> arguments{c.FromStandardInput ? "--input=-" : "--input={in}", "--output={out}",
                                       "--list={list}", "--rectangles=in", "--removed={tmp}/removed.scp"};
    arguments.insert(arguments.end(), c.Mode.begin(), c.Mode.end());
    SpawnOptions options;
    if (c.FromStandardInput) options.StdinPath = files.Input();
    if (c.BesideAFileNamedDash) {
        WriteBytes(files.Folder() + "/-", WorldOf({true, false, true, false, false, true, true}));
        options.WorkingDirectory = files.Folder();
    }

    ProcessResult result = files.Run(arguments, options);

    ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_EQ(ReadBytes(files.Output()), WorldOf(c.Kept));
    std::vector<bool> removed(c.Kept.size());
    int removedCount = 0;
    for (size_t i = 0; i < c.Kept.size(); ++i) removedCount += (removed[i] = !c.Kept[i]) ? 1 : 0;
    EXPECT_EQ(ReadBytes(files.Folder() + "/removed.scp"), WorldOf(removed));
    ExpectCompletedRun(result.StdoutLines(),
                       ValidatedLines("Not filtering Facets....",
                                      "Filtering rectangles where value is equal to list values.",
                                      "Not filtering items....", c.WentWithHolder.has_value()),
                       removedCount, static_cast<int>(kBlocks.size()), c.WentWithHolder);
    EXPECT_EQ(ReadBytes(files.Input()), files.InputBytes());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContentsModeTest,
    ::testing::Values(
        ModeCase{"FollowByDefault", {}, {false, false, false, false, true, true, false}, 4},
        ModeCase{"Follow", {"--contents=follow"}, {false, false, false, false, true, true, false}, 4},
        // A regular file is read twice whatever name it comes by.
        ModeCase{"FollowFromStandardInput", {"--contents=follow"}, {false, false, false, false, true, true, false}, 4,
                 true},
        ModeCase{"FollowFromStandardInputBesideAFileNamedDash", {"--contents=follow"},
                 {false, false, false, false, true, true, false}, 4, true, true},
        // The backpack inherits the man's place, the torch stands at its own
        // container spot, the shirt takes the torch's.
        ModeCase{"OwnLines", {"--contents=own-lines"}, {false, false, true, true, true, false, false}, std::nullopt}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace scrubwell::testing
