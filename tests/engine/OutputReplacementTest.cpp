// A regular output (and the removed objects' file) is written under a name
// of its own beside it and takes the output's name only when the run ends:
// a failed run leaves the previous output as it was, a killed one a file
// whose name says it is partial.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "EngineFixtures.h"

namespace scrubwell {
namespace {

using scrubwell::testing::CrLfLines;
using scrubwell::testing::PartialFilesIn;
using scrubwell::testing::ReadBytes;
using scrubwell::testing::RunFixture;
using scrubwell::testing::SetItems;
using scrubwell::testing::WriteBytes;
using scrubwell::testing::kItemsEqual;

const std::string kPreviousOutput = CrLfLines({"", "[WORLDITEM i_earlier]", "", "[EOF]"});
const std::string kPreviousRemoved = CrLfLines({"", "[WORLDITEM i_removed_before]", "", "[EOF]"});

std::string World(const std::string& lastPosition) {
    return CrLfLines({"[WORLDITEM i_gold]", "P=1,1", "", "[WORLDITEM i_rock]", "P=2,2", "", "[WORLDITEM i_gold]",
                      "P=3,3", "", "[WORLDITEM i_rock]", lastPosition, "", "[EOF]"});
}
const std::string kKept = CrLfLines({"", "[WORLDITEM i_rock]", "P=2,2", "", "[WORLDITEM i_rock]", "P=4,4", "", "[EOF]"});
const std::string kRemoved = CrLfLines({"", "[WORLDITEM i_gold]", "P=1,1", "", "[WORLDITEM i_gold]", "P=3,3", "", "[EOF]"});

enum class Ending { Completed, Halted, Failed };

struct EndingCase {
    const char* Name;
    Ending Ends;
    bool ContentsFollow;
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.Name; }

class OutputReplacementTest : public RunFixture, public ::testing::WithParamInterface<EndingCase> {
protected:
    std::string removedPath = dir.File("removed.scp");
};

TEST_P(OutputReplacementTest, TheOutputsTakeTheirNamesOnlyWhenTheRunEnds) {
    const EndingCase& c = GetParam();
    SetItems(engine.Filters, {{"Gold", "i_gold"}});
    // A position that does not convert fails the run at the last object.
    WriteBytes(inputPath, World(c.Ends == Ending::Failed ? "P=abc,4" : "P=4,4"));
    WriteBytes(outputPath, kPreviousOutput);
    WriteBytes(removedPath, kPreviousRemoved);
    std::vector<std::string> partialDuringTheRun;
    // With contents following, the failure comes in the first pass.
    const bool inTheFirstPass = c.Ends == Ending::Failed && c.ContentsFollow;
    host.OnPump = [&] {
        if ((inTheFirstPass ? run.ReadingCount : run.ProcessedCount) != 2 || !partialDuringTheRun.empty()) return;
        // What a kill here would leave: both names as they were, and the new
        // files beside them under names that say they are partial.
        EXPECT_EQ(ReadBytes(outputPath), kPreviousOutput);
        EXPECT_EQ(ReadBytes(removedPath), kPreviousRemoved);
        partialDuringTheRun = PartialFilesIn(dir.Path());
        if (c.Ends == Ending::Halted) run.HaltRequested = true;
    };
    RunOptions options = kItemsEqual;
    options.ContentsFollow = c.ContentsFollow;

    RunOutcome outcome = run.RunFilter(options, inputPath, outputPath, removedPath);

    ASSERT_EQ(partialDuringTheRun.size(), 2u);
    for (const std::string& name : partialDuringTheRun) {
        EXPECT_TRUE(std::regex_match(name, std::regex("(out|removed)\\.scp\\.partial-[A-Za-z0-9]{6}"))) << name;
    }
    EXPECT_EQ(PartialFilesIn(dir.Path()), std::vector<std::string>{});
    switch (c.Ends) {
        case Ending::Completed:
            EXPECT_EQ(outcome, RunOutcome::Completed);
            EXPECT_EQ(Output(), kKept);
            EXPECT_EQ(ReadBytes(removedPath), kRemoved);
            break;
        case Ending::Halted:
            // What was written so far, as a halt has always left it: no
            // "[EOF]", nothing of the previous output.
            EXPECT_EQ(outcome, RunOutcome::Halted);
            EXPECT_TRUE(kKept.starts_with(Output()) && Output().size() < kKept.size()) << Output();
            EXPECT_TRUE(kRemoved.starts_with(ReadBytes(removedPath)));
            EXPECT_NE(Output().find("[WORLDITEM i_rock]"), std::string::npos);
            break;
        case Ending::Failed:
            EXPECT_EQ(outcome, RunOutcome::Failed);
            EXPECT_EQ(Output(), kPreviousOutput);
            EXPECT_EQ(ReadBytes(removedPath), kPreviousRemoved);
            break;
    }
    ExpectIdleState();
}

INSTANTIATE_TEST_SUITE_P(
    Endings, OutputReplacementTest,
    ::testing::Values(EndingCase{"Completed", Ending::Completed, false},
                      EndingCase{"CompletedWithContentsFollowing", Ending::Completed, true},
                      EndingCase{"Halted", Ending::Halted, false},
                      EndingCase{"HaltedInTheSecondPass", Ending::Halted, true},
                      EndingCase{"FailedOnAPositionLine", Ending::Failed, false},
                      EndingCase{"FailedOnAPositionLineInTheFirstPass", Ending::Failed, true}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.Name); });

TEST_F(OutputReplacementTest, AFailedRunCreatesNoOutputWhereThereWasNone) {
    SetItems(engine.Filters, {{"Gold", "i_gold"}});
    ASSERT_EQ(run.RunFilter(kItemsEqual, (WriteBytes(inputPath, World("P=abc,4")), inputPath), outputPath, removedPath),
              RunOutcome::Failed);
    EXPECT_FALSE(std::filesystem::exists(outputPath));
    EXPECT_FALSE(std::filesystem::exists(removedPath));
    EXPECT_EQ(PartialFilesIn(dir.Path()), std::vector<std::string>{});
}

// Two names of one file that does not exist yet cannot both be written.
TEST_F(OutputReplacementTest, TheRemovedFileAsTheNewOutputByAnotherSpellingIsRefused) {
    std::filesystem::create_directory(dir.Path() / "sub");
    WriteBytes(inputPath, World("P=4,4"));
    const std::string otherSpelling = dir.File("sub/../out.scp");
    ASSERT_EQ(run.RunFilter(kItemsEqual, inputPath, outputPath, otherSpelling), RunOutcome::Failed);
    ASSERT_EQ(host.Status.size(), 3u);
    EXPECT_EQ(host.Status[0], "Oops description: File already open: " + otherSpelling +
                                  " is the same file as one that is open");
    EXPECT_FALSE(std::filesystem::exists(outputPath));
    EXPECT_EQ(PartialFilesIn(dir.Path()), std::vector<std::string>{});
}

#ifndef _WIN32
// The new file is made as any new file would be, and a link at the output's
// name stays a link: the file it points to is the one replaced.
TEST_F(OutputReplacementTest, ALinkStaysALinkAndTheReplacedFileKeepsItsPermissions) {
    SetItems(engine.Filters, {{"Gold", "i_gold"}});
    WriteBytes(inputPath, World("P=4,4"));
    const std::string target = dir.File("target.scp");
    WriteBytes(target, kPreviousOutput);
    const auto shared = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                        std::filesystem::perms::group_read;
    std::filesystem::permissions(target, shared);
    std::filesystem::create_symlink(target, outputPath);
    ASSERT_EQ(run.RunFilter(kItemsEqual, inputPath, outputPath), RunOutcome::Completed);
    EXPECT_TRUE(std::filesystem::is_symlink(outputPath));
    EXPECT_EQ(ReadBytes(target), kKept);
    EXPECT_EQ(std::filesystem::status(target).permissions(), shared);

    // A new output gets what any new file gets.
    const std::string usual = dir.File("usual.scp");
    WriteBytes(usual, "");
    const std::string fresh = dir.File("fresh.scp");
    ASSERT_EQ(run.RunFilter(kItemsEqual, inputPath, fresh), RunOutcome::Completed);
    EXPECT_EQ(std::filesystem::status(fresh).permissions(), std::filesystem::status(usual).permissions());
}
#endif

}  // namespace
}  // namespace scrubwell
