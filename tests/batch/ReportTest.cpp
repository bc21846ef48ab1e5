// --report and --dry-run through the built program: the CSV of a run in each
// contents mode against its fixture file, the dry run's table and the files
// it leaves alone, the report on standard output, and a failed run that
// writes none.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "BatchFiles.h"

namespace scrubwell::testing {
namespace {

// A man in Town with a backpack, a bag in it and gold in that; a chest on
// facet 1 far away, holding a torch whose own position is inside Low; a
// shirt the man wears, after the backpack's contents.
const std::vector<std::string> kWorldLines = {
    "TITLE=t", "",
    "[WORLDCHAR c_man]", "SERIAL=0100", "P=1100,1100", "",
    "[WORLDITEM i_backpack]", "SERIAL=040001001", "LAYER=21", "CONT=0100", "",
    "[WORLDITEM i_bag]", "SERIAL=040001002", "CONT=040001001", "P=30,40", "",
    "[WORLDITEM i_gold]", "SERIAL=040001003", "CONT=040001002", "P=10,10", "",
    "[WORLDITEM i_chest_wood]", "SERIAL=040002000", "P=3000,3000,0,1", "",
    "[WORLDITEM i_torch]", "SERIAL=040002001", "CONT=040002000", "P=50,50", "",
    "[WORLDITEM i_shirt]", "SERIAL=040001004", "LAYER=5", "CONT=0100", "",
    "[EOF]",
};

// The second name needs quoting in CSV.
const std::vector<std::string> kFilter = {"--item=c_man", "--item=i_torch", "--items=equal",
                                          "--rect=Town:1000,1000,1200,1200", "--rect=Low, \"inner\":0,0,200,200"};

// The folder is a macro the build has to define. The tests compare the result with the report as a
// whole string, so a fixture's line ends count as much as its text.
std::string Fixture(const std::string& name) { return ReadBytes(std::string(SCRUBWELL_BATCH_FIXTURES) + "/" + name); }

// Gives bare names, without the folder, and does not go down into subfolders, though a subfolder's
// own name would be listed. A set is used because directory_iterator promises no order. Comparing
// the whole set makes a stray file fail a test just as a missing one does.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(PathOf(folder))) {
        names.insert(Utf8Of(entry.path().filename()));
    }
    return names;
}

// The whole line must match, not a part of it. It serves where the line's position among the
// others is not fixed.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The first list is taken by value, so a shared list such as kFilter stays unchanged when
// something is appended to it.
std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// One contents mode with both results expected of it. Mode is the complete command-line argument,
// not just its value.
struct ReportCase {
    const char* Name;
    std::string Mode;
    std::string FixtureName;
    std::vector<std::string> TableLines;  // what the dry run prints after the status lines
};

// GoogleTest prints the parameter of a failing test through this. It is found by
// argument-dependent lookup, so it must stay in the namespace of ReportCase.
std::ostream& operator<<(std::ostream& out, const ReportCase& c) { return out << c.Name; }

// GoogleTest builds a new fixture object for each test and mode, so a test starts with a files_ of
// its own.
class ReportTest : public ::testing::TestWithParam<ReportCase> {
protected:
    // These tests name no {list}: their filters come from kFilter on the command line, so the
    // second argument can be null.
    ReportTest() : files_(CrLfLines(kWorldLines), nullptr) {}

    // Leaves --output to the caller, since the dry run is tested without one.
    std::vector<std::string> Arguments(const std::vector<std::string>& more) const {
        return With(With({"--input={in}", GetParam().Mode}, kFilter), more);
    }

    BatchFiles files_;
};

TEST_P(ReportTest, RunWritesTheReportFile) {
    ProcessResult result = files_.Run(Arguments({"--output={out}", "--report={tmp}/report.csv"}));

    ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(ReadBytes(files_.Folder() + "/report.csv"), Fixture(GetParam().FixtureName));
    // Nothing but the new report beside the world and the output.
    EXPECT_EQ(FilesIn(files_.Folder()), (std::set<std::string>{"world.scp", "clean.scp", "report.csv"}));
}

TEST_P(ReportTest, ReportReplacesAnOldFileWhole) {
    // The old content is long on purpose. Writing over it without cutting the file would leave a
    // tail of x after a shorter report, and the comparison below would fail.
    WriteBytes(files_.Folder() + "/report.csv", std::string(5000, 'x'));
    ProcessResult result = files_.Run(Arguments({"--output={out}", "--report={tmp}/report.csv"}));

    ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_EQ(ReadBytes(files_.Folder() + "/report.csv"), Fixture(GetParam().FixtureName));
}

