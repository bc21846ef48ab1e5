// What a completed run writes: the output bytes and the statistics lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixtures.h"

namespace scrubwell {
namespace {

using scrubwell::testing::CrLfLines;
using scrubwell::testing::kFacetIn;
using scrubwell::testing::kFacetNotIn;
using scrubwell::testing::kItemsEqual;
using scrubwell::testing::kItemsNotEqual;
using scrubwell::testing::kRectanglesIn;
using scrubwell::testing::kRectanglesNotIn;
using scrubwell::testing::RunFixture;
using scrubwell::testing::SetItems;
using scrubwell::testing::SetRectangles;
using Lines = std::vector<std::string>;

class FilterRunOutputTest : public RunFixture {
protected:
    // The run starts at 10 s and ends at 11 s, so the rate is the count.
    void SetUp() override {
        // Only the first reading gives 10, and the counter is not reset between runs. In a test
        // that runs twice, the second run starts and ends at 11, so such tests compare the output
        // and not the rate.
        host.Clock = [this] { return clockReadings++ == 0 ? 10.0 : 11.0; };
        // The default list selects nothing unless a test's own input uses i_none, as the line end
        // test does.
        SetItems(engine.Filters, {{"Nothing in these files", "i_none"}});
    }
    int clockReadings = 0;
};

const std::string kOneTorch = CrLfLines({"[WORLDITEM i_torch]", "P=1,2", "", "[EOF]"});

// The removed object still counts as processed, so one object in one second gives an average of 1
// although nothing was kept.
TEST_F(FilterRunOutputTest, EqualToRemovesTheObjectAndKeepsOnlyTheEndMarker) {
    SetItems(engine.Filters, {{"Torch", "i_torch"}});
    ASSERT_EQ(RunOn(kOneTorch, kItemsEqual), RunOutcome::Completed);
    EXPECT_EQ(Output(), CrLfLines({"", "[EOF]"}));
    EXPECT_EQ(host.Status, (Lines{"Processing file...", "Removed 1 items.", "Averaged 1 objects a second.",
                                  "Completed in 1 seconds.", "Processed 1 items."}));
}

TEST_F(FilterRunOutputTest, NotEqualKeepsTheObjectAndNothingAfterTheEndMarker) {
    SetItems(engine.Filters, {{"Torch", "i_torch"}});
    ASSERT_EQ(RunOn(kOneTorch, kItemsNotEqual), RunOutcome::Completed);
    EXPECT_EQ(Output(), CrLfLines({"", "[WORLDITEM i_torch]", "P=1,2", "", "[EOF]"}));
    EXPECT_EQ(host.Status, (Lines{"Processing file...", "Removed 0 items.", "Averaged 1 objects a second.",
                                  "Completed in 1 seconds.", "Processed 1 items."}));
}

// Every line here is preamble, because a bracket after blanks does not open the first object. The
// empty line is dropped, "last" gains a line end, and the final "" is the empty line written after
// the preamble.
TEST_F(FilterRunOutputTest, InputWithoutAHeaderIsAllPreamble) {
    ASSERT_EQ(RunOn("first\r\n\r\n  [not a header]\r\nlast", kItemsEqual), RunOutcome::Completed);
    EXPECT_EQ(Output(), CrLfLines({"first", "  [not a header]", "last", ""}));
    EXPECT_EQ(host.Status, (Lines{"Processing file...", "Removed 0 items.", "Averaged 0 objects a second.",
                                  "Completed in 1 seconds.", "Processed 0 items."}));
}

// The empty line after the preamble is written even when the preamble has no lines. This is why
// expected outputs in these tests begin with "" when the input starts with a header.
TEST_F(FilterRunOutputTest, EmptyInputGivesTheOneEmptyLine) {
    ASSERT_EQ(RunOn("", kItemsEqual), RunOutcome::Completed);
    EXPECT_EQ(Output(), "\r\n");
    EXPECT_EQ(host.Status.back(), "Processed 0 items.");
}

// The empty line inside the preamble disappears, and the one before the first header is the run's
// own.
TEST_F(FilterRunOutputTest, PreambleKeepsItsNonEmptyLinesIncludingOneWithABlankBeforeTheBracket) {
    std::string input = CrLfLines({"Preamble one", "Preamble two", "", " [indented]", "[WORLDITEM a]", "K=1", "",
                                   "[EOF]"});
    ASSERT_EQ(RunOn(input, kItemsEqual), RunOutcome::Completed);
    EXPECT_EQ(Output(),
              CrLfLines({"Preamble one", "Preamble two", " [indented]", "", "[WORLDITEM a]", "K=1", "", "[EOF]"}));
    EXPECT_EQ(host.Status.back(), "Processed 1 items.");
}

// Once the first header has been found, headers and the end marker are recognised with blanks
// around them and written without. Property lines keep their blanks. Extra empty lines and text
// between objects are dropped, and each object ends with exactly one empty line.
TEST_F(FilterRunOutputTest, KeptObjectsAreWrittenTrimmedHeaderFirstAndStrayLinesVanish) {
    std::string input = CrLfLines({"[WORLDITEM a]", "  K=1  ", "", "", "stray text", "   [WORLDITEM b]  ",
                                   "P=1,2", "", "", "  [EOF]  "});
    ASSERT_EQ(RunOn(input, kItemsEqual), RunOutcome::Completed);
    EXPECT_EQ(Output(), CrLfLines({"", "[WORLDITEM a]", "  K=1  ", "", "[WORLDITEM b]", "P=1,2", "", "[EOF]"}));
    EXPECT_EQ(host.Status.back(), "Processed 2 items.");
}

// The end of the file closes the last object as an empty line would, so it is written whole with
// its empty line. The end marker is copied, never invented.
TEST_F(FilterRunOutputTest, InputWithoutEndMarkerGivesOutputWithoutIt) {
    ASSERT_EQ(RunOn("[WORLDITEM a]\r\nK=1", kItemsEqual), RunOutcome::Completed);
    EXPECT_EQ(Output(), CrLfLines({"", "[WORLDITEM a]", "K=1", ""}));
}

// A block whose header is not a WORLDITEM is also treated as an object and counted, and its length
// has no low limit.
TEST_F(FilterRunOutputTest, SevenThousandLineBlockIsCopiedWhole) {
    Lines block{"[VarNames]"};
    for (int i = 1; i <= 7000; ++i) block.push_back("VAR_" + std::to_string(i) + "=x");
    Lines input = block;
    input.insert(input.end(), {"", "[EOF]"});
    ASSERT_EQ(RunOn(CrLfLines(input), kItemsEqual), RunOutcome::Completed);
    Lines expected{""};
    expected.insert(expected.end(), block.begin(), block.end());
    expected.insert(expected.end(), {"", "[EOF]"});
    // Compares inside EXPECT_TRUE so that a failure does not print both texts of some seven
    // thousand lines.
    EXPECT_TRUE(Output() == CrLfLines(expected));
    EXPECT_EQ(host.Status.back(), "Processed 1 items.");
}

// An object on each edge and corner, one inside and two just outside.
const std::string kEdgeObjects = CrLfLines({"[WORLDITEM low]", "P=100,200", "", "[WORLDITEM high]", "P=300,400", "",
                                            "[WORLDITEM middle]", "P=200,300", "", "[WORLDITEM left]", "P=99,300", "",
                                            "[WORLDITEM below]", "P=200,401", "", "[EOF]"});

// Low and high lie on opposite corners and count as inside, which with middle makes three removed.
// Left misses by one in x (99 against 100) and below by one in y (401 against 400).
TEST_F(FilterRunOutputTest, InRectangleRemovesObjectsOnTheEdge) {
    SetRectangles(engine.Filters, {{"Town", 100, 200, 300, 400}});
    ASSERT_EQ(RunOn(kEdgeObjects, kRectanglesIn), RunOutcome::Completed);
    EXPECT_EQ(Output(), CrLfLines({"", "[WORLDITEM left]", "P=99,300", "", "[WORLDITEM below]", "P=200,401", "",
                                   "[EOF]"}));
    EXPECT_EQ(host.Status[1], "Removed 3 items.");
}

// The exact complement of the test above: the three inside stay and the two outside go.
TEST_F(FilterRunOutputTest, NotInRectangleKeepsObjectsOnTheEdge) {
    SetRectangles(engine.Filters, {{"Town", 100, 200, 300, 400}});
    ASSERT_EQ(RunOn(kEdgeObjects, kRectanglesNotIn), RunOutcome::Completed);
    EXPECT_EQ(Output(), CrLfLines({"", "[WORLDITEM low]", "P=100,200", "", "[WORLDITEM high]", "P=300,400", "",
                                   "[WORLDITEM middle]", "P=200,300", "", "[EOF]"}));
}

// The facet is the fourth number of P. Object three has only a third number, 5, which must not be
// taken for a facet, and none has no P at all. Both count as facet 0, as does two.
const std::string kFacetObjects = CrLfLines({"[WORLDITEM on3]", "P=1,1,0,3", "", "[WORLDITEM on2]", "P=1,1,0,2", "",
                                             "[WORLDITEM two]", "P=1,1", "", "[WORLDITEM three]", "P=1,1,5", "",
                                             "[WORLDITEM none]", "K=1", "", "[EOF]"});

TEST_F(FilterRunOutputTest, InFacetRemovesTheObjectsOnIt) {
    engine.Filters.FacetNumber = 3;
    ASSERT_EQ(RunOn(kFacetObjects, kFacetIn), RunOutcome::Completed);
    EXPECT_EQ(Output(), CrLfLines({"", "[WORLDITEM on2]", "P=1,1,0,2", "", "[WORLDITEM two]", "P=1,1", "",
                                   "[WORLDITEM three]", "P=1,1,5", "", "[WORLDITEM none]", "K=1", "", "[EOF]"}));
}

// Objects without a facet number are on facet 0, not on an unknown facet, so this sense removes
// them together with on2.
TEST_F(FilterRunOutputTest, NotInFacetKeepsOnlyTheObjectsOnIt) {
    engine.Filters.FacetNumber = 3;
    ASSERT_EQ(RunOn(kFacetObjects, kFacetNotIn), RunOutcome::Completed);
    EXPECT_EQ(Output(), CrLfLines({"", "[WORLDITEM on3]", "P=1,1,0,3", "", "[EOF]"}));
}

// Two, three and none go because a missing facet number reads as 0.
TEST_F(FilterRunOutputTest, FacetZeroCoversPositionsWithoutAFacetNumber) {
    engine.Filters.FacetNumber = 0;
    ASSERT_EQ(RunOn(kFacetObjects, kFacetIn), RunOutcome::Completed);
    EXPECT_EQ(Output(), CrLfLines({"", "[WORLDITEM on3]", "P=1,1,0,3", "", "[WORLDITEM on2]", "P=1,1,0,2", "",
                                   "[EOF]"}));
}

TEST_F(FilterRunOutputTest, LineEndsOfTheInputDoNotChangeTheOutput) {
    Lines lines{"; saved by the server", "", "[WORLDITEM i_keep]", "P=1,2,0,1", "  KEY=value  ", "", "between",
                "[WORLDITEM i_none]", "P=3,4", "", "[WORLDCHAR c_man]", "NAME=Bob", "", "[EOF]"};
    std::string crlf = CrLfLines(lines);
    std::string lf, mixed;
    for (size_t i = 0; i < lines.size(); ++i) {
        lf += lines[i] + "\n";
        // Lines at even positions end in CR LF and those at odd positions in LF alone, so both
        // kinds meet within one object.
        mixed += lines[i] + (i % 2 ? "\n" : "\r\n");
    }
    // The same text is expected for all three inputs, since the output has CR LF throughout. The
    // stray "between" and the listed i_none object are gone.
    std::string expected = CrLfLines({"; saved by the server", "", "[WORLDITEM i_keep]", "P=1,2,0,1",
                                      "  KEY=value  ", "", "[WORLDCHAR c_man]", "NAME=Bob", "", "[EOF]"});
    for (const std::string& input : {crlf, lf, mixed}) {
        ASSERT_EQ(RunOn(input, kItemsEqual), RunOutcome::Completed);
        EXPECT_EQ(Output(), expected);
    }
}

TEST_F(FilterRunOutputTest, NulAndHighBytesAreKept) {
    std::string data = "DATA=";
    for (int byte = 0; byte < 256; ++byte) {
        // The two line end characters are left out here, leaving 254 byte values on one line. A
        // carriage return is added back below, followed by "end", to show that one without a line
        // feed stays part of its line.
        if (byte != '\n' && byte != '\r') data.push_back(static_cast<char>(byte));
    }
    data += "\rend";
    // The length is given because the text holds a NUL. Without it the string would stop after
    // "pre".
    std::string preamble("pre\0amble\xff", 10);
    std::string input = preamble + "\r\n[WORLDITEM i_\x80\xfe]\r\n" + data + "\r\n\r\n[EOF]\r\n";
    ASSERT_EQ(RunOn(input, kItemsEqual), RunOutcome::Completed);
    EXPECT_EQ(Output(), preamble + "\r\n\r\n[WORLDITEM i_\x80\xfe]\r\n" + data + "\r\n\r\n[EOF]\r\n");

    // Bytes above 127 in a code must compare equal between the list and the file. This time the
    // object matches and disappears.
    SetItems(engine.Filters, {{"High", "i_\x80\xfe"}});
    ASSERT_EQ(RunOn(input, kItemsEqual), RunOutcome::Completed);
    EXPECT_EQ(Output(), preamble + "\r\n\r\n[EOF]\r\n");
}

TEST_F(FilterRunOutputTest, ReaderFailureIsReportedBeforeTheRunsOwnReport) {
    std::string input = CrLfLines({"[WORLDITEM a]", "K=1", "", "[WORLDITEM b]", "P=abc,5", "", "[EOF]"});
    const std::string previous = CrLfLines({"", "[WORLDITEM earlier]", "", "[EOF]"});
    testing::WriteBytes(outputPath, previous);
    ASSERT_EQ(RunOn(input, kItemsEqual), RunOutcome::Failed);
    ASSERT_EQ(host.Status.size(), 7u);
    EXPECT_EQ(host.Status[0], "Processing file...");
    EXPECT_TRUE(host.Status[1].starts_with("Oops description: Type mismatch")) << host.Status[1];
    EXPECT_EQ(host.Status[2], "Oops number: 13");
    EXPECT_EQ(host.Status[3], "Error in item loader.  Pffft....");
    EXPECT_TRUE(host.Status[4].starts_with("Oops description: ")) << host.Status[4];
    EXPECT_TRUE(host.Status[5].starts_with("Oops number: ")) << host.Status[5];
    EXPECT_EQ(host.Status[6], "Error in filter engine.  Pffft....");
    // What was written before the failure never replaces the previous output.
    EXPECT_EQ(Output(), previous);
    EXPECT_EQ(testing::PartialFilesIn(dir.Path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace scrubwell
