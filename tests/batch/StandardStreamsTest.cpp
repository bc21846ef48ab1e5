// The world through standard input and standard output: "-", /dev/stdout or
// the very file standard output was redirected to. Whatever the stream is
// (a pipe or a file), it holds the same bytes as a run to a plain file and
// nothing else; the status lines go to standard error.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BatchFiles.h"
#include "PipeInput.h"

namespace scrubwell::testing {
namespace {

enum class Stdin { None, WorldFile, NamedPipe };
enum class Stdout { Pipe, Emptied, Appended };

struct StreamCase {
    const char* Name;
    Stdin In;
    Stdout Out;
    std::string InputArgument;
    std::string OutputArgument;  // "{redirect}" is the file standard output goes to
};

std::ostream& operator<<(std::ostream& out, const StreamCase& c) { return out << c.Name; }

class StandardStreamTest : public ::testing::TestWithParam<StreamCase> {};

// Already in the file standard output is redirected to; '>' empties it,
// '>>' keeps it and the world must come after it.
constexpr const char* kEarlierContent = "earlier\r\n";

TEST_P(StandardStreamTest, CarriesTheWorldAndNothingElse) {
    const StreamCase& c = GetParam();
    BatchFiles files;
    std::vector<std::string> filters = {"--list={list}", "--items=equal", "--contents=own-lines"};
    ProcessResult plain = files.Run({"--input={in}", "--output={out}", filters[0], filters[1], filters[2]});
    ASSERT_EQ(plain.ExitCode, 0) << plain.Stderr;
    const std::string plainBytes = ReadBytes(files.Output());
    ASSERT_EQ(plainBytes, WorldOutputKeeping({false, true, true}));

    const std::string redirect = files.Folder() + "/redirect.scp";
    WriteBytes(redirect, kEarlierContent);
    SpawnOptions options;
    if (c.Out != Stdout::Pipe) {
        options.StdoutPath = redirect;
        options.StdoutAppends = c.Out == Stdout::Appended;
    }
    PipeInput pipe(files.Folder());
    if (c.In == Stdin::WorldFile) options.StdinPath = files.Input();
    if (c.In == Stdin::NamedPipe) {
        ASSERT_TRUE(pipe.IsOpen());
        ASSERT_TRUE(pipe.Write(files.InputBytes()));
        options.StdinPath = pipe.Path();
    }
    std::vector<std::string> arguments = {"--input=" + c.InputArgument, "--output=" + c.OutputArgument};
    arguments.insert(arguments.end(), filters.begin(), filters.end());
    for (std::string& argument : arguments) {
        if (size_t at = argument.find("{redirect}"); at != std::string::npos) argument.replace(at, 10, redirect);
    }

    BatchProcess process(files.Expand(arguments), options);
    ASSERT_TRUE(process.Started());
    pipe.Close();  // the run has it open by now: it sees the world, then the end
    ProcessResult result = process.Finish();

    EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
    std::string written = c.Out == Stdout::Pipe ? result.Stdout : ReadBytes(redirect);
    std::string expected = (c.Out == Stdout::Appended ? kEarlierContent : "") + plainBytes;
    EXPECT_EQ(written, expected);
    // The status lines, in full, on standard error instead.
    ExpectCompletedRun(result.StderrLines(),
                       ValidatedLines("Not filtering Facets....", "Not filtering rectangles....",
                                      "Filtering item where value is equal to list values.", false),
                       1, kObjectCount, std::nullopt);
    EXPECT_EQ(ReadBytes(files.Input()), files.InputBytes());
}

INSTANTIATE_TEST_SUITE_P(
    Table, StandardStreamTest,
    ::testing::Values(StreamCase{"DashToAPipe", Stdin::None, Stdout::Pipe, "{in}", "-"},
                      StreamCase{"DashToAFile", Stdin::None, Stdout::Emptied, "{in}", "-"},
                      StreamCase{"DashAppending", Stdin::None, Stdout::Appended, "{in}", "-"},
                      StreamCase{"DevStdoutToAPipe", Stdin::None, Stdout::Pipe, "{in}", "/dev/stdout"},
                      StreamCase{"DevStdoutToAFile", Stdin::None, Stdout::Emptied, "{in}", "/dev/stdout"},
                      StreamCase{"DevStdoutAppending", Stdin::None, Stdout::Appended, "{in}", "/dev/stdout"},
                      // Named as itself, the redirect's file is still written through the stream.
                      StreamCase{"RedirectFileByName", Stdin::None, Stdout::Appended, "{in}", "{redirect}"},
                      StreamCase{"StdinFromAFile", Stdin::WorldFile, Stdout::Pipe, "-", "-"},
                      StreamCase{"StdinFromAPipe", Stdin::NamedPipe, Stdout::Emptied, "-", "/dev/stdout"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace scrubwell::testing
