// Completed runs of scrubwell-batch: which objects each filter choice keeps,
// what the terminal shows, and inputs whose line ends or shape are unusual.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BatchFiles.h"

namespace scrubwell::testing {
namespace {

using namespace std::string_literals;

// Summary texts the program must print exactly. The facet line has a constant only for the
// unfiltered case, because the filtered one contains the facet text given on the command line.
constexpr const char* kNoFacets = "Not filtering Facets....";
constexpr const char* kNoRectangles = "Not filtering rectangles....";
constexpr const char* kNoItems = "Not filtering items....";
constexpr const char* kRectanglesIn = "Filtering rectangles where value is equal to list values.";
constexpr const char* kRectanglesNotIn = "Filtering rectangles where value is NOT equal to list values.";
constexpr const char* kItemsEqual = "Filtering item where value is equal to list values.";
constexpr const char* kItemsNotEqual = "Filtering item where value is NOT equal to list values.";

// One choice of filters with the objects that survive it. Kept is in the order torch, gold, man,
// and the three lines are what the summary says about each filter.
struct FilterCase {
    const char* Name;
    std::vector<std::string> FilterArguments;
    KeptObjects Kept;
    std::string FacetLine;
    std::string RectangleLine;
    std::string ItemLine;
};

std::ostream& operator<<(std::ostream& out, const FilterCase& c) { return out << c.Name; }

class FilterChoiceTest : public ::testing::TestWithParam<FilterCase> {};

// Every row uses the same world and list, so a difference in the output comes from the filter
// arguments alone.
TEST_P(FilterChoiceTest, KeepsTheObjectsNoFilterSelectsAndReportsTheRun) {
    const FilterCase& c = GetParam();
    BatchFiles files;
    // The list is passed even where no item or rectangle filter is on. Those rows show that
    // loading a list does not by itself remove anything.
    std::vector<std::string> arguments = {"--input={in}", "--output={out}", "--list={list}"};
    arguments.insert(arguments.end(), c.FilterArguments.begin(), c.FilterArguments.end());

    ProcessResult result = files.Run(arguments);

    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(ReadBytes(files.Output()), WorldOutputKeeping(c.Kept));
    // Counts the false flags: {false, true, false} means 2 of the kObjectCount objects are
    // reported as removed.
    int removed = 0;
    for (bool kept : c.Kept) removed += kept ? 0 : 1;
    ExpectCompletedRun(result.StdoutLines(), ValidatedLines(c.FacetLine, c.RectangleLine, c.ItemLine), removed,
                       kObjectCount);
    // The input must come through the run byte for byte, since the result belongs in the output
    // file only.
    EXPECT_EQ(ReadBytes(files.Input()), files.InputBytes());
}

// Torch: i_torch, inside Town, facet 1. Gold: inside Town, facet 0. Man: outside, facet 1.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterChoiceTest,
    ::testing::Values(
        FilterCase{"ItemsEqual", {"--items=equal"}, {false, true, true}, kNoFacets, kNoRectangles, kItemsEqual},
        FilterCase{"ItemsNotEqual", {"--items=not-equal"}, {true, false, false}, kNoFacets, kNoRectangles,
                   kItemsNotEqual},
        FilterCase{"RectanglesIn", {"--rectangles=in"}, {false, false, true}, kNoFacets, kRectanglesIn, kNoItems},
        FilterCase{"RectanglesNotIn", {"--rectangles=not-in"}, {true, true, false}, kNoFacets, kRectanglesNotIn,
                   kNoItems},
        FilterCase{"FacetInByDefault", {"--facet=1"}, {false, true, false},
                   "Filtering Facets where value is equal to 1.", kNoRectangles, kNoItems},
        FilterCase{"FacetNotIn", {"--facet=1", "--facet-sense=not-in"}, {true, false, true},
                   "Filtering Facets where value is NOT equal to 1.", kNoRectangles, kNoItems},
        // The summary shows the text as given; the number is what it converts to.
        FilterCase{"FacetTextWithBlanks", {"--facet", " 1 "}, {false, true, false},
                   "Filtering Facets where value is equal to  1 .", kNoRectangles, kNoItems},
        FilterCase{"FacetHalfGoesToEven", {"--facet=0.5"}, {true, false, true},
                   "Filtering Facets where value is equal to 0.5.", kNoRectangles, kNoItems},
        // An object goes only when every enabled filter selects it; were the
        // last filter alone to decide, Torch would go here and Man too below.
        FilterCase{"RectanglesNotInAndFacet", {"--rectangles=not-in", "--facet=1"}, {true, true, false},
                   "Filtering Facets where value is equal to 1.", kRectanglesNotIn, kNoItems},
        FilterCase{"AllThree", {"--items=equal", "--rectangles=in", "--facet=1"}, {false, true, true},
                   "Filtering Facets where value is equal to 1.", kRectanglesIn, kItemsEqual}),
    [](const auto& info) { return std::string(info.param.Name); });

// Every option works as "--opt=value" and as "--opt value", in any mix.
class OptionSpellingTest : public ::testing::TestWithParam<int> {};

// Builds one set of seven options in the spelling asked for and expects the same result each time,
// so the way an option is written cannot change its meaning.
TEST_P(OptionSpellingTest, BothSpellingsGiveTheSameRun) {
    const int spelling = GetParam();  // 0: all joined, 1: all separate, 2: alternating
    // The position in this table matters to the alternating run, which picks the spelling by
    // index. Adding or moving an option changes which ones are joined there.
    const std::vector<std::pair<std::string, std::string>> options = {
        {"--input", "{in}"},      {"--output", "{out}"},          {"--list", "{list}"},
        {"--items", "not-equal"}, {"--rectangles", "not-in"},      {"--facet", "1"},
        {"--facet-sense", "in"}};
    std::vector<std::string> arguments;
    for (size_t i = 0; i < options.size(); ++i) {
        // In the alternating run the options at 0, 2, 4 and 6 take two arguments and those at 1, 3
        // and 5 take one, 11 arguments in all. This catches a parser that loses its place after
        // either form.
        bool separate = spelling == 1 || (spelling == 2 && i % 2 == 0);
        if (separate) {
            arguments.push_back(options[i].first);
            arguments.push_back(options[i].second);
        } else {
            arguments.push_back(options[i].first + "=" + options[i].second);
        }
    }
    BatchFiles files;

    ProcessResult result = files.Run(arguments);

    EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_EQ(result.Stderr, "");
    // Only Man is outside Town, not the listed item and on facet 1.
    EXPECT_EQ(ReadBytes(files.Output()), WorldOutputKeeping({true, true, false}));
    // Not in Town selects Man, not equal to the listed item selects Gold and Man, and facet 1
    // selects Torch and Man. Man alone is in all three, hence one object removed.
    ExpectCompletedRun(result.StdoutLines(),
                       ValidatedLines("Filtering Facets where value is equal to 1.", kRectanglesNotIn, kItemsNotEqual),
                       1, kObjectCount);
}

// Without a name function GoogleTest numbers the tests from 0, which here equals the spelling
// value.
INSTANTIATE_TEST_SUITE_P(Spellings, OptionSpellingTest, ::testing::Values(0, 1, 2));

// LF, CR LF and a mix of the two read alike, and every written line ends
// with CR LF; a lone CR inside a line stays part of it.
class LineEndTest : public ::testing::TestWithParam<LineEnds> {};

// Only the line ends of the world file vary. The expected bytes are the same for all three, so the
// program may not carry the input's line ends over.
TEST_P(LineEndTest, GivesTheSameOutput) {
    BatchFiles files(WorldFileText(GetParam()));

    ProcessResult result = files.Run({"--input={in}", "--output={out}", "--list={list}", "--items=equal"});

    EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_EQ(ReadBytes(files.Output()), WorldOutputKeeping({false, true, true}));
    ExpectCompletedRun(result.StdoutLines(), ValidatedLines(kNoFacets, kNoRectangles, kItemsEqual), 1,
                       kObjectCount);
    // The input must also keep its own line ends, mixed ones included.
    EXPECT_EQ(ReadBytes(files.Input()), files.InputBytes());
}

INSTANTIATE_TEST_SUITE_P(Endings, LineEndTest, ::testing::Values(LineEnds::Lf, LineEnds::CrLf, LineEnds::Mixed),
                         [](const auto& info) {
                             switch (info.param) {
                                 case LineEnds::Lf: return std::string("Lf");
                                 case LineEnds::CrLf: return std::string("CrLf");
                                 case LineEnds::Mixed: return std::string("Mixed");
                             }
                             // Not reached for the three listed values, but it gives the lambda a
                             // result on every path. GoogleTest refuses an empty test name, so a
                             // new enumerator needs its own case above.
                             return std::string();
                         });

struct ShapeCase {
    std::string Input;
    std::string Output;
    int Removed;
    int Processed;
    std::string Cause{};  // of the warning a world without objects gets
};

// Each case is made only when its test runs. Every start of this program
// registers all the cases, and CTest starts it once for each test: made and
// copied there, the 10 MB line cost every one of those starts tens of
// milliseconds.
struct NamedShape {
    const char* Name;
    ShapeCase (*Make)();
};

std::ostream& operator<<(std::ostream& out, const NamedShape& c) { return out << c.Name; }

ShapeCase LongBlockCase() {
    std::string input = "[VarNames]\n";
    std::vector<std::string> lines = {"", "[VarNames]"};
    for (int i = 0; i < 7000; ++i) {
        input += "V" + std::to_string(i) + "=" + std::to_string(i) + "\n";
        lines.push_back("V" + std::to_string(i) + "=" + std::to_string(i));
    }
    input += "\n[EOF]\n";
    lines.insert(lines.end(), {"", "[EOF]"});
    return {input, CrLfLines(lines), 0, 1};
}

ShapeCase LongLineCase() {
    std::string data = "DATA=" + std::string(10'000'000, 'x');
    return {"[WORLDITEM i_gold]\n" + data + "\n\n[EOF]\n", CrLfLines({"", "[WORLDITEM i_gold]", data, "", "[EOF]"}), 0,
            1};
}

class InputShapeTest : public ::testing::TestWithParam<NamedShape> {};

TEST_P(InputShapeTest, WritesTheExpectedBytes) {
    const ShapeCase c = GetParam().Make();
    BatchFiles files(c.Input);

    ProcessResult result = files.Run({"--input={in}", "--output={out}", "--list={list}", "--items=equal"});

    EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_EQ(result.Stderr, c.Cause.empty() ? "" : NoObjectWarning(files.Input(), c.Cause));
    std::string output = ReadBytes(files.Output());
    EXPECT_EQ(output.size(), c.Output.size());
    EXPECT_TRUE(output == c.Output) << "output differs";
    ExpectCompletedRun(result.StdoutLines(), ValidatedLines(kNoFacets, kNoRectangles, kItemsEqual), c.Removed,
                       c.Processed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InputShapeTest,
    ::testing::Values(
        NamedShape{"Empty", [] { return ShapeCase{"", "\r\n", 0, 0, "it is empty"}; }},
        NamedShape{"NoLineEndAtTheEnd",
                   [] {
                       return ShapeCase{"[WORLDITEM i_gold]\nP=50,50",
                                        CrLfLines({"", "[WORLDITEM i_gold]", "P=50,50", ""}), 0, 1};
                   }},
        NamedShape{"EofWithoutLineEnd",
                   [] { return ShapeCase{"[WORLDITEM i_torch]\nP=1,1\n\n[EOF]", CrLfLines({"", "[EOF]"}), 1, 1}; }},
        // No line begins with "[": all of it is preamble, its last line too.
        NamedShape{"PreambleOnly",
                   [] {
                       return ShapeCase{"first\n\nsecond", CrLfLines({"first", "second", ""}), 0, 0, kNoHeaderCause};
                   }},
        NamedShape{"NulAndHighBytesKept",
                   [] {
                       return ShapeCase{"[WORLDITEM i_gold]\nDATA=a\0b\x80\xfe\xff\n\n[EOF]\n"s,
                                        CrLfLines({"", "[WORLDITEM i_gold]", "DATA=a\0b\x80\xfe\xff"s, "", "[EOF]"}),
                                        0, 1};
                   }},
        NamedShape{"WithoutEofMarker",
                   [] {
                       return ShapeCase{"[WORLDITEM i_gold]\nP=1,1\n\n\n\n[WORLDITEM i_torch]\n",
                                        CrLfLines({"", "[WORLDITEM i_gold]", "P=1,1", ""}), 1, 2};
                   }},
        NamedShape{"BlockOf7000LinesWithoutItemCode", LongBlockCase}, NamedShape{"LineOf10MB", LongLineCase}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace scrubwell::testing
