// Runs that scrubwell-batch refuses before opening any world file: the Run
// command's checks in their order, bad command lines and --help.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BatchFiles.h"

namespace scrubwell::testing {
namespace {

// These messages are compared with the whole of standard error, so their wording has to match the
// program's letter for letter, "didn't chose" included.
constexpr const char* kNoFiles = "You need to pick a file to load and save in order to run a report.";
constexpr const char* kNoFacet = "You didn't specify a Facet, but you chose to use it as a filter.";
constexpr const char* kNoRectangles = "You didn't specify any rectangles, but you chose to use them as a filter.";
constexpr const char* kNoItems = "You didn't specify any items, but you chose to use them as a filter.";
constexpr const char* kNoFilter = "You didn't chose any filters.";
// Printed once the check for file names has passed. Cases that end in kNoFiles therefore expect an
// empty standard output, and all others in the table expect exactly this line.
constexpr const char* kScanning = "Scanning filter options...";

// Arguments is the entire command line, because some cases are about a missing --input or
// --output. UsageCase differs: its arguments are added to a complete set.
struct RefusalCase {
    const char* Name;
    const char* ListText;  // written to {list}; nullptr for none
    std::vector<std::string> Arguments;
    std::vector<std::string> StdoutLines;
    std::string Message;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.Name; }

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, TellsTheFirstFailedCheckAndTouchesNoFile) {
    const RefusalCase& c = GetParam();
    BatchFiles files(WorldFileText(), c.ListText);

    ProcessResult result = files.Run(c.Arguments);

    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.StdoutLines(), c.StdoutLines);
    // Comparing the whole list shows that the checks stop at the first failure.
    // EmptyFacetBeforeEmptyLists has an empty facet, no rectangles and no items, yet only the
    // facet's message may appear.
    EXPECT_EQ(result.StderrLines(), std::vector<std::string>{c.Message});
    EXPECT_FALSE(files.OutputExists());
    // The input is read back as well, since a refused run must neither create the output nor
    // change the world file.
    EXPECT_EQ(ReadBytes(files.Input()), files.InputBytes());
}

// Slot 0 holds an item without a display name: the list counts as empty,
// whatever follows it.
constexpr const char* kFirstItemUnnamedList = "<ITEMS>\n\ni_a\nTorch\ni_torch\n</ITEMS>\n</RECTANGLES>\n";

// The cases fix the order of the checks: file names, facet, rectangles, items, and last whether
// any filter is on. An option that is given but empty differs from one left out: --facet= turns
// the facet filter on and is refused for having no number, while NoFilter, without --facet, gets
// past that check. For --input an empty name counts as none. NoFilter also shows that entries in a
// list turn nothing on by themselves; that takes --items or --rectangles.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusalTest,
    ::testing::Values(
        RefusalCase{"NoInput", kTorchAndTownList, {"--output={out}", "--list={list}", "--items=equal"}, {}, kNoFiles},
        RefusalCase{"NoOutput", kTorchAndTownList, {"--input={in}", "--list={list}", "--items=equal"}, {}, kNoFiles},
        RefusalCase{"EmptyInputName", kTorchAndTownList, {"--input=", "--output={out}", "--items=equal"}, {}, kNoFiles},
        // The file check comes before every filter check.
        RefusalCase{"NothingGiven", nullptr, {}, {}, kNoFiles},
        RefusalCase{"EmptyFacet", nullptr, {"--input={in}", "--output={out}", "--facet="}, {kScanning}, kNoFacet},
        // The facet check comes first although the lists are empty too.
        RefusalCase{"EmptyFacetBeforeEmptyLists", nullptr,
                    {"--input", "{in}", "--output", "{out}", "--facet", "", "--rectangles=in", "--items=equal"},
                    {kScanning}, kNoFacet},
        RefusalCase{"NoRectanglesBeforeItems", kItemsOnlyList,
                    {"--input={in}", "--output={out}", "--list={list}", "--rectangles=in", "--items=equal"},
                    {kScanning}, kNoRectangles},
        RefusalCase{"NoRectanglesWithoutList", nullptr,
                    {"--input={in}", "--output={out}", "--facet=3", "--rectangles=not-in"}, {kScanning},
                    kNoRectangles},
        RefusalCase{"NoItems", kRectanglesOnlyList,
                    {"--input={in}", "--output={out}", "--list={list}", "--facet=3", "--rectangles=in",
                     "--items=not-equal"},
                    {kScanning}, kNoItems},
        RefusalCase{"FirstItemUnnamed", kFirstItemUnnamedList,
                    {"--input={in}", "--output={out}", "--list={list}", "--items=equal"}, {kScanning}, kNoItems},
        RefusalCase{"NoFilter", kTorchAndTownList, {"--input={in}", "--output={out}", "--list={list}"}, {kScanning},
                    kNoFilter},
        // A facet sense without a facet turns no filter on.
        RefusalCase{"FacetSenseAlone", nullptr, {"--input={in}", "--output={out}", "--facet-sense=not-in"},
                    {kScanning}, kNoFilter}),
    [](const auto& info) { return std::string(info.param.Name); });

