// The property filter: which lines have which entries, and what a run removes
// by them, alone, with each other filter, and with contents following their
// holder.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "PropertyMatch.h"

namespace scrubwell {
namespace {

using scrubwell::testing::CrLfLines;
using scrubwell::testing::RunFixture;
using scrubwell::testing::SetItems;
using scrubwell::testing::SetRectangles;

// One row of the matching table: the list entry (KEY=pattern), the line put to it, and whether the
// two must match. Name becomes part of the test's name, so it has to be unique within the suite
// and hold no blanks or dashes.
struct LineCase {
    const char* Name;
    const char* Entry;
    const char* Line;
    bool Has;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase. Without it a failing case would be printed as raw bytes, pointers included.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.Name; }

class PropertyLineTest : public ::testing::TestWithParam<LineCase> {};

// Goes through PropertySet, so splitting the entry, comparing the key and matching the value are
// tested together. A malformed entry must be taken without complaint and then match nothing.
TEST_P(PropertyLineTest, LineHasTheEntryOnlyAsTheRulesSay) {
    // Value-initialised, so slot 1 has an empty name and the list ends after the one entry.
    PropertyTable table{};
    table[0] = {"Entry", GetParam().Entry};
    PropertySet set;
    set.Take(table);
    EXPECT_EQ(set.LineMatches(GetParam().Line), GetParam().Has);
}

// The key ends at the first '=', and the pattern must cover the whole value, both without regard
// to case. So MORE1=a fails on MORE1=a=b, whose value is a=b. In TwoStarsAndARetry, *a*b meets
// aaab: the first star takes nothing, a takes the first a, the second star tries nothing, finds a
// where b is due, and has to widen to aa before b fits. The last three entries fail on a line of
// the very same text, because the entry itself is not valid.
INSTANTIATE_TEST_SUITE_P(
    Lines, PropertyLineTest,
    ::testing::Values(
        LineCase{"SameLine", "TYPE=t_corpse", "TYPE=t_corpse", true},
        LineCase{"KeyAndValueInOtherCase", "TYPE=t_corpse", "type=T_CORPSE", true},
        LineCase{"BlankBeforeTheKey", "TYPE=t_corpse", " TYPE=t_corpse", false},
        LineCase{"BlankAfterTheValue", "TYPE=t_corpse", "TYPE=t_corpse ", false},
        LineCase{"KeyThatIsAPrefixOfTheLinesKey", "TYPE=t_corpse", "TYPES=t_corpse", false},
        LineCase{"LinesKeyThatIsAPrefixOfTheKey", "TYPES=t_corpse", "TYPE=t_corpse", false},
        LineCase{"ValueLongerThanThePattern", "TYPE=t_corpse", "TYPE=t_corpses", false},
        LineCase{"EmptyPatternMatchesAnEmptyValue", "COLOR=", "COLOR=", true},
        LineCase{"EmptyPatternOnly", "COLOR=", "COLOR=0", false},
        LineCase{"StarAloneMatchesAnEmptyValue", "NAME=*", "NAME=", true},
        LineCase{"StarAloneMatchesAnyValue", "NAME=*", "NAME=Anything at all", true},
        LineCase{"StarAloneNeedsTheKey", "NAME=*", "NAMES=x", false},
        LineCase{"StarAtTheStart", "NAME=*bob", "NAME=Big Bob", true},
        LineCase{"StarAtTheStartValueMustEndSo", "NAME=*bob", "NAME=Bobby", false},
        LineCase{"StarInTheMiddle", "NAME=b*y", "NAME=Bobby", true},
        LineCase{"StarInTheMiddleTakesNothing", "NAME=b*y", "NAME=by", true},
        LineCase{"StarInTheMiddleValueMustEndSo", "NAME=b*y", "NAME=bobbi", false},
        LineCase{"StarAtTheEnd", "NAME=bob*", "NAME=Bobcat", true},
        LineCase{"TwoStarsAndARetry", "NAME=*a*b", "NAME=aaab", true},
        LineCase{"QuestionMarkIsOneCharacter", "COLOR=0?2", "COLOR=0a2", true},
        LineCase{"QuestionMarkIsNotNone", "COLOR=0?2", "COLOR=02", false},
        LineCase{"QuestionMarkIsNotTwo", "COLOR=0?2", "COLOR=0ab2", false},
        LineCase{"TwoEqualsInTheLineAndTheEntry", "MORE1=a=b", "MORE1=A=B", true},
        LineCase{"TwoEqualsInTheLineOnly", "MORE1=a", "MORE1=a=b", false},
        LineCase{"StarOverAnEquals", "MORE1=*=b", "more1=x=B", true},
        LineCase{"DottedKey", "TAG.idAcct=4", "tag.IDACCT=4", true},
        LineCase{"LineWithoutEquals", "TYPE=*", "TYPE", false},
        LineCase{"EntryWithoutEqualsMatchesNothing", "TYPE", "TYPE", false},
        LineCase{"EntryWithEmptyKeyMatchesNothing", "=x", "=x", false},
        LineCase{"EntryWithBlankInKeyMatchesNothing", "A B=x", "A B=x", false}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.Name); });

TEST(PropertySetTest, EveryEntryOfAFullTableCountsAndTheTableEndsAtTheFirstEmptyName) {
    PropertyTable table{};
    // Fills the table to its last slot, so no empty name is left to end it and Take has to stop at
    // the table's size.
    for (int32_t slot = 0; slot < kTableSlots; ++slot) {
        const std::string n = std::to_string(slot);
        table[static_cast<size_t>(slot)] = {"Entry " + n, "KEY" + n + "=value" + n};
    }
    PropertySet set;
    set.Take(table);
    EXPECT_TRUE(set.LineMatches("key0=VALUE0"));
    EXPECT_TRUE(set.LineMatches("KEY500=value500"));
    // A value counts for its own key alone: value499 is in the table, but under KEY499.
    EXPECT_FALSE(set.LineMatches("KEY500=value499"));
    // Entries of one key are all tried.
    table[1] = {"Second of KEY0", "KEY0=other"};
    // The slots behind this gap stay filled. KEY3=value3 was also in the table taken first, so its
    // failing below shows both that reading stops at the gap and that a second Take replaces the
    // earlier entries.
    table[2] = {};
    set.Take(table);
    EXPECT_TRUE(set.LineMatches("KEY0=other"));
    EXPECT_TRUE(set.LineMatches("KEY0=value0"));
    EXPECT_FALSE(set.LineMatches("KEY3=value3"));
}

// Each '*' would double the work of a matcher that tries every way.
TEST(WildcardTest, ManyStarsOverALongValueAnswerAtOnce) {
    const std::string value(20000, 'a');
    // The value has no b, so every way of sharing it out among the stars fails. A matcher that
    // tried them all would show up here as a test that does not end, not as a wrong answer.
    EXPECT_FALSE(WildcardMatches("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", value));
    EXPECT_TRUE(WildcardMatches("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*", value));
}

TEST(PropertyEntryTest, KeyIsAllBeforeTheFirstEqualsWithoutBlanks) {
    // Asserted first because the lines below dereference the result, which is empty for an entry
    // that can't be split.
    ASSERT_TRUE(SplitPropertyEntry("MORE1=a=b"));
    EXPECT_EQ(SplitPropertyEntry("MORE1=a=b")->Key, "MORE1");
    EXPECT_EQ(SplitPropertyEntry("MORE1=a=b")->Pattern, "a=b");
    // An empty pattern is valid. What spoils an entry is a missing '=', or a key that is empty or
    // holds a blank, as in the list below.
    EXPECT_EQ(SplitPropertyEntry("COLOR=")->Pattern, "");
    for (const char* bad : {"TYPE", "", "=t_corpse", "A B=x", " TYPE=x"}) EXPECT_FALSE(SplitPropertyEntry(bad)) << bad;
}

// A small world: each object's ID line names it. A corpse holds gold; a man
// carries a backpack whose own lines match (it holds gold) and one that does
// not (it holds a corpse); a settings block carries a matching line too.
const std::string kWorld = CrLfLines({
    "TITLE=t", "",
    "[WORLDITEM i_corpse]", "SERIAL=040000001", "P=50,50", "TYPE=t_corpse", "ID=A", "",
    "[WORLDITEM i_gold]", "SERIAL=040000002", "CONT=040000001", "P=5,5", "ID=B", "",
    "[WORLDITEM i_dye]", "COLOR=0481", "P=3000,3000,0,1", "ID=C", "",
    "[WORLDCHAR c_man]", "SERIAL=0100", "ACCOUNT=Admin", "P=60,60,0,1", "ID=D", "",
    "[WORLDITEM i_backpack]", "SERIAL=040000005", "CONT=0100", "type=T_CORPSE", "ID=E", "",
    "[WORLDITEM i_gold]", "SERIAL=040000006", "CONT=040000005", "P=1,1", "ID=F", "",
    "[WORLDITEM i_backpack]", "SERIAL=040000007", "CONT=0100", "ID=G", "",
    "[WORLDITEM i_corpse]", "SERIAL=040000008", "CONT=040000007", "TYPE=t_corpse", "P=2,2", "ID=H", "",
    "[SECTOR 0,0,0,1]", "TYPE=t_corpse", "ID=S", "",
    "[EOF]"});

// One run over kWorld. Kept is the ID letters left in the output, in file order. WentWithHolder is
// a part of Removed, not an addition to it.
struct RunCase {
    const char* Name;
    RunOptions Options;
    std::string Kept;
    int Removed;
    int WentWithHolder;  // -1: contents by their own lines, no such line
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.Name; }

class PropertyRunTest : public RunFixture, public ::testing::WithParamInterface<RunCase> {
protected:
    // Inside scrubwell, testing means scrubwell::testing, which is why GoogleTest's names need the
    // leading ::. A removed object takes its ID line with it, so the letters left show what was
    // kept.
    std::string KeptIds() const { return testing::IdsIn(Output()); }
};

// All four filters are given values in every case and the options decide which of them count, so a
// filled list that is switched off must have no effect.
TEST_P(PropertyRunTest, RemovesWhatEveryFilterThatIsOnSelects) {
    const RunCase& c = GetParam();
    PropertyTable& properties = engine.Filters.MutablePropertyList();
    properties[0] = {"Corpses", "TYPE=t_corpse"};
    SetItems(engine.Filters, {{"Corpse", "i_corpse"}});
    SetRectangles(engine.Filters, {{"Town", 0, 0, 100, 100}});
    engine.Filters.FacetNumber = 1;
    ASSERT_EQ(RunOn(kWorld, c.Options), RunOutcome::Completed);
    EXPECT_EQ(KeptIds(), c.Kept);
    EXPECT_EQ(host.Status[1], "Removed " + std::to_string(c.Removed) + " items.");
    if (c.WentWithHolder >= 0) {
        EXPECT_EQ(host.Status[2], std::to_string(c.WentWithHolder) + " of them went with their holder.");
    }
    // Eight objects and the sector block. The number tells what was read, so it is the same
    // whatever was removed.
    EXPECT_EQ(host.Status.back(), "Processed 9 items.");
}

constexpr RunOptions kEqual{.UseProperties = true, .PropertiesEqual = true};
constexpr RunOptions kNotEqual{.UseProperties = true, .PropertiesEqual = false};
// Changes its own copy, so kEqual and kNotEqual can serve several cases.
constexpr RunOptions With(RunOptions options, bool follow) {
    options.ContentsFollow = follow;
    return options;
}

// S is kept throughout, though it has the TYPE line. In NotEqualContentsFollow B, C and D go for
// lack of an entry, and E, F, G and H go with D: 7 removed, 4 of them with their holder.
// EqualAndFacet takes E alone, since H's own P=2,2 names no facet and counts as 0. Once contents
// follow, H stands where D does, on facet 1, and goes too, while F goes with E: 3 removed, 1 with
// its holder.
INSTANTIATE_TEST_SUITE_P(
    Runs, PropertyRunTest,
    ::testing::Values(
        RunCase{"EqualOwnLines", kEqual, "BCDFGS", 3, -1},
        // The backpack E goes with its gold F; the corpse H in the kept G goes alone.
        RunCase{"EqualContentsFollow", With(kEqual, true), "CDGS", 5, 2},
        RunCase{"NotEqualOwnLines", kNotEqual, "AEHS", 5, -1},
        // The man D has no entry: all he carries goes with him.
        RunCase{"NotEqualContentsFollow", With(kNotEqual, true), "AS", 7, 4},
        RunCase{"EqualAndItems", {.UseItems = true, .ItemsEqual = true, .UseProperties = true, .PropertiesEqual = true},
                "BCDEFGS", 2, -1},
        RunCase{"NotEqualAndItemsNotEqual",
                {.UseItems = true, .ItemsEqual = false, .UseProperties = true, .PropertiesEqual = false}, "AEHS", 5, -1},
        // E has no position line: it stands where D stood.
        RunCase{"EqualAndRectangles",
                {.UseRectangles = true, .RectanglesIn = true, .UseProperties = true, .PropertiesEqual = true},
                "BCDFGS", 3, -1},
        RunCase{"EqualAndRectanglesContentsFollow",
                {.UseRectangles = true, .RectanglesIn = true, .UseProperties = true, .PropertiesEqual = true,
                 .ContentsFollow = true},
                "CDGS", 5, 2},
        RunCase{"EqualAndFacet", {.UseFacet = true, .FacetEqual = true, .UseProperties = true, .PropertiesEqual = true},
                "ABCDFGHS", 1, -1},
        // Held objects stand where their top does: A on facet 0, D on facet 1.
        RunCase{"EqualAndFacetContentsFollow",
                {.UseFacet = true, .FacetEqual = true, .UseProperties = true, .PropertiesEqual = true,
                 .ContentsFollow = true},
                "ABCDGS", 3, 1}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace scrubwell
