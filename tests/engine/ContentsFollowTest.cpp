// Contents go with what holds them: a held object (CONT=) is removed with its
// holder and judged by where its outermost holder stands. One row per rule or
// corner, each a small world whose kept objects are named by letter.

#include <gtest/gtest.h>

#include <ostream>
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
using scrubwell::testing::kRectanglesIn;

// One piece of a test world. InputOf and OutputKeeping both write from the same blocks, so a kept
// object is expected to come out with the very lines it went in with.
struct Block {
    std::string Letter;  // empty: a line between blocks, such as "[EOF]"
    // Held without line ends and without the empty line that closes an object. InputOf and
    // OutputKeeping add that line after a lettered block only.
    std::vector<std::string> Lines;
};

Block Object(std::string letter, std::vector<std::string> lines) { return {std::move(letter), std::move(lines)}; }
// With an empty letter the line can't be named in Kept, so OutputKeeping copies it in every case
// and no empty line follows it.
Block Between(std::string line) { return {{}, {std::move(line)}}; }

// TownIn and LowIn give the same run options. They differ only in the rectangle that SetUpFilters
// loads, so a new value may need a branch there as well as in OptionsFor.
enum class Filter { TownIn, LowIn, ItemsEqual, ItemsNotEqual, Facet0, ItemsEqualAndTownIn };

struct ContentsCase {
    // Doubles as the test's name in gtest, so it must be unique within the table and use only
    // letters and digits.
    const char* Name;
    std::vector<Block> Blocks;
    Filter Filters;
    // Item codes to put in the filter's list. Rows that filter by rectangle or facet alone leave
    // it empty.
    std::vector<std::string> Codes;
    // OutputKeeping only searches this string for each block's letter, so the expected order comes
    // from Blocks. Letters must be single and unique within a row.
    std::string Kept;  // letters of the kept objects, in file order
    // Counts every removed object, held ones included, so it equals the number of lettered blocks
    // missing from Kept.
    int Removed;
    // The part of Removed whose holder went too. Gold selected by its own code still counts here
    // when its chest is removed, but counts 0 when the chest stays, as in
    // ItemFilterReadsTheHeldObjectsOwnCode.
    int WentWithHolder;
};

// gtest finds this overload through the argument's namespace. Without it a failing row would be
// shown as the raw bytes of the struct.
void PrintTo(const ContentsCase& c, std::ostream* out) { *out << c.Name; }

// Builds the switches of a run only. The values they work on (codes, rectangle, facet number) are
// loaded into the engine by SetUpFilters, and a row needs both.
RunOptions OptionsFor(Filter filter) {
    RunOptions options;
    switch (filter) {
        case Filter::TownIn:
        case Filter::LowIn:
            options = {.UseRectangles = true, .RectanglesIn = true};
            break;
        case Filter::ItemsEqual:
            options = {.UseItems = true, .ItemsEqual = true};
            break;
        case Filter::ItemsNotEqual:
            // Turns the list round: objects whose code is not listed are removed. With i_backpack
            // listed, the loose backpack stays, while the worn one still goes because its
            // character isn't listed.
            options = {.UseItems = true, .ItemsEqual = false};
            break;
        case Filter::Facet0:
            options = {.UseFacet = true, .FacetEqual = true};
            break;
        case Filter::ItemsEqualAndTownIn:
            options = {.UseItems = true, .ItemsEqual = true, .UseRectangles = true, .RectanglesIn = true};
            break;
    }
    // Set after the switch because each case assigns the whole struct, which would put a value set
    // earlier back to its default.
    options.ContentsFollow = true;
    return options;
}