// Asks the program itself for the usage, so UsageErrorTest needs no copy of the text and follows
// any change to it. What the text has to contain is checked by HelpTest.
std::string UsageText() {
    ProcessResult help = RunBatchProcess({"--help"});
    return help.Stdout;
}

// The options as the manual page lists them: --help gives each its own line.
const std::vector<std::string> kEveryOption = {
    "--input=FILE",          "--output=FILE",           "--list=FILE.LST",
    "--item=CODE",           "--rect=NAME:X1,Y1,X2,Y2", "--items=equal|not-equal",
    "--rectangles=in|not-in", "--facet=NUMBER",         "--facet-sense=in|not-in",
    "--contents=follow|own-lines", "--removed=FILE",    "--report=FILE.csv",
    "--dry-run",             "--quiet",
    "--progress",            "--no-progress",           "--version",
    "--help"};

TEST(HelpTest, ListsEveryOptionOnceWithTheExitCodesAndAnExample) {
    // Both spellings must pass the same checks; -h gets no line of its own in kEveryOption.
    for (const char* option : {"--help", "-h"}) {
        ProcessResult result = RunBatchProcess({option});
        EXPECT_EQ(result.ExitCode, 0) << option;
        EXPECT_EQ(result.Stderr, "") << option;
        std::vector<std::string> lines = result.StdoutLines();
        // The next check reads lines[0], so an empty output has to end the test here.
        ASSERT_FALSE(lines.empty()) << option;
        EXPECT_EQ(lines[0], "Usage: scrubwell-batch --input=FILE --output=FILE [--list=FILE.LST]") << option;
        // The option lines, in order, and no option line the manual does not have.
        std::vector<std::string> optionLines;
        for (const std::string& line : lines) {
            // Searching backwards from position 0 can only match at the start of the line, which
            // makes this a prefix test. The option then runs from column 2 to the next blank: "
            // --quiet  text" gives "--quiet". If no blank follows, find returns npos, and substr
            // cuts the huge count down to the end of the line.
            if (line.rfind("  -", 0) == 0) optionLines.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
        // Comparing whole vectors also catches an option that is listed twice or out of order.
        EXPECT_EQ(optionLines, kEveryOption) << option;
        for (const std::string& line : lines) EXPECT_LE(line.size(), 80U) << line;
        EXPECT_NE(result.Stdout.find("Exit status: 0 done, 1 failure, 2 refusal or usage error, 130 halted"),
                  std::string::npos);
        // The newline in the pattern requires the example to begin a line.
        EXPECT_NE(result.Stdout.find("\nExample: "), std::string::npos);
        EXPECT_NE(result.Stdout.find("--contents=own-lines judges every object by its own lines alone"),
                  std::string::npos);
    }
}

TEST(VersionTest, PrintsTheProjectVersionAndSucceeds) {
    ProcessResult result = RunBatchProcess({"--version"});
    EXPECT_EQ(result.ExitCode, 0);
    // The macro stands between two string literals and is joined to them by the compiler, so the
    // build must define it as a quoted string.
    EXPECT_EQ(result.Stdout, "scrubwell-batch " SCRUBWELL_PROJECT_VERSION "\n");
    EXPECT_EQ(result.Stderr, "");
}

// Complaint leaves out the program's name in front and the usage behind; the test adds both.
struct UsageCase {
    const char* Name;
    std::vector<std::string> Arguments;
    std::string Complaint;
};

std::ostream& operator<<(std::ostream& out, const UsageCase& c) { return out << c.Name; }

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrorTest, NamesTheFaultThenShowsTheUsage) {
    const UsageCase& c = GetParam();
    BatchFiles files;
    // These arguments alone make a complete command line, so the added ones are the only reason to
    // fail. They go at the end, which ValueMissing relies on: --facet must have nothing after it
    // that could be taken as its value.
    std::vector<std::string> arguments = {"--input={in}", "--output={out}", "--list={list}", "--items=equal"};
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());

    ProcessResult result = files.Run(arguments);

    EXPECT_EQ(result.ExitCode, 2);
    // Not even the scanning line may appear: a bad command line is reported before the Run command
    // starts its checks.
    EXPECT_EQ(result.Stdout, "");
    // Standard error must be the complaint, an empty line and then the same text that --help
    // prints on standard output, with nothing added.
    EXPECT_EQ(result.Stderr, "scrubwell-batch: " + c.Complaint + "\n\n" + UsageText());
    EXPECT_FALSE(files.OutputExists());
}

