// What the terminal shows: --quiet keeps only refusals and failure reports,
// --progress and --no-progress override the progress line's default (shown
// while standard error is a terminal).

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "BatchFiles.h"

namespace scrubwell::testing {
namespace {

// The first pass reads, the second processes; the line ends on the final
// count of the three objects, however many refreshes came between.
const std::string kProgress =
    "\rReading  0 objects\\.(\r(Reading|Processed)  [0-9]+ objects\\.)*\rProcessed  3 objects\\.\n";

struct ShownCase {
    const char* Name;
    std::vector<std::string> Arguments;  // after --output={out}
    bool StderrOnTerminal;
    int ExitCode;
    bool StatusShown;          // the Run command's lines on standard output
    std::string StderrPattern;  // the whole of standard error
};

// GoogleTest prints a case through this operator when a test fails, so the report names the case
// instead of dumping the struct.
std::ostream& operator<<(std::ostream& out, const ShownCase& c) { return out << c.Name; }

class ShownTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownTest, ShowsWhatTheOptionsAskFor) {
    const ShownCase& c = GetParam();
#ifdef _WIN32
    // Windows has no pseudo-terminal that gives the bytes back as written.
    if (c.StderrOnTerminal) GTEST_SKIP() << "standard error on a terminal is tested on POSIX only";
#endif
    BatchFiles files;
    std::vector<std::string> arguments = {"--output={out}"};
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
    SpawnOptions options;
    options.StderrOnTerminal = c.StderrOnTerminal;

    ProcessResult result = files.Run(arguments, options);

    EXPECT_EQ(result.ExitCode, c.ExitCode);
    // The first status line is enough to tell that the status was shown. The assertion before it
    // ends the test on empty output, since indexing an empty vector would be undefined behaviour.
    if (c.StatusShown) {
        ASSERT_FALSE(result.StdoutLines().empty());
        EXPECT_EQ(result.StdoutLines()[0], "Scanning filter options...");
    } else {
        EXPECT_EQ(result.Stdout, "");
    }
    // regex_match must cover the whole text, so an empty pattern accepts only an empty standard
    // error.
    EXPECT_TRUE(std::regex_match(result.Stderr, std::regex(c.StderrPattern)))
        << ::testing::PrintToString(result.Stderr);
    // The successful cases all run with the filters of kItemRun, so one expected world serves
    // them: display options must not change what is written.
    if (c.ExitCode == 0) {
        EXPECT_EQ(ReadBytes(files.Output()), WorldOutputKeeping({false, true, true}));
    }
}

const std::vector<std::string> kItemRun = {"--input={in}", "--list={list}", "--items=equal"};

// The shared arguments go in front and the extra ones keep their order, which LastOfTheTwoDecides
// relies on: its --progress must stay behind --no-progress.
std::vector<std::string> ItemRunWith(std::vector<std::string> extra) {
    extra.insert(extra.begin(), kItemRun.begin(), kItemRun.end());
    return extra;
}

// Expected standard error is a regular expression, so dots in fixed messages are escaped.
// QuietFailure leaves the path open with [^\n]*, because the folder differs from run to run, yet
// still holds it to one line.
INSTANTIATE_TEST_SUITE_P(
    Table, ShownTest,
    ::testing::Values(
        ShownCase{"QuietRun", ItemRunWith({"--quiet"}), false, 0, false, ""},
        ShownCase{"QuietOnATerminalHasNoProgress", ItemRunWith({"--quiet"}), true, 0, false, ""},
        ShownCase{"QuietWithProgress", ItemRunWith({"--quiet", "--progress"}), false, 0, false, kProgress},
        ShownCase{"QuietFailure", {"--input={tmp}/missing.scp", "--list={list}", "--items=equal", "--quiet"}, false, 1,
                  false,
                  "Oops description: File not found: [^\n]*\nOops number: 53\nError in filter engine\\.  Pffft\\.\\.\\.\\.\n"},
        ShownCase{"QuietRefusal", {"--input={in}", "--quiet"}, false, 2, false, "You didn't chose any filters\\.\n"},
        ShownCase{"ProgressOnAPipe", ItemRunWith({"--progress"}), false, 0, true, kProgress},
        ShownCase{"NoProgressOnATerminal", ItemRunWith({"--no-progress"}), true, 0, true, ""},
        ShownCase{"LastOfTheTwoDecides", ItemRunWith({"--no-progress", "--progress"}), false, 0, true, kProgress}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace scrubwell::testing