// RunFixture is already a gtest fixture, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class ContentsFollowTest : public RunFixture, public ::testing::WithParamInterface<ContentsCase> {
protected:
    // Must run before RunOn, since the filters are read during the run. It loads all three kinds
    // of filter whatever the row uses, and the options decide which of them count.
    void SetUpFilters(const ContentsCase& c) {
        ItemTable& items = engine.Filters.MutableItemList();
        // Emptied first so that the list holds the row's codes and nothing else, which matters
        // most for ItemsNotEqual, where an extra entry would keep more objects.
        EmptyTable(items);
        // The code fills both fields of an entry, as the tests never look at a separate display
        // name. Entries are assigned by index, so the table must already have a slot for each
        // code.
        for (size_t i = 0; i < c.Codes.size(); ++i) items[i] = {c.Codes[i], c.Codes[i]};
        // Low covers positions such as 50,50 that held objects have inside their container. A held
        // object wrongly judged by its own P line would therefore be removed here, while its top
        // at 1100,1100 or 3000,3000 lies outside.
        if (c.Filters == Filter::LowIn) {
            SetRectangles(engine.Filters, {{"Low", 0, 0, 200, 200}});
        } else {
            // The opposite trap: 1100,1100 is inside Town and 50,50 is not, so contents judged by
            // their own line would wrongly stay when their chest goes.
            SetRectangles(engine.Filters, {{"Town", 1000, 1000, 1200, 1200}});
        }
        // Facet0 removes objects whose top is on facet 0. In FacetIsTheTops the chest's fourth
        // number is 1, so it stays, and so does the gold inside it, whose own line names no facet.
        engine.Filters.FacetNumber = 0;
    }

    // Each world gets the same title, one empty line and a closing [EOF]. A row that adds its own
    // [EOF] through Between therefore has two, with objects standing between them.
    static std::string InputOf(const std::vector<Block>& blocks) {
        std::vector<std::string> lines{"TITLE=t", ""};
        for (const Block& block : blocks) {
            lines.insert(lines.end(), block.Lines.begin(), block.Lines.end());
            if (!block.Letter.empty()) lines.emplace_back("");
        }
        lines.emplace_back("[EOF]");
        return CrLfLines(lines);
    }

    // Must lay out its lines exactly as InputOf does, because the two texts are compared whole. A
    // removed object takes its closing empty line with it: two blocks A and B with Kept "B" leave
    // the title, an empty line, B, an empty line and [EOF].
    static std::string OutputKeeping(const std::vector<Block>& blocks, const std::string& kept) {
        std::vector<std::string> lines{"TITLE=t", ""};
        for (const Block& block : blocks) {
            if (!block.Letter.empty() && kept.find(block.Letter) == std::string::npos) continue;
            lines.insert(lines.end(), block.Lines.begin(), block.Lines.end());
            if (!block.Letter.empty()) lines.emplace_back("");
        }
        lines.emplace_back("[EOF]");
        return CrLfLines(lines);
    }
};

TEST_P(ContentsFollowTest, KeepsTheWorldWhole) {
    const ContentsCase& c = GetParam();
    SetUpFilters(c);
    // An assertion that stops the test, since neither the output nor the status lines mean
    // anything for a run that did not complete.
    ASSERT_EQ(RunOn(InputOf(c.Blocks), OptionsFor(c.Filters)), RunOutcome::Completed);
    EXPECT_EQ(Output(), OutputKeeping(c.Blocks, c.Kept));
    // Guards the two indexed reads below, which would run past the end if the run had reported
    // less.
    ASSERT_GE(host.Status.size(), 3u);
    EXPECT_EQ(host.Status[1], "Removed " + std::to_string(c.Removed) + " items.");
    // This line is expected even when the count is 0, so rows where nothing follows a holder check
    // it too.
    EXPECT_EQ(host.Status[2], std::to_string(c.WentWithHolder) + " of them went with their holder.");
}

// Shared by many rows as the holder that stands inside Town and outside Low. Contents refer to it
// by CONT=040001000, so changing the serial would turn them into orphans.
const Block kChestInTown = Object("A", {"[WORLDITEM i_chest_wood]", "SERIAL=040001000", "P=1100,1100"});

