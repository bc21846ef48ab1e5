// The bytes of a kept block come out as header (trimmed), lines as read and
// one empty line, each ending in CR LF, whatever line ends the input used and
// wherever the reader's buffer happened to be cut.

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "EngineFixtures.h"

namespace scrubwell {
namespace {

using scrubwell::testing::CrLfLines;
using scrubwell::testing::kItemsEqual;
using scrubwell::testing::RunFixture;
using scrubwell::testing::SetItems;

// Runs whole inputs through the filter by way of the fixture and compares the output byte for
// byte. The table cases are small enough to read and pin one line-end, trimming or end-marker rule
// apiece. The stream test then builds a long random input and its expected lines side by side, so
// that the same rules are checked where the reader has to refill. The last test does this for a
// single huge line. The tests set the filter list before running, since the run reads it from the
// shared engine.
struct ShapeCase {
    const char* Name;
    std::string Input;
    std::string Output;
};

// GoogleTest finds this by argument lookup when it describes a parameter; without it the struct
// would be shown as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.Name; }

class InputShapeTest : public RunFixture, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(InputShapeTest, WritesTheKeptBlocksInTheirOutputForm) {
    // Listed codes are removed under kItemsEqual. One case in the table holds i_gone; the others
    // remove nothing, so their differences come from the output form alone.
    SetItems(engine.Filters, {{"Gone", "i_gone"}});
    ASSERT_EQ(RunOn(GetParam().Input, kItemsEqual), RunOutcome::Completed);
    EXPECT_EQ(Output(), GetParam().Output);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, InputShapeTest,
    ::testing::Values(
        ShapeCase{"EndsAfterTheLastLineEnd", "[WORLDITEM a]\r\nK=1\r\n", "\r\n[WORLDITEM a]\r\nK=1\r\n\r\n"},
        ShapeCase{"EndsWithoutALineEnd", "[WORLDITEM a]\r\nK=1", "\r\n[WORLDITEM a]\r\nK=1\r\n\r\n"},
        ShapeCase{"EndsWithALoneCr", "[WORLDITEM a]\r\nK=1\r", "\r\n[WORLDITEM a]\r\nK=1\r\r\n\r\n"},
        ShapeCase{"CrBeforeCrLfInsideABlock", "[WORLDITEM a]\r\nK=1\r\r\n\r\n[EOF]\r\n",
                  "\r\n[WORLDITEM a]\r\nK=1\r\r\n\r\n[EOF]\r\n"},
        ShapeCase{"LoneCrLineInsideABlock", "[WORLDITEM a]\r\n\r\r\nK=1\r\n\r\n",
                  "\r\n[WORLDITEM a]\r\n\r\r\nK=1\r\n\r\n"},
        ShapeCase{"LineFeedBlock", "[WORLDITEM a]\nK=1\n\n[EOF]\n", "\r\n[WORLDITEM a]\r\nK=1\r\n\r\n[EOF]\r\n"},
        ShapeCase{"MixedInsideABlock", "[WORLDITEM a]\nK=1\r\nL=2\n\r\n", "\r\n[WORLDITEM a]\r\nK=1\r\nL=2\r\n\r\n"},
        ShapeCase{"LineFeedEndsACrLfBlock", "[WORLDITEM a]\r\nK=1\r\n\n[WORLDITEM b]\r\n\r\n",
                  "\r\n[WORLDITEM a]\r\nK=1\r\n\r\n[WORLDITEM b]\r\n\r\n"},
        ShapeCase{"FirstHeaderWithABlankIsPreamble", " [WORLDITEM a] \r\nK=1\r\n\r\n",
                  " [WORLDITEM a] \r\nK=1\r\n\r\n"},
        ShapeCase{"LaterHeaderWithBlanks", "[WORLDITEM a]\r\n\r\n  [WORLDITEM b]  \r\nK=1\r\n\r\n",
                  "\r\n[WORLDITEM a]\r\n\r\n[WORLDITEM b]\r\nK=1\r\n\r\n"},
        ShapeCase{"HeaderWithATab", "[WORLDITEM a]\r\n\r\n[WORLDITEM b]\t\r\nK=1\r\n\r\n",
                  "\r\n[WORLDITEM a]\r\n\r\n[WORLDITEM b]\t\r\nK=1\r\n\r\n"},
        ShapeCase{"BlanksOnlyLineBelongsToTheBlock", "[WORLDITEM a]\r\n   \r\nK=1\r\n\r\n",
                  "\r\n[WORLDITEM a]\r\n   \r\nK=1\r\n\r\n"},
        // Written line by line, where a line of blanks or a lone CR must not
        // pass for the empty line that ends the block.
        ShapeCase{"BlanksOnlyLineInALineFeedBlock", "[WORLDITEM a]\n   \n\t\n\r\r\nK=1\n\n",
                  "\r\n[WORLDITEM a]\r\n   \r\n\t\r\n\r\r\nK=1\r\n\r\n"},
        // The preamble drops its empty lines, of either line end, and keeps
        // the rest as they stand.
        ShapeCase{"PreambleKeepsLinesOfBlanks", "  \r\n\r\n\n\r\r\n\t\n[WORLDITEM a]\r\n\r\n",
                  "  \r\n\r\r\n\t\r\n\r\n[WORLDITEM a]\r\n\r\n"},
        ShapeCase{"KeptAfterRemoved", "[WORLDITEM i_gone]\r\nK=1\r\n\r\n[WORLDITEM a]\r\nK=2\r\n\r\n[EOF]\r\n",
                  "\r\n[WORLDITEM a]\r\nK=2\r\n\r\n[EOF]\r\n"},
        ShapeCase{"EndMarkerWithoutLineEnd", "[WORLDITEM a]\r\n\r\n[EOF]", "\r\n[WORLDITEM a]\r\n\r\n[EOF]\r\n"},
        ShapeCase{"TextAfterTheEndMarkerIsRead", "[WORLDITEM a]\r\n\r\n[EOF]\r\n[WORLDITEM b]\r\n\r\n",
                  "\r\n[WORLDITEM a]\r\n\r\n[EOF]\r\n[WORLDITEM b]\r\n\r\n"}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.Name); });

// Several megabytes of objects of random sizes, so that blocks, lines and
// line ends fall across every cut of the reader's buffer.
class LongStreamTest : public RunFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(LongStreamTest, EveryBlockSurvivesTheBufferCuts) {
    const std::string lineEnd = GetParam();
    // The fixed seed and plain remainders, instead of library distributions, give the same input
    // on every platform, so a failure can be repeated.
    std::mt19937 random(7u);
    std::string input;
    // The leading empty string stands for the empty preamble, as in the table cases.
    std::vector<std::string> expected{""};
    int32_t removed = 0;
    for (int object = 0; object < 6000; ++object) {
        bool gone = random() % 3 == 0;
        std::vector<std::string> lines{"[WORLDITEM " + std::string(gone ? "i_gone" : "i_kept") + "]"};
        size_t count = random() % 40;
        // The random count is drawn first and then replaced, so the sequence for later objects
        // stays the same. Values average about 100 bytes, which makes this block roughly 12
        // million bytes.
        if (object == 2500) count = 120000;  // one block larger than the buffer
        for (size_t i = 0; i < count; ++i) {
            std::string value(random() % 200, static_cast<char>('a' + i % 26));
            lines.push_back("K" + std::to_string(i) + "=" + value);
        }
        if (object % 7 == 0) lines.push_back("P=" + std::to_string(object) + ",5,0,1");
        for (const std::string& line : lines) input += line + lineEnd;
        input += lineEnd;
        // A removed block is already in the input by now; it is counted but adds nothing to the
        // expected lines.
        if (gone) {
            ++removed;
            continue;
        }
        expected.insert(expected.end(), lines.begin(), lines.end());
        expected.emplace_back("");
    }
    input += "[EOF]" + lineEnd;
    expected.emplace_back("[EOF]");
    // Guards the generator: if a change made the input 5 MiB or smaller, the test would stop here
    // and not pass without crossing enough buffers.
    ASSERT_GT(input.size(), size_t{5} << 20);

