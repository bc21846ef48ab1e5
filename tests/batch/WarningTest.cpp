// Runs that go on but likely do not do what was meant get a warning on
// standard error: a rectangle that can hold no point (its bounds are not
// swapped), and a world in which no object was found, with its likely cause.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BatchFiles.h"

namespace scrubwell::testing {
namespace {

using namespace std::string_literals;

struct RectangleCase {
    const char* Name;
    std::vector<std::string> Arguments;  // after the input and output
    // In the order of WorldObjectIndex: torch, gold, man. True means the object is still in the
    // output.
    KeptObjects Kept;
    std::vector<std::string> Warnings;  // after "scrubwell-batch: warning: "
};

std::ostream& operator<<(std::ostream& out, const RectangleCase& c) { return out << c.Name; }

class EmptyRectangleTest : public ::testing::TestWithParam<RectangleCase> {};

// The kept objects show that crossed bounds are not put in order. Turned, 600,600,0,-5, would span
// 0..600 by -5..600 if swapped and so remove all three objects; the case expects all three to be
// kept.
TEST_P(EmptyRectangleTest, IsNamedAndTheRunGoesOn) {
    const RectangleCase& c = GetParam();
    BatchFiles files;
    std::vector<std::string> arguments = {"--input={in}", "--output={out}"};
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());

    ProcessResult result = files.Run(arguments);

    EXPECT_EQ(result.ExitCode, 0);
    std::vector<std::string> expected;
    for (const std::string& warning : c.Warnings) expected.push_back("scrubwell-batch: warning: " + warning);
    // Comparing the full list checks the number and order of the warnings. For a case without
    // warnings, standard error has to be empty.
    EXPECT_EQ(result.StderrLines(), expected);
    EXPECT_EQ(ReadBytes(files.Output()), WorldOutputKeeping(c.Kept));
}

// Torch at 10,10, gold at 50,50, the man at 500,500; the list's Town is 0..100.
INSTANTIATE_TEST_SUITE_P(
    Table, EmptyRectangleTest,
    ::testing::Values(
        RectangleCase{"XBoundsCrossed",
                      {"--rect=Back:100,0,0,1000", "--rectangles=in"},
                      {true, true, true},
                      {"the rectangle \"Back\" matches nothing: X1 100 is greater than X2 0."}},
        RectangleCase{"BothBoundsCrossed",
                      {"--rect=Turned:600,600,0,-5", "--rectangles=in"},
                      {true, true, true},
                      {"the rectangle \"Turned\" matches nothing: X1 600 is greater than X2 0 and Y1 600 is "
                       "greater than Y2 -5."}},
        // The list file's rectangles are looked at too; a sound one still removes.
        RectangleCase{"AfterASoundOneOfTheList",
                      {"--list={list}", "--rect=Flat:0,600,600,599", "--rectangles=in"},
                      {false, false, true},
                      {"the rectangle \"Flat\" matches nothing: Y1 600 is greater than Y2 599."}},
        // Rectangles that do not filter need no warning.
        RectangleCase{"NotFilteringRectangles",
                      {"--list={list}", "--rect=Back:100,0,0,1000", "--items=equal"},
                      {false, true, true},
                      {}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct NoObjectCase {
    const char* Name;
    // A std::string, because the Utf16 and Binary worlds contain zero bytes at which a plain C
    // string would end. The Binary literal needs its s suffix for the same reason: it keeps the
    // full length.
    std::string World;
    std::string Cause;
    // Defaults to false, so cases that read the world by its path leave it out.
    bool FromStandardInput = false;
};

std::ostream& operator<<(std::ostream& out, const NoObjectCase& c) { return out << c.Name; }

class NoObjectTest : public ::testing::TestWithParam<NoObjectCase> {};

TEST_P(NoObjectTest, GetsOneWarningNamingTheLikelyCause) {
    const NoObjectCase& c = GetParam();
#ifdef _WIN32
    if (c.FromStandardInput) GTEST_SKIP() << "standard input from a file is tested on POSIX only";
#endif
    BatchFiles files(c.World);
    SpawnOptions options;
    if (c.FromStandardInput) options.StdinPath = files.Input();

    ProcessResult result = files.Run(
        {c.FromStandardInput ? "--input=-" : "--input={in}", "--output={out}", "--list={list}", "--items=equal"},
        options);

    EXPECT_EQ(result.ExitCode, 0);
    // Standard error must be this warning and nothing more. It names the input the way the run got
    // it: by its path, or as "standard input" when the path is unknown to the batch.
    EXPECT_EQ(result.Stderr, NoObjectWarning(c.FromStandardInput ? "standard input" : files.Input(), c.Cause));
    // Calling back() on an empty list would be undefined, so the test has to stop here if nothing
    // was printed.
    ASSERT_FALSE(result.StdoutLines().empty());
    EXPECT_EQ(result.StdoutLines().back(), "Processed 0 items.");
}

// Starts with the little-endian byte order mark, then writes each character as its own byte
// followed by a zero byte: "P=" becomes FF FE 50 00 3D 00. This holds for ASCII text alone; a byte
// of 0x80 or above would not become the right UTF-16 unit.
std::string Utf16(const std::string& text) {
    std::string wide = "\xFF\xFE";
    for (char c : text) wide += std::string{c, '\0'};
    return wide;
}

// Shared by the file case and the standard input case, which must give the same cause. Both worlds
// begin with "; saved", so when read as one line they have no line that starts with an object
// header.
const char* const kCarriageReturnsCause =
    "its lines end with a carriage return alone, so it reads as one line; give it CR LF or LF line ends";

// The causes overlap, so the cases also fix which one wins. The Utf16 world has a zero in every
// second byte after its mark, yet it must be named as UTF-16 and not as a binary file.
// OnlyTheEndMarker has sound line ends and no zero bytes, which leaves the missing header as the
// cause.
INSTANTIATE_TEST_SUITE_P(
    Table, NoObjectTest,
    ::testing::Values(
        NoObjectCase{"CarriageReturnsAlone", "; saved\r[WORLDITEM i_gold]\rP=1,1\r\r[EOF]\r", kCarriageReturnsCause},
        NoObjectCase{"Utf16", Utf16("[WORLDITEM i_gold]\r\nP=1,1\r\n\r\n[EOF]\r\n"),
                     "it looks like UTF-16 text; save it as 8-bit text (ANSI or UTF-8)"},
        NoObjectCase{"Binary", "\x7f" "ELF\x02\x01\x01\0 a program, not a world\n\x03\x04"s,
                     "it holds zero bytes, as a binary file does, not a world file"},
        NoObjectCase{"OnlyTheEndMarker", "; saved\n\n[EOF]\n", kNoHeaderCause},
        NoObjectCase{"CarriageReturnsAloneOnStandardInput", "; saved\r[WORLDITEM i_gold]\r\r[EOF]\r",
                     kCarriageReturnsCause, true}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace scrubwell::testing