// In the cycle row A and B hold each other, so neither has a holder and each is judged by its own
// line: A at 1100,1100 goes, B at 50,50 stays, and C goes with A, giving 2 removed and 1 with its
// holder. In the row where contents come before a holder that inherits, crate D has no position
// line and takes 1100,1100 from forge C, not 10,10 from held gold B, so B, C and D go.
INSTANTIATE_TEST_SUITE_P(
    Rules, ContentsFollowTest,
    ::testing::Values(
        ContentsCase{"RemovedHolderTakesItsContents",
                     {kChestInTown, Object("B", {"[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=040001000", "P=50,50"}),
                      Object("C", {"[WORLDITEM i_torch]", "SERIAL=040001011", "P=3000,3000"})},
                     Filter::TownIn, {}, "C", 2, 1},
        ContentsCase{"ThroughTheChainHoweverDeep",
                     {Object("A", {"[WORLDCHAR c_man]", "SERIAL=0100", "P=3000,3000"}),
                      Object("B", {"[WORLDITEM i_backpack]", "SERIAL=040001001", "LAYER=21", "CONT=0100"}),
                      Object("C", {"[WORLDITEM i_bag]", "SERIAL=040001002", "CONT=040001001", "P=30,40"}),
                      Object("D", {"[WORLDITEM i_gold]", "SERIAL=040001003", "CONT=040001002", "P=10,10"}),
                      Object("E", {"[WORLDCHAR c_woman]", "SERIAL=0101", "P=3001,3001"})},
                     Filter::ItemsEqual, {"c_man"}, "E", 4, 3},
        ContentsCase{"HeldAndSelectedByItsOwnCodeCountsAsGoneWithItsHolder",
                     {kChestInTown, Object("B", {"[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=040001000", "P=50,50"}),
                      Object("C", {"[WORLDITEM i_gold]", "SERIAL=040001011", "P=3000,3000"})},
                     Filter::ItemsEqual, {"i_chest_wood", "i_gold"}, "", 3, 1},
        ContentsCase{"NotEqualRemovesTheCharacterAndItsListedBackpack",
                     {Object("A", {"[WORLDCHAR c_man]", "SERIAL=0100", "P=3000,3000"}),
                      Object("B", {"[WORLDITEM i_backpack]", "SERIAL=040001001", "LAYER=21", "CONT=0100"}),
                      Object("C", {"[WORLDITEM i_backpack]", "SERIAL=040001020", "P=3001,3001"})},
                     Filter::ItemsNotEqual, {"i_backpack"}, "C", 2, 1},
        ContentsCase{"ItemFilterReadsTheHeldObjectsOwnCode",
                     {kChestInTown, Object("B", {"[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=040001000", "P=50,50"}),
                      Object("C", {"[WORLDITEM i_torch]", "SERIAL=040001011", "CONT=040001000", "P=60,60"})},
                     Filter::ItemsEqual, {"i_gold"}, "AC", 1, 0},
        ContentsCase{"RectangleReadsTheTopsPosition",
                     {Object("A", {"[WORLDITEM i_chest_wood]", "SERIAL=040001000", "P=3000,3000"}),
                      Object("B", {"[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=040001000", "P=50,50"}),
                      Object("C", {"[WORLDITEM i_torch]", "SERIAL=040001011", "P=150,150"})},
                     Filter::LowIn, {}, "AB", 1, 0},
        ContentsCase{"FacetIsTheTops",
                     {Object("A", {"[WORLDITEM i_chest_wood]", "SERIAL=040001000", "P=1100,1100,5,1"}),
                      Object("B", {"[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=040001000", "P=20,20"}),
                      Object("C", {"[WORLDITEM i_torch]", "SERIAL=040001011", "P=5000,3000"})},
                     Filter::Facet0, {}, "AB", 1, 0},
        ContentsCase{"OwnCodeAndTopsRectangleTogether",
                     {kChestInTown, Object("B", {"[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=040001000", "P=50,50"}),
                      Object("C", {"[WORLDITEM i_chest_metal]", "SERIAL=040001020", "P=3000,3000"}),
                      Object("D", {"[WORLDITEM i_gold]", "SERIAL=040001021", "CONT=040001020", "P=50,50"})},
                     Filter::ItemsEqualAndTownIn, {"i_gold"}, "ACD", 1, 0},
        ContentsCase{"HeldPositionsNeverChangeTheInheritedOne",
                     {Object("A", {"[WORLDITEM i_torch]", "SERIAL=040001011", "P=100,100"}),
                      Object("B", {"[WORLDITEM i_chest_wood]", "SERIAL=040001000", "P=1100,1100"}),
                      Object("C", {"[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=040001000", "P=50,50"}),
                      Object("D", {"[SECTOR 0,0,0,1]", "RAINCHANCE=0"})},
                     Filter::LowIn, {}, "BCD", 1, 0},
        ContentsCase{"EquipmentAfterBackpackContentsIsWhereItsCharacterIs",
                     {Object("A", {"[WORLDCHAR c_man]", "SERIAL=0100", "P=1100,1100"}),
                      Object("B", {"[WORLDITEM i_backpack]", "SERIAL=040001001", "LAYER=21", "CONT=0100"}),
                      Object("C", {"[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=040001001", "P=50,50"}),
                      Object("D", {"[WORLDITEM i_shirt_plain]", "SERIAL=040001011", "LAYER=5", "CONT=0100"})},
                     Filter::LowIn, {}, "ABCD", 0, 0},
        ContentsCase{"ContentsBeforeAHolderThatInheritsAtItsOwnPlace",
                     {Object("A", {"[WORLDITEM i_torch]", "SERIAL=040001011", "P=3000,3000"}),
                      Object("B", {"[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=040001000", "P=10,10"}),
                      Object("C", {"[WORLDITEM i_forge]", "SERIAL=040001012", "P=1100,1100"}),
                      Object("D", {"[WORLDITEM i_crate]", "SERIAL=040001000"})},
                     Filter::TownIn, {}, "A", 3, 1},
        ContentsCase{"OrphansByTheirOwnLines",
                     {kChestInTown, Object("B", {"[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=07fff0000", "P=50,50"}),
                      Object("C", {"[WORLDITEM i_torch]", "SERIAL=040001011"})},
                     Filter::TownIn, {}, "BC", 1, 0},
        ContentsCase{"CycleHasNoHolderButWhatItHoldsFollows",
                     {Object("A", {"[WORLDITEM i_bag]", "SERIAL=040001020", "CONT=040001021", "P=1100,1100"}),
                      Object("B", {"[WORLDITEM i_pouch]", "SERIAL=040001021", "CONT=040001020", "P=50,50"}),
                      Object("C", {"[WORLDITEM i_gold]", "SERIAL=040001022", "CONT=040001020", "P=10,10"})},
                     Filter::TownIn, {}, "B", 2, 1},
        ContentsCase{"SelfReferenceIsNoHolder",
                     {Object("A", {"[WORLDITEM i_bag]", "SERIAL=040001020", "CONT=040001020", "P=1100,1100"}),
                      Object("B", {"[WORLDITEM i_gold]", "SERIAL=040001022", "CONT=040001020", "P=10,10"}),
                      Object("C", {"[WORLDITEM i_torch]", "SERIAL=040001023", "P=10,10"})},
                     Filter::TownIn, {}, "C", 2, 1},
        ContentsCase{"DuplicateSerialsTheFirstHolds",
                     {kChestInTown, Object("B", {"[WORLDITEM i_chest_metal]", "SERIAL=040001000", "P=3000,3000"}),
                      Object("C", {"[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=040001000", "P=5,5"})},
                     Filter::TownIn, {}, "B", 2, 1},
        ContentsCase{"SerialSpellings",
                     {Object("A", {"[WORLDITEM i_chest_wood]", "SERIAL=040001ABC", "P=1100,1100"}),
                      Object("B", {"[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=0x40001abc", "P=5,5"}),
                      Object("C", {"[WORLDITEM i_gold]", "SERIAL=040001011", "CONT=\t40001ABC ", "P=5,5"}),
                      Object("D", {"[WORLDITEM i_gold]", "SERIAL=040001012", "CONT=0000000040001abc", "P=5,5"}),
                      Object("E", {"[WORLDITEM i_gold]", "SERIAL=040001013", "CONT=00000000040001abc", "P=5,5"})},
                     Filter::TownIn, {}, "E", 4, 3},
        ContentsCase{"OnlyTheFirstContLineAsWrittenCounts",
                     {kChestInTown, Object("B", {"[WORLDITEM i_gold]", "SERIAL=040001010", "cont=040001000", "P=5,5"}),
                      Object("C", {"[WORLDITEM i_gold]", "SERIAL=040001011", "CONT=07fff0000", "CONT=040001000", "P=5,5"}),
                      Object("D", {"[WORLDITEM i_gold]", "SERIAL=040001012", "CONT=040001000z", "P=5,5"}),
                      Object("E", {"[WORLDITEM i_gold]", "SERIAL=040001013", " CONT=040001000", "P=5,5"})},
                     Filter::TownIn, {}, "BCDE", 1, 0},
        ContentsCase{"ObjectsAfterAnEofLineAreObjects",
                     {kChestInTown, Between("[EOF]"),
                      Object("B", {"[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=040001000", "P=5,5"}),
                      Object("C", {"[WORLDITEM i_torch]", "SERIAL=040001011", "P=5,5"})},
                     Filter::TownIn, {}, "C", 2, 1}),
    [](const ::testing::TestParamInfo<ContentsCase>& info) { return std::string(info.param.Name); });