// An unknown option is named without its value, so --verbose=1 and --verbose give the same
// complaint. ValueMissing is a usage error, whereas --facet= has a value, though an empty one, and
// is refused only later, in RefusalTest. A dash alone counts as a plain argument, not as an
// option. A rectangle needs a name before the colon and exactly four numbers after it: three fail,
// and so do five.
INSTANTIATE_TEST_SUITE_P(
    Table, UsageErrorTest,
    ::testing::Values(UsageCase{"UnknownOption", {"--verbose=1"}, "unknown option --verbose"},
                      UsageCase{"UnknownOptionLast", {"--verbose"}, "unknown option --verbose"},
                      UsageCase{"BadItemsSense", {"--items=maybe"}, "bad value \"maybe\" for --items"},
                      UsageCase{"BadRectanglesSense", {"--rectangles", "inside"},
                                "bad value \"inside\" for --rectangles"},
                      UsageCase{"BadFacetSense", {"--facet=1", "--facet-sense=out"},
                                "bad value \"out\" for --facet-sense"},
                      UsageCase{"ValueMissing", {"--facet"}, "--facet needs a value"},
                      UsageCase{"Positional", {"world.scp"}, "unexpected argument \"world.scp\""},
                      UsageCase{"DashAlone", {"-"}, "unexpected argument \"-\""},
                      UsageCase{"FlagWithValue", {"--quiet=yes"}, "--quiet takes no value"},
                      UsageCase{"BadContents", {"--contents=both"}, "bad value \"both\" for --contents"},
                      UsageCase{"EmptyItem", {"--item="}, "bad value \"\" for --item"},
                      UsageCase{"RectWithoutColon", {"--rect=Town"},
                                "bad value \"Town\" for --rect (NAME:X1,Y1,X2,Y2)"},
                      UsageCase{"RectWithoutName", {"--rect", ":0,0,9,9"},
                                "bad value \":0,0,9,9\" for --rect (NAME:X1,Y1,X2,Y2)"},
                      UsageCase{"RectThreeNumbers", {"--rect=Town:0,0,9"},
                                "bad value \"Town:0,0,9\" for --rect (NAME:X1,Y1,X2,Y2)"},
                      UsageCase{"RectFiveNumbers", {"--rect=Town:0,0,9,9,9"},
                                "bad value \"Town:0,0,9,9,9\" for --rect (NAME:X1,Y1,X2,Y2)"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace scrubwell::testing