TEST_P(ReportTest, DryRunPrintsTheTableAndWritesOnlyTheReport) {
    ProcessResult result = files_.Run(Arguments({"--dry-run", "--report={tmp}/report.csv"}));

    ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_EQ(result.Stderr, "");
    // Must be checked before the second run further down, which writes clean.scp into the same
    // folder.
    EXPECT_EQ(FilesIn(files_.Folder()), (std::set<std::string>{"world.scp", "report.csv"}));
    EXPECT_EQ(ReadBytes(files_.Folder() + "/report.csv"), Fixture(GetParam().FixtureName));
    std::vector<std::string> lines = result.StdoutLines();
    const std::vector<std::string>& table = GetParam().TableLines;
    // Guards the iterator arithmetic below: with fewer lines than the table has, end minus the
    // table's size would point before the beginning. Being strictly greater, it also demands at
    // least one status line.
    ASSERT_GT(lines.size(), table.size());
    // The table is the last thing printed, so the output is split from its end. For Follow the
    // table has 8 lines, a header and seven codes; whatever comes before the last 8 is status.
    std::vector<std::string> status(lines.begin(), lines.end() - static_cast<ptrdiff_t>(table.size()));
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<ptrdiff_t>(table.size()), lines.end()), table);
    // The same status lines as the run that writes.
    ProcessResult run = files_.Run(Arguments({"--output={out}"}));
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    std::vector<std::string> runLines = run.StdoutLines();
    // Equal counts keep runLines[i] in range in the loop, so this has to be an ASSERT.
    ASSERT_EQ(runLines.size(), status.size());
    for (size_t i = 0; i < status.size(); ++i) {
        // The text of these lines may differ between two runs over the same world, so they count
        // toward the number of lines but are not compared.
        if (status[i].starts_with("Averaged") || status[i].starts_with("Completed in")) continue;
        EXPECT_EQ(status[i], runLines[i]) << "status line " << i;
    }
}

TEST_P(ReportTest, ReportOnStandardOutputMovesTheStatusLines) {
    ProcessResult result = files_.Run(Arguments({"--output={out}", "--report=-"}));

    ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
    // The whole stream is compared, so a single status line left on standard output would fail
    // here.
    EXPECT_EQ(result.Stdout, Fixture(GetParam().FixtureName));
    ASSERT_FALSE(result.StderrLines().empty());
    EXPECT_EQ(result.StderrLines().front(), "Scanning filter options...");
    EXPECT_TRUE(HasLine(result.StderrLines(), "Passed validation."));
}

// Both modes remove the man and the torch, which are on the item list. With follow, the backpack,
// the bag, the gold two levels down and the shirt go with the man, and each counts 1 under "with
// holder". The torch counts 0 there because its chest is kept. With own-lines those four stay.
// Rows are ordered by the removed count, highest first, and equal counts by name, which is why
// i_torch moves up to second place in OwnLines.
INSTANTIATE_TEST_SUITE_P(
    BothModes, ReportTest,
    ::testing::Values(ReportCase{"Follow",
                                 "--contents=follow",
                                 "report-follow.csv",
                                 {"code          removed  kept  with holder",
                                  "c_man               1     0            0",
                                  "i_backpack          1     0            1",
                                  "i_bag               1     0            1",
                                  "i_gold              1     0            1",
                                  "i_shirt             1     0            1",
                                  "i_torch             1     0            0",
                                  "i_chest_wood        0     1            0"}},
                      ReportCase{"OwnLines",
                                 "--contents=own-lines",
                                 "report-own-lines.csv",
                                 {"code          removed  kept  with holder",
                                  "c_man               1     0            0",
                                  "i_torch             1     0            0",
                                  "i_backpack          0     1            0",
                                  "i_bag               0     1            0",
                                  "i_chest_wood        0     1            0",
                                  "i_gold              0     1            0",
                                  "i_shirt             0     1            0"}}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.Name); });