// For runs that fail, halt, change midway or need more than one input, which a row of ContentsCase
// can't express.
class ContentsRunTest : public RunFixture {};

// A bad number in a held object's position line still ends the run, in the
// first pass, with the reader's report and then the run's.
TEST_F(ContentsRunTest, BadPositionNumberOfAHeldObjectFailsTheRead) {
    SetRectangles(engine.Filters, {{"Town", 1000, 1000, 1200, 1200}});
    RunOptions options{.UseRectangles = true, .RectanglesIn = true, .ContentsFollow = true};
    // The chest's position is good and only the second number of the gold's line is bad. The gold
    // would go with its chest whatever its own position, yet the line must still be read and
    // checked.
    std::string input = CrLfLines({"TITLE=t", "", "[WORLDITEM i_chest_wood]", "SERIAL=040001000", "P=1100,1100", "",
                                   "[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=040001000", "P=12,abc", "", "[EOF]"});
    LookBusy();
    EXPECT_EQ(RunOn(input, options), RunOutcome::Failed);
    // One opening line and two reports of three lines each. Entries 1 to 3 come from the reader
    // and 4 to 6 from the run; the wording of entry 4 is not compared.
    ASSERT_EQ(host.Status.size(), 7u);
    EXPECT_EQ(host.Status[0], "Processing file...");
    EXPECT_TRUE(host.Status[1].starts_with("Oops description: Type mismatch")) << host.Status[1];
    EXPECT_EQ(host.Status[2], "Oops number: 13");
    EXPECT_EQ(host.Status[3], "Error in item loader.  Pffft....");
    EXPECT_EQ(host.Status[5], "Oops number: 52");
    EXPECT_EQ(host.Status[6], "Error in filter engine.  Pffft....");
    ExpectIdleState();
}

