// How a run ends: completed, halted, refused or failed, and what each ending
// leaves behind.

#include <gtest/gtest.h>
#include <ostream>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "ListFile.h"
#include "RunCommand.h"

namespace scrubwell {
namespace {

using scrubwell::testing::CrLfLines;
using scrubwell::testing::HasLineStartingWith;
using scrubwell::testing::kItemsEqual;
using scrubwell::testing::ReadBytes;
using scrubwell::testing::RunFixture;
using scrubwell::testing::SetItems;
using scrubwell::testing::WriteBytes;
using Lines = std::vector<std::string>;

// Turns each pair into a header, an ID line and an empty line, then closes with the end marker:
// {"i_b", "4"} gives "[WORLDITEM i_b]", "ID=4", "". The result has no leading empty line, so tests
// that use it as expected output put "\r\n" in front.
std::string Objects(std::initializer_list<std::pair<const char*, const char*>> codesAndIds) {
    Lines lines;
    for (const auto& [code, id] : codesAndIds) lines.insert(lines.end(), {std::string("[WORLDITEM ") + code + "]",
                                                                          std::string("ID=") + id, ""});
    lines.emplace_back("[EOF]");
    return CrLfLines(lines);
}

// With i_a listed, kItemsEqual removes objects 1 to 3 and keeps 4 and 5. The tests below count on
// this split and on the order.
const std::string kFiveObjects = Objects({{"i_a", "1"}, {"i_a", "2"}, {"i_a", "3"}, {"i_b", "4"}, {"i_b", "5"}});

class FilterRunEndingTest : public RunFixture {
protected:
    // The derived fixtures FullDiskTest and EndingStateTest inherit this list as well.
    void SetUp() override { SetItems(engine.Filters, {{"A", "i_a"}}); }

