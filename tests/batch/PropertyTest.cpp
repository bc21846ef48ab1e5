// --property and --properties on the built scrubwell-batch: the entries of
// the command line come after the list file's, a bad entry is a usage error,
// an empty property list is refused, and a run removes by the objects' own
// lines, keeping every settings block.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BatchFiles.h"

namespace scrubwell::testing {
namespace {

// The expected status lines, one for each filter whether it is on or off; the tests give them in
// the order facets, rectangles, items, properties.
constexpr const char* kNoFacets = "Not filtering Facets....";
constexpr const char* kNoRectangles = "Not filtering rectangles....";
constexpr const char* kNoItems = "Not filtering items....";
constexpr const char* kItemsEqual = "Filtering item where value is equal to list values.";
constexpr const char* kPropertiesEqual = "Filtering properties where value is equal to list values.";
constexpr const char* kPropertiesNotEqual = "Filtering properties where value is NOT equal to list values.";

// A sector opens the file and carries a corpse's line; a corpse holds gold;
// two men of two accounts carry a backpack each.
const std::string kWorld = CrLfLines({
    "TITLE=t", "",
    "[SECTOR 1088,192,0,1]", "TYPE=t_corpse", "", "[WORLDITEM i_corpse]", "SERIAL=040000001", "TYPE=t_corpse",
    "P=50,50", "", "[WORLDITEM i_gold]", "SERIAL=040000002", "CONT=040000001", "P=5,5", "",
    "[WORLDCHAR c_man]", "SERIAL=0100", "ACCOUNT=Admin", "P=60,60", "", "[WORLDITEM i_backpack]",
    "SERIAL=040000003", "CONT=0100", "", "[WORLDCHAR c_man]", "SERIAL=0101", "ACCOUNT=guest", "P=70,70", "",
    "[WORLDITEM i_backpack]", "SERIAL=040000004", "CONT=0101", "", "[EOF]"});

// The blocks of kWorld by their first line after the header.
std::string Kept(const std::vector<int>& blocks) {
    // The indexes follow the order of kWorld: 0 is the sector, 1 the corpse, 2 the gold in it, 3
    // and 4 the Admin character and his backpack, 5 and 6 the guest and his. A block added to
    // kWorld must be added here at the same place, or the tests' numbers point at the wrong
    // blocks.
    const std::vector<std::vector<std::string>> all = {
        {"[SECTOR 1088,192,0,1]", "TYPE=t_corpse"},
        {"[WORLDITEM i_corpse]", "SERIAL=040000001", "TYPE=t_corpse", "P=50,50"},
        {"[WORLDITEM i_gold]", "SERIAL=040000002", "CONT=040000001", "P=5,5"},
        {"[WORLDCHAR c_man]", "SERIAL=0100", "ACCOUNT=Admin", "P=60,60"},
        {"[WORLDITEM i_backpack]", "SERIAL=040000003", "CONT=0100"},
        {"[WORLDCHAR c_man]", "SERIAL=0101", "ACCOUNT=guest", "P=70,70"},
        {"[WORLDITEM i_backpack]", "SERIAL=040000004", "CONT=0101"}};
    std::vector<std::string> lines = {"TITLE=t", ""};
    // Each block ends with the blank line it has in kWorld, and the title and [EOF] are there
    // whatever is kept, so Kept({0, 1, 2, 3, 4, 5, 6}) equals kWorld byte for byte. The index is
    // not checked; it must be 0 to 6.
    for (int block : blocks) {
        lines.insert(lines.end(), all[static_cast<size_t>(block)].begin(), all[static_cast<size_t>(block)].end());
        lines.emplace_back("");
    }
    lines.emplace_back("[EOF]");
    return CrLfLines(lines);
}

// An entry takes two lines, a display name and then KEY=PATTERN. The pattern says admin where
// kWorld has Admin, so the tests below also need the comparison to ignore case.
const std::string kAdminList =
    CrLfLines({"<ITEMS>", "</ITEMS>", "<RECTANGLES>", "</RECTANGLES>", "<PROPERTIES>", "Admin", "ACCOUNT=admin",
               "</PROPERTIES>"});

TEST(PropertyRunTest, RemovesEveryCorpseWithWhatItHoldsAndKeepsTheSector) {
    BatchFiles files(kWorld, nullptr);
    ProcessResult result = files.Run({"--input={in}", "--output={out}", "--property=TYPE=t_corpse", "--properties=equal"});
    EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
    // The sector has the same TYPE line as the corpse and stays, because it is a settings block.
    // The gold has no TYPE line at all; it goes because its CONT names the corpse's serial.
    EXPECT_EQ(ReadBytes(files.Output()), Kept({0, 3, 4, 5, 6}));
    ExpectCompletedRun(result.StdoutLines(),
                       {"Scanning filter options...", kNoFacets, kNoRectangles, kNoItems, kPropertiesEqual,
                        "Contents follow their holder.", "Passed validation."},
                       2, 7, 1);
}

// The list's entry and one of the command line's: the men of neither account go,
// with their backpacks.
TEST(PropertyRunTest, KeepsOnlyTheCharactersOfTheListedAccounts) {
    BatchFiles files(kWorld, kAdminList.c_str());
    // Both filters must agree before an object is removed. The corpse and the gold have no
    // matching ACCOUNT line either, but they are not c_man and stay. Of the two men only the guest
    // fails to match ACCOUNT=admin, so block 5 goes and block 6 follows it through CONT=0101.
    ProcessResult result = files.Run({"--input={in}", "--output={out}", "--list={list}", "--item=c_man",
                                      "--items=equal", "--properties=not-equal"});
    EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_EQ(ReadBytes(files.Output()), Kept({0, 1, 2, 3, 4}));
    ExpectCompletedRun(result.StdoutLines(),
                       {"Scanning filter options...", kNoFacets, kNoRectangles, kItemsEqual, kPropertiesNotEqual,
                        "Contents follow their holder.", "Passed validation."},
                       2, 7, 1);

    // With a second entry each man matches one of the two, and not-equal removes only what matches
    // none, so everything stays. The key is in lower case and the pattern in upper case here. The
    // output of the run before lacks blocks 5 and 6, so finding it unchanged would fail the
    // comparison.
    result = files.Run({"--input={in}", "--output={out}", "--list={list}", "--property=account=GUEST", "--item=c_man",
                        "--items=equal", "--properties=not-equal", "--contents=own-lines"});
    EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_EQ(ReadBytes(files.Output()), Kept({0, 1, 2, 3, 4, 5, 6}));
}

TEST(PropertyRunTest, FiveHundredAndOneEntriesFillTheTableAndOneMoreFails) {
    std::string list = CrLfLines({"<ITEMS>", "</ITEMS>", "<RECTANGLES>", "</RECTANGLES>", "<PROPERTIES>"});
    // Each pass adds one entry, such as P0 with KEY0=x. No such key occurs in kWorld, so these 500
    // entries fill the table without removing anything.
    for (int i = 0; i < 500; ++i) list += CrLfLines({"P" + std::to_string(i), "KEY" + std::to_string(i) + "=x"});
    list += CrLfLines({"</PROPERTIES>"});
    BatchFiles files(kWorld, list.c_str());
    // The command line's entry comes after the 500 of the list and takes the 501st place. The
    // corpse and its gold can only go through that entry, so the result shows that the last place
    // is matched too.
    ProcessResult result = files.Run({"--input={in}", "--output={out}", "--list={list}", "--property=TYPE=t_corpse",
                                      "--properties=equal", "--quiet"});
    EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_EQ(ReadBytes(files.Output()), Kept({0, 3, 4, 5, 6}));

    // Now TYPE=t_corpse is number 501 and NAME=* number 502. The message names the second, the one
    // that no longer fits.
    result = files.Run({"--input={in}", "--output={out}", "--list={list}", "--property=TYPE=t_corpse",
                        "--property=NAME=*", "--properties=equal"});
    // The table is full before the run starts: the command line is wrong.
    EXPECT_EQ(result.ExitCode, 2);
    // Calling front() on an empty vector is undefined, so the test has to stop here if nothing was
    // printed.
    ASSERT_FALSE(result.StderrLines().empty());
    EXPECT_EQ(result.StderrLines().front(), "scrubwell-batch: more than 501 properties at --property=NAME=*");
}

TEST(PropertyRefusalTest, PropertiesOnWithoutEntriesAreRefusedAndNoFileIsTouched) {
    BatchFiles files(kWorld, kTorchAndTownList);
    ProcessResult result = files.Run({"--input={in}", "--output={out}", "--list={list}", "--properties=not-equal"});
    EXPECT_EQ(result.ExitCode, 2);
    // The scanning line shows that the command line itself was accepted and that the Run command's
    // own check refused. A usage error prints nothing on standard output, although both end with
    // exit code 2.
    EXPECT_EQ(result.StdoutLines(), std::vector<std::string>{"Scanning filter options..."});
    EXPECT_EQ(result.StderrLines(),
              std::vector<std::string>{"You didn't specify any properties, but you chose to use them as a filter."});
    EXPECT_FALSE(files.OutputExists());
}

// Arguments are added to a command line that is otherwise complete; Complaint is the text between
// the program's name and the usage.
struct BadEntryCase {
    const char* Name;
    std::vector<std::string> Arguments;
    std::string Complaint;
};

std::ostream& operator<<(std::ostream& out, const BadEntryCase& c) { return out << c.Name; }

class PropertyUsageTest : public ::testing::TestWithParam<BadEntryCase> {};

TEST_P(PropertyUsageTest, IsAUsageError) {
    BatchFiles files(kWorld, nullptr);
    std::vector<std::string> arguments = {"--input={in}", "--output={out}", "--properties=equal"};
    arguments.insert(arguments.end(), GetParam().Arguments.begin(), GetParam().Arguments.end());
    ProcessResult result = files.Run(arguments);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Stdout, "");
    // Only the beginning of the usage is compared here; UsageErrorTest compares the whole text.
    EXPECT_TRUE(result.Stderr.starts_with("scrubwell-batch: " + GetParam().Complaint + "\n\nUsage: scrubwell-batch"))
        << result.Stderr;
    EXPECT_FALSE(files.OutputExists());
}

// Complaints about --property end with this hint; the one about --properties in BadSense does not.
constexpr const char* kKeyPattern = " (KEY=PATTERN, KEY without blanks)";

// The option's name ends at the first equals sign, so --property==t_corpse has the value
// "=t_corpse", whose key is empty. BlankInKey gives the value as an argument of its own, and
// BlankBeforeKey shows that a leading blank is not trimmed away. BadSense comes after the valid
// --properties=equal, which does not excuse the later bad value.
INSTANTIATE_TEST_SUITE_P(
    Table, PropertyUsageTest,
    ::testing::Values(
        BadEntryCase{"NoEquals", {"--property=TYPE"}, std::string("bad value \"TYPE\" for --property") + kKeyPattern},
        BadEntryCase{"EmptyKey", {"--property==t_corpse"},
                     std::string("bad value \"=t_corpse\" for --property") + kKeyPattern},
        BadEntryCase{"BlankInKey", {"--property", "MY KEY=1"},
                     std::string("bad value \"MY KEY=1\" for --property") + kKeyPattern},
        BadEntryCase{"BlankBeforeKey", {"--property= TYPE=1"},
                     std::string("bad value \" TYPE=1\" for --property") + kKeyPattern},
        BadEntryCase{"Empty", {"--property="}, std::string("bad value \"\" for --property") + kKeyPattern},
        BadEntryCase{"BadSense", {"--properties=yes"}, "bad value \"yes\" for --properties"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace scrubwell::testing
