// --item and --rect: entries of the command line, after those of the list
// file, converted and limited as a list file's entries are. A value that
// does not convert, or finds no room, is a usage error (RefusalTest).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BatchFiles.h"

namespace scrubwell::testing {
namespace {

// Expected summary lines, compared word for word. Each run hands ValidatedLines one line for
// facets, one for rectangles and one for items, in that order. No case here passes a facet, so
// kNoFacets stays fixed while the other two come from the case.
constexpr const char* kNoFacets = "Not filtering Facets....";
constexpr const char* kNoRectangles = "Not filtering rectangles....";
constexpr const char* kNoItems = "Not filtering items....";
constexpr const char* kRectanglesIn = "Filtering rectangles where value is equal to list values.";
constexpr const char* kItemsEqual = "Filtering item where value is equal to list values.";
constexpr const char* kItemsNotEqual = "Filtering item where value is NOT equal to list values.";

// A run that must succeed. Kept holds one flag for each world object, in the order torch, gold,
// man, and true means the object is still in the output.
struct EntryCase {
    const char* Name;
    std::string ListText;  // empty: no --list
    std::vector<std::string> Arguments;
    KeptObjects Kept;
    std::string RectangleLine;
    std::string ItemLine;
};

// GoogleTest prints a parameter through this operator when a test fails; without it the message
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const EntryCase& c) { return out << c.Name; }

class CommandLineEntryTest : public ::testing::TestWithParam<EntryCase> {};

// Runs the program with entries given as arguments and checks the output bytes, the summary and
// the counts. A row with a ListText proves that its entries add to the list rather than replace
// it.
TEST_P(CommandLineEntryTest, FiltersAsAListHoldingTheSameEntries) {
    const EntryCase& c = GetParam();
    // The null pointer goes together with leaving out --list below; both depend on ListText being
    // empty, so the two conditions must stay the same.
    BatchFiles files(WorldFileText(), c.ListText.empty() ? nullptr : c.ListText.c_str());
    std::vector<std::string> arguments = {"--input={in}", "--output={out}"};
    if (!c.ListText.empty()) arguments.push_back("--list={list}");
    // The case's own arguments go last, so filter switches such as --items=equal may follow the
    // entries they apply to.
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());

    ProcessResult result = files.Run(arguments);

    EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(ReadBytes(files.Output()), WorldOutputKeeping(c.Kept));
    // The expected count comes from Kept, so a row cannot contradict itself: {false, false, true}
    // gives 2 removed.
    int removed = 0;
    for (bool kept : c.Kept) removed += kept ? 0 : 1;
    ExpectCompletedRun(result.StdoutLines(), ValidatedLines(kNoFacets, c.RectangleLine, c.ItemLine), removed,
                       kObjectCount);
}

// Fills the entry tables up to or past their limit without spelling out hundreds of arguments. The
// count must not be negative, as the cast would turn it into a huge size.
std::vector<std::string> Repeated(const std::string& argument, int count) {
    return std::vector<std::string>(static_cast<size_t>(count), argument);
}

// Torch: i_torch at 10,10. Gold: i_gold at 50,50. Man: c_man at 500,500.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineEntryTest,
    ::testing::Values(
        EntryCase{"ItemWithoutList", "", {"--item=i_torch", "--items=equal"}, {false, true, true}, kNoRectangles,
                  kItemsEqual},
        EntryCase{"TwoItems", "", {"--item=i_torch", "--item", "i_gold", "--items=equal"}, {false, false, true},
                  kNoRectangles, kItemsEqual},
        EntryCase{"ItemsNotEqual", "", {"--item=i_gold", "--items=not-equal"}, {false, true, false}, kNoRectangles,
                  kItemsNotEqual},
        EntryCase{"ItemAfterTheList", kItemsOnlyList, {"--item=c_man", "--items=equal"}, {false, true, false},
                  kNoRectangles, kItemsEqual},
        // 500 from the list and one more fill the table to its last slot,
        // and the entry there still counts.
        EntryCase{"ItemInTheLastSlot", ManyItemsList(500), {"--item=i_torch", "--items=equal"}, {false, true, true},
                  kNoRectangles, kItemsEqual},
        EntryCase{"Items501FromTheCommandLine", "",
                  [] {
                      // 500 entries that match no object in the world, then i_gold as number 501.
                      // Only Gold is expected to go, which shows that the last allowed entry is
                      // still compared.
                      std::vector<std::string> arguments = Repeated("--item=i_none", 500);
                      arguments.insert(arguments.end(), {"--item=i_gold", "--items=equal"});
                      return arguments;
                  }(),
                  {true, false, true}, kNoRectangles, kItemsEqual},
        EntryCase{"RectangleWithoutList", "", {"--rect=Town:0,0,100,100", "--rectangles=in"}, {false, false, true},
                  kRectanglesIn, kNoItems},
        // X1,Y1,X2,Y2, not the list file's X1,X2,Y1,Y2 (which would give an
        // empty rectangle here).
        EntryCase{"RectangleInFieldOrder", "", {"--rect=Band:0,40,600,60", "--rectangles=in"}, {true, false, true},
                  kRectanglesIn, kNoItems},
        EntryCase{"RectangleBoundsInclusive", "", {"--rect=Edges:10,10,50,50", "--rectangles=in"},
                  {false, false, true}, kRectanglesIn, kNoItems},
        // Blanks around a number, halves to the even neighbour: 10.5 gives
        // 10 and 9.5 gives 10, so the rectangle is x 10..11, y 10..10.
        EntryCase{"RectangleNumbersConvertAsInAList", "", {"--rect=Half: 10.5 ,9.5,11,10.5", "--rectangles=in"},
                  {false, true, true}, kRectanglesIn, kNoItems},
        EntryCase{"RectangleNameWithColon", "", {"--rect=Old:Town:0,0,20,20", "--rectangles=in"},
                  {false, true, true}, kRectanglesIn, kNoItems},
        EntryCase{"RectangleAfterTheList", kTorchAndTownList, {"--rect=Far:400,400,600,600", "--rectangles=in"},
                  {false, false, false}, kRectanglesIn, kNoItems},
        EntryCase{"RectangleInTheLastSlot", ManyRectanglesList(500), {"--rect=Town:0,0,100,100", "--rectangles=in"},
                  {false, false, true}, kRectanglesIn, kNoItems}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace scrubwell::testing