    SetItems(engine.Filters, {{"Gone", "i_gone"}});
    // Following contents, both passes read the stream, each through its own
    // buffer and read-ahead.
    for (bool contentsFollow : {false, true}) {
        RunOptions options = kItemsEqual;
        options.ContentsFollow = contentsFollow;
        // The messages are looked up by position below, so those of the first run must be gone
        // before the second.
        host.Status.clear();
        ASSERT_EQ(RunOn(input, options), RunOutcome::Completed) << "contents follow: " << contentsFollow;
        // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of text.
        EXPECT_TRUE(Output() == CrLfLines(expected)) << "the output differs from the kept blocks";
        EXPECT_EQ(host.Status[1], "Removed " + std::to_string(removed) + " items.");
        // Removed objects count as processed too, while the end marker does not.
        EXPECT_EQ(host.Status.back(), "Processed 6000 items.");
    }
}

INSTANTIATE_TEST_SUITE_P(LineEnds, LongStreamTest, ::testing::Values("\r\n", "\n"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may not contain control characters, so the first byte of
                             // the line end picks a readable one.
                             return std::string(info.param[0] == '\r' ? "CrLf" : "Lf");
                         });

class LongLineTest : public RunFixture {};

TEST_F(LongLineTest, TenMegabyteLineInsideABlockIsCopiedIntact) {
    std::string longLine = "DATA=" + std::string(10u << 20, 'z');
    std::string input = "[WORLDITEM i_big]\r\n" + longLine + "\r\nK=1\r\n\r\n[EOF]\r\n";
    SetItems(engine.Filters, {{"Gone", "i_gone"}});
    ASSERT_EQ(RunOn(input, kItemsEqual), RunOutcome::Completed);
    // The input is already in output form, so the one difference is the empty line of the missing
    // preamble.
    EXPECT_TRUE(Output() == "\r\n" + input) << "the long line was not copied intact";
}

}  // namespace
}  // namespace scrubwell
