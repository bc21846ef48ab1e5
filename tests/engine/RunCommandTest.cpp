/*
 * Runs ExecuteRunCommand on a request, the filter lists and a recording host, and checks what the
 * user would see: refusals, status lines, button states and the output file. The command goes
 * through fixed stages, and the tests follow them: file names, facet text, rectangles, items and
 * properties, then a summary of the chosen filters, then the run itself. A stage that fails ends
 * the command, so later stages leave no trace, but what earlier ones did stays, such as a
 * converted facet number. The request, the lists and the host belong to the fixture, so a test
 * sets them up first, calls Execute once and then reads the host.
 */
#include "RunCommand.h"

#include <gtest/gtest.h>
#include <ostream>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineFixtures.h"

namespace scrubwell {
namespace {

using scrubwell::testing::CrLfLines;
using scrubwell::testing::RunFixture;
using scrubwell::testing::SetItems;
using scrubwell::testing::SetRectangles;
using scrubwell::testing::WriteBytes;
using Lines = std::vector<std::string>;

// The torch is at 5,5 on facet 1 and the lamp at 50,50 with no facet given, so each list that
// FillLists sets up selects the torch and misses the lamp.
const std::string kInput = CrLfLines({"[WORLDITEM i_torch]", "P=5,5,0,1", "", "[WORLDITEM i_lamp]", "P=50,50", "",
                                      "[EOF]"});

// Gives each test a request that is complete but for its filters: both file names are set and no
// filter is checked.
class RunCommandTest : public RunFixture {
protected:
    void SetUp() override {
        WriteBytes(inputPath, kInput);
        request.InputFileName = inputPath;
        request.OutputFileName = outputPath;
        // A marker that no facet text in these tests converts to: a test that still finds 42 knows
        // the command never stored a number.
        engine.Filters.FacetNumber = 42;
    }
    void FillLists() {
        SetItems(engine.Filters, {{"Torch", "i_torch"}});
        SetRectangles(engine.Filters, {{"Box", 0, 0, 10, 10}});
        // The pattern 5,5* fits the torch's 5,5,0,1 but not the lamp's 50,50, which has a 0 where
        // the comma is due.
        engine.Filters.MutablePropertyList()[0] = {"Lit", "P=5,5*"};
    }
    RunOutcome Execute() { return ExecuteRunCommand(request, run, engine.Filters, host); }