    // Looks at the last three messages only, so messages from earlier in the run may come before
    // them. Neither statistics line may appear anywhere, since a failed run must not look
    // finished.
    void ExpectFailureReport(int32_t number) const {
        // Guards the subtraction below: with fewer than three messages, the unsigned size minus 3
        // would wrap round. The assertion leaves this helper but not the test that called it.
        ASSERT_GE(host.Status.size(), 3u);
        const std::string* last = &host.Status[host.Status.size() - 3];
        EXPECT_TRUE(last[0].starts_with("Oops description: " + std::string(FailureText(number)))) << last[0];
        EXPECT_EQ(last[1], "Oops number: " + std::to_string(number));
        EXPECT_EQ(last[2], "Error in filter engine.  Pffft....");
        EXPECT_FALSE(HasLineStartingWith(host.Status, "Removed "));
        EXPECT_FALSE(HasLineStartingWith(host.Status, "Processed "));
    }
};

TEST_F(FilterRunEndingTest, HaltStopsAtTheNextObjectWithoutStatistics) {
    // The count is 2 once two objects are done. ItemsEqual is false here, so the listed i_a
    // objects are kept and the output shows how far the run came.
    host.OnPump = [this] {
        if (run.ProcessedCount == 2) run.HaltRequested = true;
    };
    LookBusy();
    ASSERT_EQ(RunOn(kFiveObjects, {.UseItems = true, .ItemsEqual = false}), RunOutcome::Halted);
    // The click is handled while the third header is looked for; that
    // object is still finished.
    EXPECT_EQ(Output(), CrLfLines({"", "[WORLDITEM i_a]", "ID=1", "", "[WORLDITEM i_a]", "ID=2", "",
                                   "[WORLDITEM i_a]", "ID=3", ""}));
    EXPECT_EQ(host.Status, Lines{"Processing file..."});
    // The run clears the request itself. A request left standing would stop the following run at
    // its start, as the next test shows.
    EXPECT_FALSE(run.HaltRequested);
    ExpectIdleState();
}

TEST_F(FilterRunEndingTest, HaltPendingAtTheStartStopsAfterThePreamble) {
    // Starting a run does not discard a request that is already set. The preamble and its closing
    // empty line are still written, but no object is, and neither is the end marker.
    run.HaltRequested = true;
    ASSERT_EQ(RunOn("preamble\r\n" + kFiveObjects, kItemsEqual), RunOutcome::Halted);
    EXPECT_EQ(Output(), "preamble\r\n\r\n");
    EXPECT_EQ(host.Status, Lines{"Processing file..."});
    EXPECT_FALSE(run.HaltRequested);
    ExpectIdleState();
}

// Objects 1 and 2 are removed while i_a is listed. The list is then swapped before object 3 is
// decided, so 3 is kept and 4 and 5 go, which makes four removed. Setting the same list again on
// later calls with the count at 2 changes nothing.
TEST_F(FilterRunEndingTest, ListChangedBetweenObjectsDecidesFromTheNextObjectOn) {
    host.OnPump = [this] {
        if (run.ProcessedCount == 2) SetItems(engine.Filters, {{"B", "i_b"}});
    };
    ASSERT_EQ(RunOn(kFiveObjects, kItemsEqual), RunOutcome::Completed);
    EXPECT_EQ(Output(), CrLfLines({"", "[WORLDITEM i_a]", "ID=3", "", "[EOF]"}));
    EXPECT_EQ(host.Status[1], "Removed 4 items.");
}

// The run keeps copies of the rectangles: a change must reach them too.
TEST_F(FilterRunEndingTest, RectanglesChangedBetweenObjectsDecideFromTheNextObjectOn) {
    using scrubwell::testing::kRectanglesIn;
    using scrubwell::testing::SetRectangles;
    SetRectangles(engine.Filters, {{"Far", 50, 50, 60, 60}});
    host.OnPump = [this] {
        if (run.ProcessedCount == 2) SetRectangles(engine.Filters, {{"Origin", -1, -1, 1, 1}});
    };
    ASSERT_EQ(RunOn(kFiveObjects, kRectanglesIn), RunOutcome::Completed);
    EXPECT_EQ(Output(), CrLfLines({"", "[WORLDITEM i_a]", "ID=1", "", "[WORLDITEM i_a]", "ID=2", "", "[EOF]"}));
    EXPECT_EQ(host.Status[1], "Removed 3 items.");
}

TEST_F(FilterRunEndingTest, ListFileLoadedDuringTheRunDecidesFromTheNextObjectOn) {
    std::string listPath = dir.File("b.lst");
    WriteBytes(listPath, CrLfLines({"<ITEMS>", "B", "i_b", "</ITEMS>", "<RECTANGLES>", "</RECTANGLES>"}));
    bool loaded = false;
    host.OnPump = [&] {
        if (run.ProcessedCount != 2 || loaded) return;
        loaded = true;
        EXPECT_FALSE(ReadListFile(listPath, engine.Filters.MutableRectangleList(), engine.Filters.MutableItemList(),
                                  engine.Filters.MutablePropertyList(), engine.ReadHandler, host));
    };
    ASSERT_EQ(RunOn(kFiveObjects, kItemsEqual), RunOutcome::Completed);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Output(), CrLfLines({"", "[WORLDITEM i_a]", "ID=3", "", "[EOF]"}));
    EXPECT_EQ(host.Status.back(), "Processed 5 items.");
    ExpectIdleState();
}

TEST_F(FilterRunEndingTest, RunStartedWhileARunIsInProgressIsRefused) {
    std::string otherInput = dir.File("other.scp");
    std::string otherOutput = dir.File("other-out.scp");
    WriteBytes(otherInput, kFiveObjects);
    std::vector<RunOutcome> nested;
    host.OnPump = [&] {
        // Tries the nested runs once, while the outer run has one object behind it.
        if (run.ProcessedCount != 1 || !nested.empty()) return;
        size_t statusBefore = host.Status.size();
        nested.push_back(run.RunFilter(kItemsEqual, otherInput, otherOutput));
        RunRequest request;
        request.InputFileName = otherInput;
        request.OutputFileName = otherOutput;
        request.ItemsChecked = true;
        request.ItemsEqual = true;
        nested.push_back(ExecuteRunCommand(request, run, engine.Filters, host));
        // A refusal leaves no trace: there is no message, the controls stay as the outer run set
        // them, and the outer count is not reset. Both ways in are tried, RunFilter directly and
        // ExecuteRunCommand.
        EXPECT_EQ(host.Status.size(), statusBefore);
        EXPECT_FALSE(host.Idle);
        EXPECT_FALSE(host.EditorEnabled);
        EXPECT_TRUE(host.HaltEnabled);
        EXPECT_EQ(run.ProcessedCount, 1);
    };
    LookBusy();
    ASSERT_EQ(RunOn(kFiveObjects, kItemsEqual), RunOutcome::Completed);
    EXPECT_EQ(nested, (std::vector<RunOutcome>{RunOutcome::Refused, RunOutcome::Refused}));
    // The refusal comes before the output is opened, so not even an empty file appears.
    EXPECT_FALSE(std::filesystem::exists(otherOutput));
    EXPECT_EQ(Output(), "\r\n" + Objects({{"i_b", "4"}, {"i_b", "5"}}));
    EXPECT_EQ(host.Status.back(), "Processed 5 items.");
}

TEST_F(FilterRunEndingTest, MissingInputLeavesTheOutputUncreated) {
    LookBusy();
    EXPECT_EQ(run.RunFilter(kItemsEqual, dir.File("missing.scp"), outputPath), RunOutcome::Failed);
    EXPECT_FALSE(std::filesystem::exists(outputPath));
    // Exactly the three report lines and no "Processing file...", so a missing input fails before
    // that message is sent.
    EXPECT_EQ(host.Status.size(), 3u);
    ExpectFailureReport(kFileNotFound);
    ExpectIdleState();
}

// Holds the order of opening: the input has to be found before the output is touched. Opening the
// output first would empty the earlier file.
TEST_F(FilterRunEndingTest, ExistingOutputIsNotEmptiedWhenTheInputIsMissing) {
    WriteBytes(outputPath, "an earlier output\r\n");
    EXPECT_EQ(run.RunFilter(kItemsEqual, dir.File("missing.scp"), outputPath), RunOutcome::Failed);
    EXPECT_EQ(ReadBytes(outputPath), "an earlier output\r\n");
}

TEST_F(FilterRunEndingTest, SameFileAsInputAndOutputIsRefusedAndTheInputKept) {
    WriteBytes(inputPath, kFiveObjects);
    std::vector<std::string> outputs = {inputPath};
    // The link is a different path to the same file, so comparing the two names as text would not
    // catch it. Where no link can be made, only the plain case runs.
    if (testing::MakeSymbolicLink(inputPath, dir.File("link.scp"))) outputs.push_back(dir.File("link.scp"));
    for (const std::string& output : outputs) {
        // Each round starts with no messages, so the report that is checked must come from this
        // run and not from the round before.
        host.Status.clear();
        LookBusy();
        EXPECT_EQ(run.RunFilter(kItemsEqual, inputPath, output), RunOutcome::Failed);
        ExpectFailureReport(kFileAlreadyOpen);
        EXPECT_EQ(ReadBytes(inputPath), kFiveObjects);
        ExpectIdleState();
    }
}

TEST_F(FilterRunEndingTest, MissingOutputFolderGives76) {
    WriteBytes(inputPath, kFiveObjects);
    EXPECT_EQ(run.RunFilter(kItemsEqual, inputPath, dir.File("nowhere/out.scp")), RunOutcome::Failed);
    ExpectFailureReport(kPathNotFound);
    EXPECT_EQ(ReadBytes(inputPath), kFiveObjects);
    ExpectIdleState();
}

// The parameter is the number of objects in the input.
class FullDiskTest : public FilterRunEndingTest, public ::testing::WithParamInterface<int> {};

// A small output fails only when it is finally written out; a large one
// fails in the middle of the run.
TEST_P(FullDiskTest, IsReportedAsAFailureAndNotAsSuccess) {
    // Writes to this device fail as they do on a full disk. Where it does not exist the test is
    // skipped.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    std::string input;
    // Each object takes 129 bytes and i_keep is not listed, so all of them are written. Three
    // objects make under 400 bytes, while 20000 make about 2.6 million.
    for (int i = 0; i < GetParam(); ++i) input += "[WORLDITEM i_keep]\r\nDATA=" + std::string(100, 'x') + "\r\n\r\n";
    input += "[EOF]\r\n";
    WriteBytes(inputPath, input);
    LookBusy();
    EXPECT_EQ(run.RunFilter(kItemsEqual, inputPath, "/dev/full"), RunOutcome::Failed);
    ExpectFailureReport(kDiskFull);
    // Opening the output succeeds here, so the start message comes before the failure, unlike with
    // a missing input.
    EXPECT_EQ(host.Status.front(), "Processing file...");
    ExpectIdleState();
}

INSTANTIATE_TEST_SUITE_P(ObjectCounts, FullDiskTest, ::testing::Values(3, 20000));

// Every way a run can end leaves the window idle, and the next run works.
enum class Ending { Completed, Halted, MissingInput, SameFile, ReaderFailure, FullDisk };

// The names serve as test name suffixes, so they must be unique and hold only letters, digits or
// underscores. The return after the switch covers a value outside the enumeration.
const char* EndingName(Ending ending) {
    switch (ending) {
        case Ending::Completed: return "Completed";
        case Ending::Halted: return "Halted";
        case Ending::MissingInput: return "MissingInput";
        case Ending::SameFile: return "SameFile";
        case Ending::ReaderFailure: return "ReaderFailure";
        case Ending::FullDisk: return "FullDisk";
    }
    return "";
}

void PrintTo(Ending ending, std::ostream* out) { *out << EndingName(ending); }

class EndingStateTest : public FilterRunEndingTest, public ::testing::WithParamInterface<Ending> {};

// Each ending comes from changing one thing: the input path, the output path, the input's contents
// or the pump hook. The same run object then has to complete a second run on fresh files.
TEST_P(EndingStateTest, LeavesTheIdleStateAndAllowsTheNextRun) {
    WriteBytes(inputPath, kFiveObjects);
    std::string input = inputPath;
    std::string output = outputPath;
    // Four of the six endings fail, so only Completed and Halted set another outcome.
    RunOutcome expected = RunOutcome::Failed;
    switch (GetParam()) {
        case Ending::Completed: expected = RunOutcome::Completed; break;
        case Ending::Halted:
            expected = RunOutcome::Halted;
            // Assigns on every call instead of only setting, so the request is withdrawn again
            // whenever the count is not 1.
            host.OnPump = [this] { run.HaltRequested = run.ProcessedCount == 1; };
            break;
        case Ending::MissingInput: input = dir.File("missing.scp"); break;
        case Ending::SameFile: output = inputPath; break;
        // Replaces the input with an object whose x coordinate is not a number, which makes the
        // reader fail.
        case Ending::ReaderFailure: WriteBytes(inputPath, CrLfLines({"[WORLDITEM a]", "P=x,1", ""})); break;
        case Ending::FullDisk:
            if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
            output = "/dev/full";
            break;
    }
    LookBusy();
    EXPECT_EQ(run.RunFilter(kItemsEqual, input, output), expected);
    ExpectIdleState();
    if (expected != RunOutcome::Failed) {
        EXPECT_FALSE(run.HaltRequested);
    }

    // The Halted case's hook would otherwise stop the second run as well.
    host.OnPump = nullptr;
    host.Status.clear();
    std::string nextInput = dir.File("next.scp");
    std::string nextOutput = dir.File("next-out.scp");
    WriteBytes(nextInput, kFiveObjects);
    EXPECT_EQ(run.RunFilter(kItemsEqual, nextInput, nextOutput), RunOutcome::Completed);
    // The exact bytes show that nothing from the first run leaks into the second, and that the
    // item list still selects i_a.
    EXPECT_EQ(ReadBytes(nextOutput), "\r\n" + Objects({{"i_b", "4"}, {"i_b", "5"}}));
    ExpectIdleState();
}

INSTANTIATE_TEST_SUITE_P(Endings, EndingStateTest,
                         ::testing::Values(Ending::Completed, Ending::Halted, Ending::MissingInput, Ending::SameFile,
                                           Ending::ReaderFailure, Ending::FullDisk),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             return std::string(EndingName(info.param));
                         });

}  // namespace
}  // namespace scrubwell