// Judged by their own lines, the contents of a chest in town stay (they
// stand at 50,50 in the chest), and no new line is written.
TEST_F(ContentsRunTest, OwnLinesJudgesEveryObjectAlone) {
    SetRectangles(engine.Filters, {{"Town", 1000, 1000, 1200, 1200}});
    std::vector<std::string> chest{"[WORLDITEM i_chest_wood]", "SERIAL=040001000", "P=1100,1100"};
    std::vector<std::string> gold{"[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=040001000", "P=50,50"};
    // Writes the input with the chest and the expected output without it, so the two can differ in
    // nothing but the chest and its empty line.
    auto world = [&](bool withChest) {
        std::vector<std::string> lines{"TITLE=t", ""};
        // The comma joins both calls into one statement, so the condition covers the empty line as
        // well as the chest's lines.
        if (withChest) lines.insert(lines.end(), chest.begin(), chest.end()), lines.emplace_back("");
        lines.insert(lines.end(), gold.begin(), gold.end());
        lines.insert(lines.end(), {"", "[EOF]"});
        return CrLfLines(lines);
    };
    // These options leave ContentsFollow unset, which is the point of the test: the gold stays
    // although its CONT now names a chest that is gone.
    ASSERT_EQ(RunOn(world(true), kRectanglesIn), RunOutcome::Completed);
    EXPECT_EQ(Output(), world(false));
    EXPECT_EQ(host.Status[1], "Removed 1 items.");
    // In a run that follows contents this entry would be the count of objects that went with their
    // holder.
    EXPECT_TRUE(host.Status[2].starts_with("Averaged ")) << host.Status[2];
}