    // Tests set only the fields they need and rely on the defaults for the rest: filters
    // unchecked, and contents following their holder.
    RunRequest request;
};

// The parameter is a set of bits: 1 clears the input name, 2 the output name, so 3 clears both.
class NoFilesTest : public RunCommandTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoFilesTest, RefusesWithoutTouchingTheLogOrTheButtons) {
    if (GetParam() & 1) request.InputFileName.clear();
    if (GetParam() & 2) request.OutputFileName.clear();
    // With the lists filled and a filter checked, the missing names are the only reason left to
    // refuse.
    FillLists();
    request.ItemsChecked = true;
    host.Status = {"an older line"};
    host.EditorEnabled = false;  // whatever they were, they stay
    host.HaltEnabled = true;
    host.Idle = true;
    EXPECT_EQ(Execute(), RunOutcome::Refused);
    EXPECT_EQ(host.Refusals, std::vector<Refusal>{Refusal::NoFiles});
    // The older line survives and no "Scanning filter options..." is added, so the names must be
    // checked before the log is cleared.
    EXPECT_EQ(host.Status, Lines{"an older line"});
    EXPECT_FALSE(host.EditorEnabled);
    EXPECT_TRUE(host.HaltEnabled);
    EXPECT_TRUE(host.Idle);
    EXPECT_FALSE(std::filesystem::exists(outputPath));
}

INSTANTIATE_TEST_SUITE_P(MissingNames, NoFilesTest, ::testing::Values(1, 2, 3));

// How a list is filled before the command runs. A list ends at its first empty slot, so
// OnlySlotOne, which fills index 1 and leaves index 0 empty, must count as an empty list.
enum class Slots { Empty, OnlySlotOne, Filled };

// One request and the single refusal it must lead to. FacetNumberAfter is 42 where the facet text
// must not have been converted.
struct RefusalCase {
    const char* Name;
    bool FacetChecked;
    const char* FacetText;
    bool RectanglesChecked;
    Slots Rectangles;
    bool ItemsChecked;
    Slots Items;
    Refusal Expected;
    int32_t FacetNumberAfter;
};

// Names the case in test listings.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.Name; }

class RefusalTest : public RunCommandTest, public ::testing::WithParamInterface<RefusalCase> {};

// Unlike a missing file name, these refusals come after the command has begun: the log has been
// cleared and the window must be brought back to idle.
TEST_P(RefusalTest, RefusesAtTheFirstFailingCheckAndReturnsToIdle) {
    const RefusalCase& c = GetParam();
    request.FacetChecked = c.FacetChecked;
    request.FacetText = c.FacetText;
    request.FacetIn = true;
    request.RectanglesChecked = c.RectanglesChecked;
    request.ItemsChecked = c.ItemsChecked;
    // Written slot by slot, because the gap in front of slot 1 is what OnlySlotOne is about.
    if (c.Rectangles == Slots::Filled) engine.Filters.MutableRectangleList()[0] = {"Box", 0, 0, 10, 10};
    if (c.Rectangles == Slots::OnlySlotOne) engine.Filters.MutableRectangleList()[1] = {"Box", 0, 0, 10, 10};
    if (c.Items == Slots::Filled) engine.Filters.MutableItemList()[0] = {"Torch", "i_torch"};
    if (c.Items == Slots::OnlySlotOne) engine.Filters.MutableItemList()[1] = {"Torch", "i_torch"};
    host.Status = {"an older line"};

    EXPECT_EQ(Execute(), RunOutcome::Refused);
    // Exactly one refusal, even where several checks would fail: the user is told of the first and
    // not of the rest.
    EXPECT_EQ(host.Refusals, std::vector<Refusal>{c.Expected});
    // The facet box gets the focus once when its text is missing, and no other refusal moves the
    // focus there.
    EXPECT_EQ(host.FacetFocused, c.Expected == Refusal::NoFacet ? 1 : 0);
    EXPECT_EQ(host.Status, Lines{"Scanning filter options..."});
    EXPECT_TRUE(host.Idle);
    EXPECT_TRUE(host.EditorEnabled);
    EXPECT_FALSE(host.HaltEnabled);
    EXPECT_EQ(engine.Filters.FacetNumber, c.FacetNumberAfter);
    EXPECT_FALSE(std::filesystem::exists(outputPath));
}

// The rows with more than one fault fix the order facet, rectangles, items. In
// RectanglesEmptyAfterFacetThree the text 3 is converted before the rectangles are looked at, so
// the number stays 3 although the run is refused. In NoFilterWithAFacetTextTyped the box is
// unchecked, so the 7 is neither converted nor counted as a filter.
INSTANTIATE_TEST_SUITE_P(
    Checks, RefusalTest,
    ::testing::Values(
        RefusalCase{"FacetEmpty", true, "", false, Slots::Filled, false, Slots::Filled, Refusal::NoFacet, 42},
        RefusalCase{"FacetEmptyComesFirst", true, "", true, Slots::Empty, true, Slots::Empty, Refusal::NoFacet, 42},
        RefusalCase{"RectanglesEmptyAfterFacetThree", true, "3", true, Slots::Empty, true, Slots::Filled,
                    Refusal::NoRectangles, 3},
        RefusalCase{"RectanglesOnlyInSlotOne", false, "", true, Slots::OnlySlotOne, true, Slots::Filled,
                    Refusal::NoRectangles, 42},
        RefusalCase{"RectanglesBeforeItems", false, "", true, Slots::Empty, true, Slots::Empty,
                    Refusal::NoRectangles, 42},
        RefusalCase{"ItemsEmpty", false, "", true, Slots::Filled, true, Slots::Empty, Refusal::NoItems, 42},
        RefusalCase{"ItemsOnlyInSlotOne", true, "5", false, Slots::Empty, true, Slots::OnlySlotOne,
                    Refusal::NoItems, 5},
        RefusalCase{"NoFilter", false, "", false, Slots::Filled, false, Slots::Filled, Refusal::NoFilter, 42},
        RefusalCase{"NoFilterWithAFacetTextTyped", false, "7", false, Slots::Empty, false, Slots::Empty,
                    Refusal::NoFilter, 42}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.Name); });

// Kept apart from RefusalCase because these rows are about the property list alone and its place
// after the items.
struct PropertyRefusalCase {
    const char* Name;
    bool ItemsChecked;
    Slots Properties;
    Refusal Expected;
};

void PrintTo(const PropertyRefusalCase& c, std::ostream* out) { *out << c.Name; }