TEST(DryRunTest, ShowsTheLargestTwentyCodesAndCountsTheRest) {
    std::vector<std::string> lines = {"TITLE=t", ""};
    // i_c00 is removed once, i_c01 twice, ... i_c22 23 times.
    for (int code = 0; code < 23; ++code) {
        for (int copy = 0; copy <= code; ++copy) {
            // The padding gives two digits to every code, i_c00 to i_c22. P=1,1 names no facet,
            // and the run's --facet=0 is expected to remove all of these items.
            lines.insert(lines.end(), {"[WORLDITEM i_c" + std::string(code < 10 ? "0" : "") + std::to_string(code) + "]",
                                       "P=1,1", ""});
        }
    }
    lines.emplace_back("[EOF]");
    BatchFiles files(CrLfLines(lines), nullptr);
    ProcessResult result = files.Run({"--input={in}", "--dry-run", "--facet=0"});

    ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
    std::vector<std::string> out = result.StdoutLines();
    // The end of the output is 22 lines: the header, twenty codes and the closing count. Checking
    // the size first keeps the subtractions below from wrapping around.
    ASSERT_GE(out.size(), 22u);
    EXPECT_EQ(out[out.size() - 22], "code   removed  kept  with holder");
    EXPECT_EQ(out[out.size() - 21], "i_c22       23     0            0");
    // The twentieth and last code shown. Counts fall from 23 for i_c22 to 4 for i_c03, with no
    // ties to make the order unclear. That leaves i_c00, i_c01 and i_c02 as the 3 codes of the
    // closing line.
    EXPECT_EQ(out[out.size() - 2], "i_c03        4     0            0");
    EXPECT_EQ(out.back(), "and 3 more codes");
    EXPECT_EQ(FilesIn(files.Folder()), (std::set<std::string>{"world.scp"}));
}

TEST(DryRunTest, RefusesRemovedAndWritesNothing) {
    BatchFiles files(CrLfLines(kWorldLines), nullptr);
    ProcessResult result = files.Run(With({"--input={in}", "--dry-run", "--output={out}",
                                           "--removed={tmp}/removed.scp", "--report={tmp}/report.csv"},
                                          kFilter));

    // Status 2 is for refused arguments; a run that starts and then fails ends with 1, as in the
    // NoReportTest cases.
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Stdout, "");
    EXPECT_EQ(result.Stderr, "scrubwell-batch: --removed cannot be given with --dry-run, which writes no world file.\n");
    // The refusal comes before the report too: --report was given, yet no report.csv appears.
    EXPECT_EQ(FilesIn(files.Folder()), (std::set<std::string>{"world.scp"}));
}

// Unlike --removed, an --output beside --dry-run is accepted and the run succeeds; the file is
// just not created.
TEST(DryRunTest, OutputNamedIsNotWritten) {
    BatchFiles files(CrLfLines(kWorldLines), nullptr);
    ProcessResult result = files.Run(With({"--input={in}", "--dry-run", "--output={out}"}, kFilter));

    ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_FALSE(files.OutputExists());
}

// Arguments leaves out --report, which the test appends itself so that it always points at the old
// file.
struct NoReportCase {
    const char* Name;
    std::vector<std::string> WorldLines;
    std::vector<std::string> Arguments;
    int ExitCode;
};

std::ostream& operator<<(std::ostream& out, const NoReportCase& c) { return out << c.Name; }

class NoReportTest : public ::testing::TestWithParam<NoReportCase> {};

// A run that does not complete leaves any old report as it was, and says so.
TEST_P(NoReportTest, WritesNoReport) {
    BatchFiles files(CrLfLines(GetParam().WorldLines), nullptr);
    const std::string old = "kind,name,removed,kept,with_holder\r\nan old report\r\n";
    // The old report has to be in place before the run. Comparing it byte for byte afterwards
    // shows that it was neither emptied nor replaced.
    WriteBytes(files.Folder() + "/report.csv", old);
    ProcessResult result = files.Run(With(GetParam().Arguments, {"--report={tmp}/report.csv"}));

    EXPECT_EQ(result.ExitCode, GetParam().ExitCode);
    // Looked up among the lines, since the failure that stopped the run may be reported on
    // standard error as well.
    EXPECT_TRUE(HasLine(result.StderrLines(), "scrubwell-batch: no report written: the run did not complete."))
        << result.Stderr;
    EXPECT_EQ(ReadBytes(files.Folder() + "/report.csv"), old);
}

// The two runs fail at different points: one names an input that does not exist, the other opens
// its world and meets a position whose second part is not a number.
INSTANTIATE_TEST_SUITE_P(
    Table, NoReportTest,
    ::testing::Values(
        NoReportCase{"MissingInput", kWorldLines, {"--input={tmp}/none.scp", "--output={out}", "--facet=0"}, 1},
        NoReportCase{"BadPosition",
                     {"[WORLDITEM i_gold]", "P=12,abc", "", "[EOF]"},
                     {"--input={in}", "--output={out}", "--facet=0"},
                     1}),
    [](const ::testing::TestParamInfo<NoReportCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace scrubwell::testing