TEST_F(ContentsRunTest, HaltDuringTheFirstPassWritesNoObject) {
    SetRectangles(engine.Filters, {{"Town", 1000, 1000, 1200, 1200}});
    RunOptions options{.UseRectangles = true, .RectanglesIn = true, .ContentsFollow = true};
    std::vector<std::string> lines{"TITLE=t", ""};
    // Every torch lies at 5,5, outside Town, so none would be removed. An empty output can then
    // only come from the halt.
    for (int i = 0; i < 50; ++i) lines.insert(lines.end(), {"[WORLDITEM i_torch]", "SERIAL=0" + std::to_string(i), "P=5,5", ""});
    lines.emplace_back("[EOF]");
    int64_t readingSeen = 0;
    host.OnPump = [&] {
        // The highest count is noted before the halt is asked for, so any object read after the
        // tenth would show up as a larger number, provided the pump runs again.
        readingSeen = std::max(readingSeen, run.ReadingCount);
        if (run.ReadingCount == 10) run.HaltRequested = true;
    };
    EXPECT_EQ(RunOn(CrLfLines(lines), options), RunOutcome::Halted);
    EXPECT_EQ(readingSeen, 10);
    // Even the title lines are missing, so nothing had been written when the first pass stopped.
    EXPECT_EQ(Output(), "");
    // A halted run reports no totals.
    EXPECT_EQ(host.Status, (std::vector<std::string>{"Processing file..."}));
    ExpectIdleState();
    // The run takes back the request itself, so the next run does not stop at once.
    EXPECT_FALSE(run.HaltRequested);
}

// Enough objects and references that the index's records run over many of
// its chunks; each chest's gold comes before it for every third chest, after
// it otherwise, and goes with it when the chest stands in town.
TEST_F(ContentsRunTest, ManyHeldObjectsAreDecidedAcrossTheIndexChunks) {
    SetRectangles(engine.Filters, {{"Town", 1000, 1000, 1200, 1200}});
    RunOptions options{.UseRectangles = true, .RectanglesIn = true, .ContentsFollow = true};
    std::vector<std::string> lines{"TITLE=t", ""};
    std::vector<std::string> expected{"TITLE=t", ""};
    // Makes 60000 objects and 30000 references. Half of the chests stand in town, so 30000 objects
    // are removed, 15000 of them with their holder.
    constexpr int kChests = 30000;
    int removed = 0;
    for (int chest = 0; chest < kChests; ++chest) {
        const bool inTown = chest % 2 == 0;
        // Chest serials run from 0100000 to 0129999 and gold serials from 0900000 to 0929999. They
        // are read as hex, but different digits still give different values, so no two objects
        // share a serial.
        const std::string serial = "SERIAL=0" + std::to_string(100000 + chest);
        std::vector<std::string> chestLines{"[WORLDITEM i_chest]", serial, inTown ? "P=1100,1100" : "P=3000,3000"};
        std::vector<std::string> goldLines{"[WORLDITEM i_gold]", "SERIAL=0" + std::to_string(900000 + chest),
                                           "CONT=0" + std::to_string(100000 + chest), "P=50,50"};
        // Steps of 2 and 3 give every mix of place and order within six chests: 0 is in town with
        // its gold first, 1 outside with the chest first, 2 in town with the chest first, 3
        // outside with its gold first.
        const bool goldFirst = chest % 3 == 0;
        for (const auto* block : goldFirst ? std::vector{&goldLines, &chestLines} : std::vector{&chestLines, &goldLines}) {
            lines.insert(lines.end(), block->begin(), block->end());
            lines.emplace_back("");
            // Both calls hang on the condition through the comma. The kept blocks are added in the
            // same order as the input, since order in the file must not change.
            if (!inTown) expected.insert(expected.end(), block->begin(), block->end()), expected.emplace_back("");
        }
        if (inTown) removed += 2;
    }
    lines.emplace_back("[EOF]");
    expected.emplace_back("[EOF]");
    ASSERT_EQ(RunOn(CrLfLines(lines), options), RunOutcome::Completed);
    // Compared inside EXPECT_TRUE so that a failure prints one short message instead of two texts
    // of many thousand lines.
    EXPECT_TRUE(Output() == CrLfLines(expected)) << "the kept objects differ";
    EXPECT_EQ(host.Status[1], "Removed " + std::to_string(removed) + " items.");
    // Each chest in town holds exactly one gold, so half of the removed objects went with a
    // holder.
    EXPECT_EQ(host.Status[2], std::to_string(removed / 2) + " of them went with their holder.");
}

