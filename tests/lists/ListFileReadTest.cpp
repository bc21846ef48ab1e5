/*
 * Checks how a list file's items and rectangles are read into their tables, both for well-formed
 * files and for files that are damaged, cut short or too long. Most cases are rows of bytes with
 * the expected tables, written to disk and read through the fixture's ReadBytesAsList, which
 * plants leftovers first. A failed read must return its number, leave the three-line report in the
 * host's log, keep the entries read before the failure and leave no file open. Separate tests
 * cover paths that cannot be read as a file and sections at or beyond the table size.
 */
#include <gtest/gtest.h>
#include <ostream>

#include <string>
#include <vector>

#include "ListFixtures.h"

namespace scrubwell {
namespace {

using scrubwell::testing::CrLf;
using scrubwell::testing::kLoadingLine;
using scrubwell::testing::ListFileFixture;

struct ReadCase {
    // Also becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* Name;
    // The exact bytes of the file. CrLf ends every line with a carriage return and a line feed;
    // cases about other line ends spell them out.
    std::string Bytes;
    int32_t FailureNumber;  // 0: the read succeeds
    std::vector<FilterItem> Items;
    std::vector<FilterRectangle> Rectangles;
};

// Names the case in test listings.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.Name; }

class ListFileReadTest : public ListFileFixture, public ::testing::WithParamInterface<ReadCase> {};

// The tables hold exactly what was read, whether or not the read failed.
TEST_P(ListFileReadTest, FillsTheTablesAndReportsAFailure) {
    const ReadCase& c = GetParam();
    Status failed = ReadBytesAsList(c.Bytes);
    if (c.FailureNumber == 0) {
        EXPECT_FALSE(failed) << failed->Description;
        EXPECT_TRUE(host.Status.empty());
    } else {
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->Number, c.FailureNumber) << failed->Description;
        ExpectReport(c.FailureNumber, kLoadingLine);
    }
    ItemTable expectedItems{};
    // A case may list at most kTableSlots entries, as std::copy does not check the size of the
    // table it fills.
    std::copy(c.Items.begin(), c.Items.end(), expectedItems.begin());
    RectangleTable expectedRectangles{};
    std::copy(c.Rectangles.begin(), c.Rectangles.end(), expectedRectangles.begin());
    // Going through all slots also catches the fixture's leftovers in item slot 7 and rectangle
    // slot 3, had the read not emptied them.
    for (size_t slot = 0; slot < kTableSlots; ++slot) {
        EXPECT_EQ(items[slot], expectedItems[slot]) << "item slot " << slot;
        EXPECT_EQ(rectangles[slot], expectedRectangles[slot]) << "rectangle slot " << slot;
    }
    EXPECT_FALSE(scrubwell::testing::AnyOpen(files));
}

// Where a name is due, a line beginning with a bracket is skipped, and only the exact closing tag
// ends the section. So A, a, <B, b, C, c, D gives the pairs A/a, b/C and c/D. The line after a
// name is taken whatever it holds: with an odd count of lines, B takes "</ITEMS>" as its code and
// the rectangles are read as items up to the end. Coordinates are stored one by one, so when
// 2147483648, one past the largest int32_t, fails as the fourth, the first three stay and the last
// is 0.
INSTANTIATE_TEST_SUITE_P(
    Files, ListFileReadTest,
    ::testing::Values(
        ReadCase{"OnlyTheTwoClosingTags", CrLf({"</ITEMS>", "</RECTANGLES>"}), 0, {}, {}},
        ReadCase{"EmptyFile", "", kInputPastEndOfFile, {}, {}},
        ReadCase{"EndsAfterTheItems", CrLf({"<ITEMS>", "</ITEMS>"}), kInputPastEndOfFile, {}, {}},
        ReadCase{"Town",
                 CrLf({"<ITEMS>", "Torch", "i_torch", "</ITEMS>", "<RECTANGLES>", "Town", "100", "300", "200", "400",
                       "</RECTANGLES>"}),
                 0,
                 {{"Torch", "i_torch"}},
                 {{"Town", 100, 200, 300, 400}}},
        ReadCase{"LineFeedsOnly", "<ITEMS>\nTorch\ni_torch\n</ITEMS>\n<RECTANGLES>\nTown\n1\n2\n3\n4\n</RECTANGLES>",
                 0,
                 {{"Torch", "i_torch"}},
                 {{"Town", 1, 3, 2, 4}}},
        ReadCase{"NameBeginningWithABracketShiftsThePairs",
                 CrLf({"<ITEMS>", "A", "a", "<B", "b", "C", "c", "D", "</ITEMS>", "</RECTANGLES>"}),
                 0,
                 {{"A", "a"}, {"b", "C"}, {"c", "D"}},
                 {}},
        ReadCase{"CodeLineIsTakenEvenWhenItBeginsWithABracket",
                 CrLf({"<ITEMS>", "A", "<a>", "</ITEMS>", "</RECTANGLES>"}), 0, {{"A", "<a>"}}, {}},
        ReadCase{"EmptyNameLine", CrLf({"<ITEMS>", "", "i_x", "T", "i_t", "</ITEMS>", "</RECTANGLES>"}), 0,
                 {{"", "i_x"}, {"T", "i_t"}}, {}},
        ReadCase{"NamesAndCodesKeepTheirBlanks", CrLf({"<ITEMS>", " Torch ", "i_torch ", "</ITEMS>", "</RECTANGLES>"}),
                 0, {{" Torch ", "i_torch "}}, {}},
        ReadCase{"EmptyCoordinateLine",
                 CrLf({"<ITEMS>", "</ITEMS>", "<RECTANGLES>", "R", "1", "", "3", "4", "</RECTANGLES>"}),
                 kTypeMismatch,
                 {},
                 {{"R", 1, 0, 0, 0}}},
        ReadCase{"CoordinateOutOfRange",
                 CrLf({"</ITEMS>", "R", "1", "2", "3", "2147483648", "</RECTANGLES>"}),
                 kOverflow,
                 {},
                 {{"R", 1, 3, 2, 0}}},
        ReadCase{"OddItemLinesReadOnAndFailAtTheEnd",
                 CrLf({"<ITEMS>", "A", "a", "B", "</ITEMS>", "<RECTANGLES>", "R", "1", "2", "3", "4",
                       "</RECTANGLES>"}),
                 kInputPastEndOfFile,
                 {{"A", "a"}, {"B", "</ITEMS>"}, {"R", "1"}, {"2", "3"}, {"4", "</RECTANGLES>"}},
                 {}},
        ReadCase{"RectanglesFirst",
                 CrLf({"<RECTANGLES>", "R", "1", "2", "3", "4", "</RECTANGLES>", "<ITEMS>", "A", "a", "</ITEMS>"}),
                 kInputPastEndOfFile,
                 {{"R", "1"}, {"2", "3"}, {"4", "</RECTANGLES>"}, {"A", "a"}},
                 {}},
        ReadCase{"LinesBeforeTheOpeningTagAreItems",
                 CrLf({"X", "x", "<ITEMS>", "A", "a", "</ITEMS>", "</RECTANGLES>"}), 0, {{"X", "x"}, {"A", "a"}}, {}},
        ReadCase{"LowercaseClosingTagIsPassedOver",
                 CrLf({"<ITEMS>", "A", "a", "</items>", "<RECTANGLES>", "</RECTANGLES>"}),
                 kInputPastEndOfFile,
                 {{"A", "a"}},
                 {}},
        ReadCase{"ClosingTagWithATrailingBlankIsPassedOver",
                 CrLf({"<ITEMS>", "A", "a", "</ITEMS> ", "<RECTANGLES>", "</RECTANGLES>"}),
                 kInputPastEndOfFile,
                 {{"A", "a"}},
                 {}},
        ReadCase{"TextAfterTheEndIsIgnored",
                 CrLf({"<ITEMS>", "A", "a", "</ITEMS>", "<RECTANGLES>", "</RECTANGLES>", "B", "b", "<junk", "x"}),
                 0,
                 {{"A", "a"}},
                 {}},
        ReadCase{"BlanksAroundANumberAndAMinusSign",
                 CrLf({"</ITEMS>", "<RECTANGLES>", "R", " 250 ", "-20", "0", "2.5", "</RECTANGLES>"}),
                 0,
                 {},
                 {{"R", 250, 0, -20, 2}}},
        ReadCase{"FailureAtTheSecondRectanglesY1KeepsWhatWasRead",
                 CrLf({"<ITEMS>", "A", "a", "B", "b", "</ITEMS>", "<RECTANGLES>", "R1", "1", "2", "3", "4", "R2",
                       "5", "6", "north", "8", "</RECTANGLES>"}),
                 kTypeMismatch,
                 {{"A", "a"}, {"B", "b"}},
                 {{"R1", 1, 3, 2, 4}, {"R2", 5, 0, 6, 0}}},
        ReadCase{"EndInsideAnItemKeepsItsName", CrLf({"<ITEMS>", "A", "a", "B"}), kInputPastEndOfFile,
                 {{"A", "a"}, {"B", ""}}, {}},
        ReadCase{"EndInsideARectangleKeepsItsCoordinates", CrLf({"</ITEMS>", "R", "7", "8"}), kInputPastEndOfFile,
                 {}, {{"R", 7, 0, 8, 0}}},
        ReadCase{"TagWhereACoordinateBelongsFails", CrLf({"</ITEMS>", "R", "1", "</RECTANGLES>"}), kTypeMismatch,
                 {}, {{"R", 1, 0, 0, 0}}},
        ReadCase{"LoneCrIsPartOfTheClosingTagLine", "</ITEMS>\r</RECTANGLES>\r\n", kInputPastEndOfFile, {}, {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.Name); });

TEST_F(ListFileFixture, MissingFileGives53AndEmptyTables) {
    // Old entries must go even when the file cannot be opened, so that a failed load does not
    // leave the previous list in place.
    rectangles[0] = {"Old", 1, 1, 1, 1};
    items[0] = {"Old", "i_old"};
    Status failed = ReadListFile(dir.File("missing.LST"), rectangles, items, properties, readHandler, host);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Number, kFileNotFound);
    ExpectReport(kFileNotFound, scrubwell::testing::kLoadingLine);
    EXPECT_EQ(rectangles[0], FilterRectangle{});
    EXPECT_EQ(items[0], FilterItem{});
}

TEST_F(ListFileFixture, FolderAsListFileGives75) {
    // The temporary folder itself is passed as the path. It exists, so the number differs from
    // that of a missing file.
    Status failed = ReadListFile(dir.Path().string(), rectangles, items, properties, readHandler, host);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Number, kPathFileAccessError);
    ExpectReport(kPathFileAccessError, scrubwell::testing::kLoadingLine);
}

