// The properties section after the rectangles: read when its opening tag is
// there, written only when the list has property entries, so lists without
// any stay byte for byte as earlier releases wrote and read them.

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
using scrubwell::testing::ReadBytes;
using scrubwell::testing::WriteBytes;

const std::string kTodaysList = CrLf({"<ITEMS>", "Torch", "i_torch", "</ITEMS>", "<RECTANGLES>", "Town", "100", "300",
                                      "200", "400", "</RECTANGLES>"});

struct PropertiesCase {
    const char* Name;
    std::string AfterRectangles;
    int32_t FailureNumber;  // 0: the read succeeds
    // Expected from slot 0 on; every later slot must be empty.
    std::vector<FilterProperty> Properties;
};

void PrintTo(const PropertiesCase& c, std::ostream* out) { *out << c.Name; }

class ListPropertiesReadTest : public ListFileFixture, public ::testing::WithParamInterface<PropertiesCase> {};

// Runs one case through the fixture, which first plants leftovers in rectangle slot 3, item slot 7
// and property slot 5. A read that did not empty the tables would fail the whole-table comparison
// below.
TEST_P(ListPropertiesReadTest, ReadsTheSectionAfterTheRectangles) {
    const PropertiesCase& c = GetParam();
    Status failed = ReadBytesAsList(kTodaysList + c.AfterRectangles);
    if (c.FailureNumber == 0) {
        EXPECT_FALSE(failed) << failed->Description;
        EXPECT_TRUE(host.Status.empty());
    } else {
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->Number, c.FailureNumber) << failed->Description;
        ExpectReport(c.FailureNumber, kLoadingLine);
    }
    // Checked for failing cases too: the item and the rectangle come before the properties
    // section, so a failure there must not take them away.
    EXPECT_EQ(items[0], (FilterItem{"Torch", "i_torch"}));
    EXPECT_EQ(rectangles[0], (FilterRectangle{"Town", 100, 200, 300, 400}));
    PropertyTable expected{};
    std::copy(c.Properties.begin(), c.Properties.end(), expected.begin());
    EXPECT_TRUE(properties == expected);
    // The comparison above covers all slots but only says true or false. Repeating the first four
    // names the slot that differs.
    for (size_t slot = 0; slot < 4; ++slot) EXPECT_EQ(properties[slot], expected[slot]) << "slot " << slot;
    EXPECT_FALSE(scrubwell::testing::AnyOpen(files));
}

// A line beginning with a bracket is passed over only where a name is due, so "<ITEMS>" and the
// lowercase closing tag are skipped while "<K>=v" is kept as a value. For the same reason a
// closing tag right after the name "A" becomes its value, and the read then runs out of lines. An
// entry cut off after its name keeps the name with an empty value.
INSTANTIATE_TEST_SUITE_P(
    Files, ListPropertiesReadTest,
    ::testing::Values(
        PropertiesCase{"NoSection", "", 0, {}},
        PropertiesCase{"TextAfterTheRectanglesIsStillPassedOver", CrLf({"notes", "", "</PROPERTIES>"}), 0, {}},
        PropertiesCase{"TwoEntries", CrLf({"<PROPERTIES>", "Corpses", "TYPE=t_corpse", "No colour", "COLOR=",
                                           "</PROPERTIES>"}),
                       0, {{"Corpses", "TYPE=t_corpse"}, {"No colour", "COLOR="}}},
        PropertiesCase{"TextBeforeTheOpeningTag", CrLf({"notes", "<PROPERTIES>", "A", "K=v", "</PROPERTIES>", "after"}),
                       0, {{"A", "K=v"}}},
        PropertiesCase{"TagWhereAnEntryBeginsIsPassedOver",
                       CrLf({"<PROPERTIES>", "<ITEMS>", "A", "K=v", "</properties>", "B", "<K>=v", "</PROPERTIES>"}), 0,
                       {{"A", "K=v"}, {"B", "<K>=v"}}},
        PropertiesCase{"EmptyNameLineIsAnEntry", CrLf({"<PROPERTIES>", "", "K=v", "</PROPERTIES>"}), 0, {{"", "K=v"}}},
        PropertiesCase{"MissingClosingTag", CrLf({"<PROPERTIES>", "A", "K=v"}), kInputPastEndOfFile, {{"A", "K=v"}}},
        PropertiesCase{"EndInsideAnEntry", CrLf({"<PROPERTIES>", "A"}), kInputPastEndOfFile, {{"A", ""}}},
        PropertiesCase{"ClosingTagTakenAsAnEntry", CrLf({"<PROPERTIES>", "A", "</PROPERTIES>"}), kInputPastEndOfFile,
                       {{"A", "</PROPERTIES>"}}}),
    [](const ::testing::TestParamInfo<PropertiesCase>& info) { return std::string(info.param.Name); });