class PropertyRefusalTest : public RunCommandTest, public ::testing::WithParamInterface<PropertyRefusalCase> {};

// The item list is never filled here, so checking items makes two lists fail at once, and the
// refusal must then name the items.
TEST_P(PropertyRefusalTest, RefusesAnEmptyPropertyListAfterTheItems) {
    const PropertyRefusalCase& c = GetParam();
    request.ItemsChecked = c.ItemsChecked;
    request.PropertiesChecked = true;
    if (c.Properties == Slots::OnlySlotOne) engine.Filters.MutablePropertyList()[1] = {"Lit", "P=5,5*"};
    EXPECT_EQ(Execute(), RunOutcome::Refused);
    EXPECT_EQ(host.Refusals, std::vector<Refusal>{c.Expected});
    EXPECT_EQ(host.Status, Lines{"Scanning filter options..."});
    EXPECT_TRUE(host.Idle);
    EXPECT_TRUE(host.EditorEnabled);
    EXPECT_FALSE(host.HaltEnabled);
    EXPECT_FALSE(std::filesystem::exists(outputPath));
}

INSTANTIATE_TEST_SUITE_P(
    Checks, PropertyRefusalTest,
    ::testing::Values(PropertyRefusalCase{"PropertiesEmpty", false, Slots::Empty, Refusal::NoProperties},
                      PropertyRefusalCase{"PropertiesOnlyInSlotOne", false, Slots::OnlySlotOne, Refusal::NoProperties},
                      PropertyRefusalCase{"ItemsComeFirst", true, Slots::Empty, Refusal::NoItems}),
    [](const ::testing::TestParamInfo<PropertyRefusalCase>& info) { return std::string(info.param.Name); });

TEST(RefusalMessageTest, PropertiesAreRefusedInTheItemsStyle) {
    RefusalMessage message = RefusalMessageOf(Refusal::NoProperties);
    EXPECT_EQ(message.Text, "You didn't specify any properties, but you chose to use them as a filter.");
    EXPECT_EQ(message.Title, RefusalMessageOf(Refusal::NoItems).Title);
}

// The number is converted without its blanks, but the summary shows the text as typed: " 7 " gives
// two blanks before the 7 and one before the full stop.
TEST_F(RunCommandTest, FacetTextWithBlanksIsConvertedAndShownAsTyped) {
    request.FacetChecked = true;
    request.FacetIn = true;
    request.FacetText = " 7 ";
    ASSERT_EQ(Execute(), RunOutcome::Completed);
    EXPECT_EQ(engine.Filters.FacetNumber, 7);
    // Guards the slice below, which would run past the end of a shorter log.
    ASSERT_GE(host.Status.size(), 7u);
    EXPECT_EQ(Lines(host.Status.begin(), host.Status.begin() + 7),
              (Lines{"Scanning filter options...", "Filtering Facets where value is equal to  7 .",
                     "Not filtering rectangles....", "Not filtering items....", "Contents follow their holder.",
                     "Passed validation.", "Processing file..."}));
    // Neither object is on facet 7, so nothing is removed; the count is of objects read.
    EXPECT_EQ(host.Status.back(), "Processed 2 items.");
}

struct FacetTextCase {
    const char* Text;
    int32_t Number;
};

// Names the case in test listings.
void PrintTo(const FacetTextCase& c, std::ostream* out) { *out << '"' << c.Text << '"'; }

class FacetTextTest : public RunCommandTest, public ::testing::WithParamInterface<FacetTextCase> {};

// 2.5 gives 2 and 3.5 gives 4, so the text is neither cut off nor always rounded up. -2.5 gives
// -2, the even neighbour, where rounding away from zero would give -3.
TEST_P(FacetTextTest, RoundsHalvesToEven) {
    request.FacetChecked = true;
    request.FacetIn = false;
    request.FacetText = GetParam().Text;
    ASSERT_EQ(Execute(), RunOutcome::Completed);
    EXPECT_EQ(engine.Filters.FacetNumber, GetParam().Number);
    // Shows the typed text, so 2.5 appears here although the run compares with 2.
    EXPECT_EQ(host.Status[1], std::string("Filtering Facets where value is NOT equal to ") + GetParam().Text + ".");
}

INSTANTIATE_TEST_SUITE_P(Texts, FacetTextTest,
                         ::testing::Values(FacetTextCase{"2.5", 2}, FacetTextCase{"3.5", 4},
                                           FacetTextCase{"-2.5", -2}, FacetTextCase{"1", 1}));