// The writing pass need not read the position lines of objects already
// decided, but the next run must inherit the position every line read would
// have left, wherever this one stops: judged by own lines, the same run reads
// them all, and is the measure. Halting after a given object covers the stops
// in between: one-piece lines that set nothing, a line that needs converting,
// a block with two, objects without any.
TEST_F(ContentsRunTest, TheNextRunInheritsThePositionOfEveryLineRead) {
    SetRectangles(engine.Filters, {{"Town", 1000, 1000, 1200, 1200}});
    // P=7 has one piece and sets nothing, so the position before it stays. Of the block with three
    // lines, P=1,2,3,4 is replaced by P=9,8, which also puts the facet back to 0, and P=5 changes
    // nothing: the result is 9,8 on facet 0.
    const std::string input = CrLfLines({"TITLE=t", "",
                                         "[WORLDITEM i_chest_wood]", "SERIAL=040001000", "P=1100,1100,0,3", "",
                                         "[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=040001000", "P=50,60", "",
                                         "[WORLDITEM i_torch]", "SERIAL=040001011", "P=7", "",
                                         "[WORLDITEM i_torch]", "SERIAL=040001012", "", "[EOF]",
                                         "[WORLDITEM i_gold]", "P=0000000001120,1130,0,2", "",
                                         "[WORLDITEM i_gold]", "P=1,2,3,4", "P=9,8", "P=5", "",
                                         "[WORLDITEM i_torch]", "SERIAL=040001013", "", "[EOF]"});
    struct Place {
        int32_t X, Y, Facet;
        // EXPECT_EQ needs this to compare two places.
        bool operator==(const Place&) const = default;
    };
    auto runStoppingAfter = [&](int32_t processed, bool follow) {
        // Each call must start with no halt pending, whatever the run before it left behind.
        run.HaltRequested = false;
        host.OnPump = [&] {
            // Tested against the count of processed objects, so the stop falls in the writing
            // pass, where position lines may be skipped.
            if (run.ProcessedCount == processed) run.HaltRequested = true;
        };
        RunOptions options{.UseRectangles = true, .RectanglesIn = true, .ContentsFollow = follow};
        RunOn(input, options);
        // The reader keeps its working object after the run, and its position is what the next run
        // would inherit. It has to be read before another run changes it.
        const WorldObject& working = run.Reader().Working();
        return Place{working.X, working.Y, working.Facet};
    };
    for (int32_t processed : {1, 2, 3, 4, 5, 6, 7}) {
        // C++ does not fix which of the two runs goes first. That does no harm, because the first
        // object's full position line replaces whatever the other run left.
        EXPECT_EQ(runStoppingAfter(processed, true), runStoppingAfter(processed, false)) << "halted after " << processed;
    }
    // Fixed values as well, since the comparison above would also pass if both ways of running
    // were wrong alike.
    EXPECT_EQ(runStoppingAfter(3, true), (Place{50, 60, 0}));
    EXPECT_EQ(runStoppingAfter(5, true), (Place{9, 8, 0}));
    EXPECT_EQ(runStoppingAfter(7, true), (Place{9, 8, 0}));
}