class ListPropertiesWriteTest : public ListFileFixture {
protected:
    // A Status tests true when the call failed, so success is asserted with ASSERT_FALSE.
    Status Write() { return WriteListFile(path, rectangles, items, properties, writeHandler, host); }
};

// Even an empty pair of property tags in the output would break the byte comparison.
TEST_F(ListPropertiesWriteTest, ListWithoutPropertiesIsWrittenAsItWasReadByteForByte) {
    WriteBytes(path, kTodaysList);
    ASSERT_FALSE(ReadListFile(path, rectangles, items, properties, readHandler, host));
    ASSERT_FALSE(Write());
    EXPECT_EQ(ReadBytes(path), kTodaysList);
}

TEST_F(ListPropertiesWriteTest, SectionComesLastAndEndsAtTheFirstEmptyName) {
    properties[0] = {"Corpses", "TYPE=t_corpse"};
    properties[1] = {"No colour", "COLOR="};
    // The empty name ends the section although this entry has a value, so neither it nor the named
    // entry in slot 3 is written.
    properties[2] = {"", "NAME=*"};
    properties[3] = {"After the gap", "NAME=x"};
    ASSERT_FALSE(Write());
    EXPECT_EQ(ReadBytes(path), CrLf({"<ITEMS>", "</ITEMS>", "<RECTANGLES>", "</RECTANGLES>", "<PROPERTIES>", "Corpses",
                                     "TYPE=t_corpse", "No colour", "COLOR=", "</PROPERTIES>"}));
}

TEST_F(ListPropertiesWriteTest, FiveHundredAndOnePropertiesComeBackTheSame) {
    for (int32_t slot = 0; slot < kTableSlots; ++slot) {
        const std::string n = std::to_string(slot);
        // Slot 10 gets the name " blank-edged 10 " and slot 7 gets "Entry 7" with the value
        // "KEY7=*v?7" and a final 0xE9 byte. The blanks show that nothing is trimmed, the last
        // byte that text outside ASCII comes back unchanged.
        properties[static_cast<size_t>(slot)] = {slot % 5 ? "Entry " + n : " blank-edged " + n + " ",
                                                 "KEY" + n + "=*v?" + n + "\xe9"};
    }
    items[0] = {"Torch", "i_torch"};
    rectangles[0] = {"Town", 1, 2, 3, 4};
    // Copied first, because the read below fills the same table.
    const PropertyTable written = properties;
    ASSERT_FALSE(Write());
    ASSERT_FALSE(ReadListFile(path, rectangles, items, properties, readHandler, host));
    EXPECT_TRUE(properties == written);
    EXPECT_EQ(items[0], (FilterItem{"Torch", "i_torch"}));
    EXPECT_EQ(rectangles[0], (FilterRectangle{"Town", 1, 2, 3, 4}));
    EXPECT_TRUE(host.Status.empty());
}

TEST_F(ListPropertiesWriteTest, FiveHundredAndSecondPropertyFailsTheReadAndTheFirst501Stay) {
    std::string bytes = kTodaysList + CrLf({"<PROPERTIES>"});
    // Entries run from P0 to P501. P500 takes the last slot, 500, and P501 is the one that finds
    // no room.
    for (int i = 0; i < 502; ++i) bytes += CrLf({"P" + std::to_string(i), "K=" + std::to_string(i)});
    bytes += CrLf({"</PROPERTIES>"});
    Status failed = ReadBytesAsList(bytes);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Number, kSubscriptOutOfRange);
    ExpectReport(kSubscriptOutOfRange, kLoadingLine);
    EXPECT_EQ(UsedSlots(properties), kTableSlots);
    EXPECT_EQ(properties[500], (FilterProperty{"P500", "K=500"}));
}

}  // namespace
}  // namespace scrubwell