// Number is the failure number the log must show, not a facet.
struct BadFacetCase {
    const char* Text;
    int32_t Number;
};

// Names the case in test listings.
void PrintTo(const BadFacetCase& c, std::ostream* out) { *out << '"' << c.Text << '"'; }

class BadFacetTest : public RunCommandTest, public ::testing::WithParamInterface<BadFacetCase> {};

// Text that can't be converted is a failure and not a refusal: it is reported in the log, no
// message is shown, and the facet number keeps its old value. The filled lists and the checked
// items leave the facet text as the only fault.
TEST_P(BadFacetTest, IsAFailureOfTheFilterEngineAndNoRunStarts) {
    request.FacetChecked = true;
    request.FacetText = GetParam().Text;
    request.ItemsChecked = true;
    FillLists();
    EXPECT_EQ(Execute(), RunOutcome::Failed);
    ASSERT_EQ(host.Status.size(), 4u);
    EXPECT_EQ(host.Status[0], "Scanning filter options...");
    // Only the start is compared, as the line may go on after the failure's text.
    EXPECT_TRUE(host.Status[1].starts_with("Oops description: " + std::string(FailureText(GetParam().Number))))
        << host.Status[1];
    EXPECT_EQ(host.Status[2], "Oops number: " + std::to_string(GetParam().Number));
    EXPECT_EQ(host.Status[3], "Error in filter engine.  Pffft....");
    EXPECT_TRUE(host.Refusals.empty());
    EXPECT_EQ(engine.Filters.FacetNumber, 42);
    EXPECT_FALSE(std::filesystem::exists(outputPath));
    ExpectIdleState();
}

// Three blanks are not an empty text, so they pass the check for a missing facet and fail at the
// conversion instead. 99999999999 is a number, but too large for 32 bits, hence overflow and not a
// type mismatch.
INSTANTIATE_TEST_SUITE_P(Texts, BadFacetTest,
                         ::testing::Values(BadFacetCase{"abc", kTypeMismatch}, BadFacetCase{"   ", kTypeMismatch},
                                           BadFacetCase{"99999999999", kOverflow}));

// Summary holds just the lines that depend on the choices; the test adds the fixed lines before
// and after them.
struct SummaryCase {
    const char* Name;
    RunRequest Choices;
    Lines Summary;
};

// Names the case in test listings.
void PrintTo(const SummaryCase& c, std::ostream* out) { *out << c.Name; }

class SummaryTest : public RunCommandTest, public ::testing::WithParamInterface<SummaryCase> {};

// The lists are all filled, so any mix of checked filters passes validation and reaches the
// summary.
TEST_P(SummaryTest, AnnouncesEveryFilterInOrder) {
    FillLists();
    RunRequest choices = GetParam().Choices;
    // The rows are built outside any fixture and can't know its paths, so the names are filled in
    // here. Left blank, they would get the request refused.
    choices.InputFileName = inputPath;
    choices.OutputFileName = outputPath;
    request = choices;
    ASSERT_EQ(Execute(), RunOutcome::Completed);
    Lines expected{"Scanning filter options..."};
    expected.insert(expected.end(), GetParam().Summary.begin(), GetParam().Summary.end());
    expected.insert(expected.end(), {"Passed validation.", "Processing file..."});
    ASSERT_GE(host.Status.size(), expected.size());
    // Compares the opening lines only, since the run adds its own lines after them.
    EXPECT_EQ(Lines(host.Status.begin(), host.Status.begin() + static_cast<long>(expected.size())), expected);
}