// The first pass decides; a list loaded while the second pass writes cannot
// change this run, and the log says so once. One loaded during the first pass
// decides from the next object that pass reads.
TEST_F(ContentsRunTest, ListLoadedWhileWritingIsToldToApplyFromTheNextRun) {
    RunOptions options{.UseItems = true, .ItemsEqual = true, .ContentsFollow = true};
    std::vector<std::string> lines{"TITLE=t", ""};
    // No object has a CONT line, so each is judged by its own code and the list in force at that
    // moment alone decides it.
    for (int i = 0; i < 6; ++i) lines.insert(lines.end(), {i % 2 ? "[WORLDITEM i_gold]" : "[WORLDITEM i_rock]", "P=5,5", ""});
    lines.emplace_back("[EOF]");
    for (bool duringFirstPass : {true, false}) {
        // Loaded anew for each round, because the round before ended with the rock list in place.
        SetItems(engine.Filters, {{"Gold", "i_gold"}});
        // Without this, a note from one round could be found in the other.
        host.Status.clear();
        bool loaded = false;
        host.OnPump = [&] {
            bool due = duringFirstPass ? run.ReadingCount == 3 : run.ProcessedCount == 3;
            // The pump may run more than once at the same count, so the flag makes sure the list
            // is loaded once.
            if (loaded || !due) return;
            SetItems(engine.Filters, {{"Rock", "i_rock"}});
            loaded = true;
        };
        ASSERT_EQ(RunOn(CrLfLines(lines), options), RunOutcome::Completed);
        const bool noted = std::find(host.Status.begin(), host.Status.end(),
                                     "The list loaded during this run applies from the next run on.") != host.Status.end();
        EXPECT_EQ(noted, !duringFirstPass);
        // Rock, gold, rock, gold, rock, gold: the first three by the gold
        // list and the last three by the rock list when loaded in the first
        // pass; all six by the gold list otherwise.
        std::vector<std::string> expected{"TITLE=t", ""};
        // The gold list removes the second object; the rock list, in force from the fourth on,
        // removes the fifth. That leaves rock, rock, gold, gold. With the gold list throughout,
        // all three rocks stay.
        const std::vector<std::string> keptCodes =
            duringFirstPass ? std::vector<std::string>{"i_rock", "i_rock", "i_gold", "i_gold"}
                            : std::vector<std::string>{"i_rock", "i_rock", "i_rock"};
        for (const std::string& code : keptCodes) expected.insert(expected.end(), {"[WORLDITEM " + code + "]", "P=5,5", ""});
        expected.emplace_back("[EOF]");
        EXPECT_EQ(Output(), CrLfLines(expected)) << (duringFirstPass ? "first pass" : "second pass");
    }
}

// Following contents needs a second read, which a pipe or a device cannot give.
TEST_F(ContentsRunTest, InputThatCannotBeReadTwiceFailsBeforeTheOutputIsTouched) {
    SetRectangles(engine.Filters, {{"Town", 1000, 1000, 1200, 1200}});
    RunOptions options{.UseRectangles = true, .RectanglesIn = true, .ContentsFollow = true};
    // Gives the output file known contents, so that the check at the end can tell an untouched
    // file from one that was opened and emptied.
    WriteBytes(outputPath, "old");
    // Calls RunFilter with paths because RunOn takes the world as text. /dev/null would otherwise
    // read as an input with no lines, so the failure must come from the check for a second read.
    EXPECT_EQ(run.RunFilter(options, "/dev/null", outputPath), RunOutcome::Failed);
    // The report comes first, with no "Processing file..." before it, so the run gave up before it
    // started on the input.
    ASSERT_EQ(host.Status.size(), 3u);
    EXPECT_NE(host.Status[0].find("cannot be read twice"), std::string::npos) << host.Status[0];
    EXPECT_EQ(host.Status[1], "Oops number: 75");
    EXPECT_EQ(Output(), "old");
    ExpectIdleState();
}

}  // namespace
}  // namespace scrubwell