struct CapacityCase {
    const char* Name;
    int Entries;
    bool Rectangles;  // otherwise items
};

// Names the case in test listings.
void PrintTo(const CapacityCase& c, std::ostream* out) { *out << c.Name; }

class ListCapacityTest : public ListFileFixture, public ::testing::WithParamInterface<CapacityCase> {};

// The tables have 501 slots: the 502nd entry of a section fails the read,
// and the 501 read before it stay.
TEST_P(ListCapacityTest, HoldsFiveHundredAndOneEntriesPerSection) {
    const CapacityCase& c = GetParam();
    // The rectangles are looked for only after the closing items tag, so a rectangle case needs an
    // empty items section first.
    std::string bytes = c.Rectangles ? CrLf({"<ITEMS>", "</ITEMS>", "<RECTANGLES>"}) : CrLf({"<ITEMS>"});
    for (int i = 0; i < c.Entries; ++i) {
        std::string n = std::to_string(i);
        // Entry i uses i for all four coordinates, so the order of the bounds plays no part here.
        bytes += c.Rectangles ? CrLf({"R" + n, n, n, n, n}) : CrLf({"Item " + n, "i_" + n});
    }
    // An items case still needs an empty rectangles section, or a file that fits would fail for
    // want of the closing tag.
    bytes += c.Rectangles ? CrLf({"</RECTANGLES>"}) : CrLf({"</ITEMS>", "<RECTANGLES>", "</RECTANGLES>"});
    Status failed = ReadBytesAsList(bytes);
    if (c.Entries <= kTableSlots) {
        EXPECT_FALSE(failed) << failed->Description;
    } else {
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->Number, kSubscriptOutOfRange);
        ExpectReport(kSubscriptOutOfRange, scrubwell::testing::kLoadingLine);
    }
    // With 600 entries min(600, 501) expects 501 used slots; with exactly 501 the table is just
    // full.
    int32_t expectedUsed = std::min(c.Entries, kTableSlots);
    EXPECT_EQ(c.Rectangles ? UsedSlots(rectangles) : UsedSlots(items), expectedUsed);
    if (c.Rectangles) {
        // Slot 500 is the last one. Looking at it requires each case to have at least 501 entries;
        // a smaller case would fail here.
        EXPECT_EQ(rectangles[500], (FilterRectangle{"R500", 500, 500, 500, 500}));
    } else {
        EXPECT_EQ(items[500], (FilterItem{"Item 500", "i_500"}));
    }
    EXPECT_FALSE(scrubwell::testing::AnyOpen(files));
}

// 501 entries just fit and 502 are one too many. 600 shows that a larger excess ends the same way.
INSTANTIATE_TEST_SUITE_P(Sizes, ListCapacityTest,
                         ::testing::Values(CapacityCase{"Items501", 501, false}, CapacityCase{"Items502", 502, false},
                                           CapacityCase{"Items600", 600, false},
                                           CapacityCase{"Rectangles501", 501, true},
                                           CapacityCase{"Rectangles502", 502, true}),
                         [](const ::testing::TestParamInfo<CapacityCase>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace scrubwell
