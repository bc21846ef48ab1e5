// Runs of scrubwell-batch that fail: a list file that does not load, a facet
// that is not a number, world files that cannot be opened or written, and an
// output that is the input under another name.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BatchFiles.h"

namespace scrubwell::testing {
namespace {

// These are the status lines expected of a run whose only enabled filter is --items=equal, the one
// filter the runs in these tests switch on.
constexpr const char* kNoFacets = "Not filtering Facets....";
constexpr const char* kNoRectangles = "Not filtering rectangles....";
constexpr const char* kItemsEqual = "Filtering item where value is equal to list values.";

struct ListCase {
    const char* Name;
    std::string ListText;  // written to {list}
    // Tells a missing list from an empty one. Both cases have an empty ListText, but only the
    // missing one has its file deleted before the run.
    bool ListMissing;
    int Number;
    std::string DescriptionStart;
};

std::ostream& operator<<(std::ostream& out, const ListCase& c) { return out << c.Name; }

class ListFailureTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListFailureTest, ReportsTheLoadingFailureAndDoesNothingElse) {
    const ListCase& c = GetParam();
    // The pointer is never null, even for an empty text, so {list} is always set up here; a null
    // pointer is what other tests pass when they want no list.
    BatchFiles files(WorldFileText(), c.ListText.c_str());
    if (c.ListMissing) std::filesystem::remove(files.List());

    ProcessResult result = files.Run({"--input={in}", "--output={out}", "--list={list}", "--items=equal"});