// Facets, rectangles and items have a line whether they are on or off. Properties and contents
// have one only when they are on, so the first two rows have three lines and PropertiesOnly has
// five.
INSTANTIATE_TEST_SUITE_P(
    Choices, SummaryTest,
    ::testing::Values(
        SummaryCase{"AllThreeSelecting",
                    {.InputFileName = {}, .OutputFileName = {}, .FacetChecked = true, .FacetIn = true,
                     .FacetText = "1", .RectanglesChecked = true, .RectanglesIn = true,
                     .ItemsChecked = true, .ItemsEqual = true, .ContentsFollow = false, .RemovedFileName = {}},
                    {"Filtering Facets where value is equal to 1.",
                     "Filtering rectangles where value is equal to list values.",
                     "Filtering item where value is equal to list values."}},
        SummaryCase{"AllThreeInverted",
                    {.InputFileName = {}, .OutputFileName = {}, .FacetChecked = true, .FacetIn = false,
                     .FacetText = "1", .RectanglesChecked = true, .RectanglesIn = false,
                     .ItemsChecked = true, .ItemsEqual = false, .ContentsFollow = false, .RemovedFileName = {}},
                    {"Filtering Facets where value is NOT equal to 1.",
                     "Filtering rectangles where value is NOT equal to list values.",
                     "Filtering item where value is NOT equal to list values."}},
        SummaryCase{"RectanglesOnly",
                    {.InputFileName = {}, .OutputFileName = {}, .FacetText = {}, .RectanglesChecked = true,
                     .RectanglesIn = true, .ContentsFollow = false, .RemovedFileName = {}},
                    {"Not filtering Facets....", "Filtering rectangles where value is equal to list values.",
                     "Not filtering items...."}},
        SummaryCase{"ItemsOnly",
                    {.InputFileName = {}, .OutputFileName = {}, .FacetText = {}, .ItemsChecked = true,
                     .ItemsEqual = false, .ContentsFollow = false, .RemovedFileName = {}},
                    {"Not filtering Facets....", "Not filtering rectangles....",
                     "Filtering item where value is NOT equal to list values."}},
        SummaryCase{"ContentsFollowing",
                    {.InputFileName = {}, .OutputFileName = {}, .FacetText = {}, .ItemsChecked = true,
                     .ItemsEqual = true, .ContentsFollow = true, .RemovedFileName = {}},
                    {"Not filtering Facets....", "Not filtering rectangles....",
                     "Filtering item where value is equal to list values.", "Contents follow their holder."}},
        SummaryCase{"PropertiesAfterItems",
                    {.InputFileName = {}, .OutputFileName = {}, .FacetText = {}, .ItemsChecked = true,
                     .ItemsEqual = true, .PropertiesChecked = true, .PropertiesEqual = true, .ContentsFollow = false,
                     .RemovedFileName = {}},
                    {"Not filtering Facets....", "Not filtering rectangles....",
                     "Filtering item where value is equal to list values.",
                     "Filtering properties where value is equal to list values."}},
        // The property filter alone is a filter: no "no filter" refusal.
        SummaryCase{"PropertiesOnly",
                    {.InputFileName = {}, .OutputFileName = {}, .FacetText = {}, .PropertiesChecked = true,
                     .PropertiesEqual = false, .ContentsFollow = true, .RemovedFileName = {}},
                    {"Not filtering Facets....", "Not filtering rectangles....", "Not filtering items....",
                     "Filtering properties where value is NOT equal to list values.",
                     "Contents follow their holder."}}),
    [](const ::testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.Name); });

TEST_F(RunCommandTest, RunsWithTheWindowBusyAndLeavesItIdle) {
    FillLists();
    request.ItemsChecked = true;
    request.ItemsEqual = true;
    std::vector<bool> busy;
    // Called whenever the command lets events through. It samples the window in the middle of the
    // run, which the checks after Execute could not see.
    host.OnPump = [&] { busy.push_back(!host.Idle && !host.EditorEnabled && host.HaltEnabled); };
    ASSERT_EQ(Execute(), RunOutcome::Completed);
    // Both passes over the input let events through, and the window is busy
    // in each.
    EXPECT_EQ(busy, std::vector<bool>(6, true));
    // The torch goes with its P line, but the blank line after it stays, so the output opens with
    // an empty line.
    EXPECT_EQ(Output(), CrLfLines({"", "[WORLDITEM i_lamp]", "P=50,50", "", "[EOF]"}));
    ExpectIdleState();
}

// The flag is left over from before the run. Execute has to clear it before reading starts, or the
// run would stop early and not reach the line for 2 processed items.
TEST_F(RunCommandTest, HaltAskedForWhileIdleDoesNotStopTheNextRun) {
    FillLists();
    request.ItemsChecked = true;
    request.ItemsEqual = true;
    run.HaltRequested = true;
    ASSERT_EQ(Execute(), RunOutcome::Completed);
    EXPECT_EQ(Output(), CrLfLines({"", "[WORLDITEM i_lamp]", "P=50,50", "", "[EOF]"}));
    EXPECT_EQ(host.Status.back(), "Processed 2 items.");
    // Still clear after the run, so nothing is carried over to the next one.
    EXPECT_FALSE(run.HaltRequested);
}

}  // namespace
}  // namespace scrubwell