    EXPECT_EQ(result.ExitCode, 1);
    // A list that does not load stops the run before the lines about the filters are printed. The
    // later failures below do print them, so empty output places this failure ahead of validation.
    EXPECT_EQ(result.Stdout, "");
    ExpectErrorLines(result.StderrLines(), Report(c.DescriptionStart, c.Number, kListLoadingLine));
    EXPECT_FALSE(files.OutputExists());
}

// EndsAfterItems has a complete item section but no rectangle section, which is still a premature
// end. In CoordinateOverflow the text 3000000000 is a well-formed number beyond 2147483647, so it
// must give Overflow and not the Type mismatch that "wide" gives. 502 items are one more than the
// 501 entries the table holds.
INSTANTIATE_TEST_SUITE_P(
    Table, ListFailureTest,
    ::testing::Values(ListCase{"Missing", "", true, 53, "File not found"},
                      ListCase{"Empty", "", false, 62, "Input past end of file"},
                      ListCase{"EndsAfterItems", "<ITEMS>\nTorch\ni_torch\n</ITEMS>\n", false, 62,
                               "Input past end of file"},
                      ListCase{"CoordinateNotANumber",
                               "<ITEMS>\n</ITEMS>\n<RECTANGLES>\nTown\n0\nwide\n0\n100\n</RECTANGLES>\n", false, 13,
                               "Type mismatch"},
                      ListCase{"CoordinateOverflow",
                               "<ITEMS>\n</ITEMS>\n<RECTANGLES>\nTown\n0\n3000000000\n0\n100\n</RECTANGLES>\n", false,
                               6, "Overflow"},
                      ListCase{"MoreThan501Items", ManyItemsList(502), false, 9, "Subscript out of range"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct RunFailureCase {
    const char* Name;
    std::string WorldText;
    std::vector<std::string> Arguments;
    std::vector<std::string> StdoutLines;
    std::vector<ErrorLine> StderrLines;  // "{tmp}" stands for the folder, "{in}" for the input
    // Whether {out} exists after the run. It is false throughout the table, including the cases
    // that fail once processing has begun.
    bool OutputCreated;
};

std::ostream& operator<<(std::ostream& out, const RunFailureCase& c) { return out << c.Name; }

// Standard output of a run that loaded its list and then failed to open one of its world files.
std::vector<std::string> ValidatedItemRun() { return ValidatedLines(kNoFacets, kNoRectangles, kItemsEqual); }

// Adds the line printed once both world files are open, so a case expecting it failed while
// reading or writing, not while opening.
std::vector<std::string> StartedItemRun() {
    std::vector<std::string> lines = ValidatedItemRun();
    lines.push_back("Processing file...");
    return lines;
}

// Keeps the reports in the order the program makes them, first before second.
std::vector<ErrorLine> Concat(std::vector<ErrorLine> first, const std::vector<ErrorLine>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class RunFailureTest : public ::testing::TestWithParam<RunFailureCase> {};

TEST_P(RunFailureTest, ReportsOnStandardErrorAndExitsOne) {
    const RunFailureCase& c = GetParam();
    BatchFiles files(c.WorldText);
    // The table is shared and constant, and the folder's path is known only once BatchFiles
    // exists, so the placeholders are filled in on a copy.
    std::vector<ErrorLine> expectedErrors = c.StderrLines;
    for (ErrorLine& line : expectedErrors) {
        // The 5 here and the 4 below are the lengths of "{tmp}" and "{in}". Only the first
        // occurrence in a line is replaced, so an expected line can hold each placeholder once.
        if (size_t at = line.Text.find("{tmp}"); at != std::string::npos) line.Text.replace(at, 5, files.Folder());
        if (size_t at = line.Text.find("{in}"); at != std::string::npos) line.Text.replace(at, 4, files.Input());
    }

    ProcessResult result = files.Run(c.Arguments);

    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.StdoutLines(), c.StdoutLines);
    ExpectErrorLines(result.StderrLines(), expectedErrors);
    EXPECT_EQ(files.OutputExists(), c.OutputCreated);
    // A failed run must also clear away its unfinished output, not just keep it from the final
    // name.
    EXPECT_EQ(PartialFilesIn(files.Folder()), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(files.Input()), files.InputBytes());
}

const std::vector<std::string> kItemArguments = {"--list={list}", "--items=equal"};

// Completes the file arguments of a case with the list and the item filter, so that each run gets
// past validation and fails on its world files.
std::vector<std::string> With(std::vector<std::string> files) {
    files.insert(files.end(), kItemArguments.begin(), kItemArguments.end());
    return files;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunFailureTest,
    ::testing::Values(
        RunFailureCase{"MissingInput", WorldFileText(), With({"--input={tmp}/missing.scp", "--output={out}"}),
                       ValidatedItemRun(), Report("File not found: {tmp}/missing.scp", 53, kFilterEngineLine), false},
        RunFailureCase{"InputIsAFolder", WorldFileText(), With({"--input={tmp}", "--output={out}"}),
                       ValidatedItemRun(), Report("Path/File access error: {tmp}", 75, kFilterEngineLine), false},
        RunFailureCase{"OutputFolderMissing", WorldFileText(),
                       With({"--input={in}", "--output={tmp}/nowhere/clean.scp"}), ValidatedItemRun(),
                       Report("Path not found: {tmp}/nowhere/clean.scp", 76, kFilterEngineLine), false},
        RunFailureCase{"OutputOnAFullDisk", WorldFileText(), With({"--input={in}", "--output=/dev/full"}),
                       StartedItemRun(), Report("Disk full", 61, kFilterEngineLine), false},
        // The reader reports first and closes every file; the run then fails
        // on the closed files with its own report. What was written so far
        // never reaches the output's name.
        RunFailureCase{"PositionNotANumber", "[WORLDITEM i_gold]\nP=5,5\n\n[WORLDITEM i_gold]\nP=abc,5\n\n[EOF]\n",
                       With({"--input={in}", "--output={out}"}), StartedItemRun(),
                       Concat(Report("Type mismatch: \"P=abc,5\" at line 5 of {in}", 13, kItemLoaderLine),
                              Report("Bad file name or number", 52, kFilterEngineLine)),
                       false}),
    [](const auto& info) { return std::string(info.param.Name); });

// A cleaned world from an earlier run survives a run that fails half way,
// in both ways of judging contents; so does an earlier removed-objects file.
TEST(PreviousOutputTest, SurvivesAFailedRunByteForByte) {
    for (const char* contents : {"--contents=follow", "--contents=own-lines"}) {
        // The bad position is in the second object, so a valid one comes before it. Each mode gets
        // its own BatchFiles and does not start from what the other left.
        BatchFiles files("[WORLDITEM i_gold]\nP=5,5\n\n[WORLDITEM i_rock]\nP=abc,5\n\n[EOF]\n");
        const std::string previous = "\r\n[WORLDITEM i_kept_before]\r\n\r\n[EOF]\r\n";
        const std::string removed = files.Folder() + "/removed.scp";
        WriteBytes(files.Output(), previous);
        // The two earlier files differ in content, so writing one in place of the other would show
        // up as well.
        WriteBytes(removed, previous + "removed");

        ProcessResult result = files.Run(With({"--input={in}", "--output={out}", "--removed=" + removed, contents}));

        EXPECT_EQ(result.ExitCode, 1) << contents;
        EXPECT_EQ(ReadBytes(files.Output()), previous) << contents;
        EXPECT_EQ(ReadBytes(removed), previous + "removed") << contents;
        EXPECT_EQ(PartialFilesIn(files.Folder()), std::vector<std::string>{}) << contents;
    }
}

// The output names the input through another path: refused before anything
// is created or emptied, and the input keeps every byte.
struct SameFileCase {
    const char* Name;
    std::string Output;  // relative to {tmp} unless absolute
    bool RunInFolder;    // the batch starts in {tmp}
    bool ThroughSymbolicLink = false;
};

std::ostream& operator<<(std::ostream& out, const SameFileCase& c) { return out << c.Name; }

class SameFileTest : public ::testing::TestWithParam<SameFileCase> {};

TEST_P(SameFileTest, IsRefusedWithFileAlreadyOpen) {
    const SameFileCase& c = GetParam();
    BatchFiles files;
    std::filesystem::path folder = files.Folder();
    // "sub/.." resolves on POSIX only if sub exists, so the OtherSpelling case needs this folder.
    std::filesystem::create_directory(folder / "sub");
    // The link is tried for every case, but a system that cannot make one skips only the cases
    // that go through it.
    bool linked = MakeSymbolicLink(files.Input(), files.Folder() + "/link.scp");
    if (c.ThroughSymbolicLink && !linked) GTEST_SKIP() << "this system makes no symbolic link here";
    std::filesystem::create_hard_link(files.Input(), folder / "hard.scp");
    SpawnOptions options;
    if (c.RunInFolder) options.WorkingDirectory = files.Folder();
    // A case run in the folder passes its name as it stands, to be resolved against the working
    // directory. The others are joined as plain text, so a spelling such as "sub/..//./world.scp"
    // reaches the program unchanged.
    std::string output = c.RunInFolder ? c.Output : files.Folder() + "/" + c.Output;

    ProcessResult result = files.Run(With({"--input={in}", "--output=" + output}), options);

    EXPECT_EQ(result.ExitCode, 1);
    // The refusal comes after validation but before "Processing file...".
    EXPECT_EQ(result.StdoutLines(), ValidatedItemRun());
    // The message repeats the output path as it was given, not the file it resolves to.
    ExpectErrorLines(result.StderrLines(), Report("File already open: " + output, 55, kFilterEngineLine));
    // Each of these outputs leads to the input's own bytes, so opening one for writing and
    // emptying it would destroy the world being read.
    EXPECT_EQ(ReadBytes(files.Input()), files.InputBytes());
    EXPECT_FALSE(files.OutputExists());
}

// HardLink is the case that comparing resolved paths cannot catch: hard.scp and world.scp are two
// equal names of one file, with no link to follow from one to the other.
INSTANTIATE_TEST_SUITE_P(Table, SameFileTest,
                         ::testing::Values(SameFileCase{"SamePath", "world.scp", false},
                                           SameFileCase{"SymbolicLink", "link.scp", false, true},
                                           SameFileCase{"HardLink", "hard.scp", false},
                                           SameFileCase{"RelativePath", "world.scp", true},
                                           SameFileCase{"RelativeThroughLink", "./link.scp", true, true},
                                           SameFileCase{"OtherSpelling", "sub/..//./world.scp", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace scrubwell::testing
