// Writes the system refuses: a pipe whose reader has gone, a file-size limit
// and a full device. Each ends the run with a report that names the cause
// and the exact byte offset of the refused write, and exit status 1, never
// a signal.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "BatchFiles.h"

namespace scrubwell::testing {
namespace {

// Large enough that the run still writes after the test stopped reading.
std::string LargeWorld(int objects) {
    std::string text;
    for (int i = 0; i < objects; ++i) text += "[WORLDITEM i_gold]\nP=1,1\nDATA=" + std::string(100, 'x') + "\n\n";
    return text + "[EOF]\n";
}

std::vector<std::string> StartedItemRun() {
    std::vector<std::string> lines = ValidatedLines("Not filtering Facets....", "Not filtering rectangles....",
                                                    "Filtering item where value is equal to list values.");
    lines.push_back("Processing file...");
    return lines;
}

struct FaultCase {
    const char* Name;
    int Objects;
    std::string Output;  // --output
    SpawnOptions Spawn;
    int Error;           // the errno whose message the report names
    int Number;
    std::string Text;    // the number's standard text
    std::string Target;  // what the description says was written
    uint64_t LimitBlocks = 0;  // of the file-size limit, when one is set
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) { return out << c.Name; }

SpawnOptions ReaderGoneAfter(size_t bytes) {
    SpawnOptions options;
    options.StdoutReadLimit = bytes;
    return options;
}

SpawnOptions FileSizeLimit(uint64_t blocks) {
    SpawnOptions options;
    options.ShellSetup = "ulimit -f " + std::to_string(blocks);
    return options;
}

class WriteFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(WriteFaultTest, ReportsTheCauseAndTheByteOffsetAndExitsOne) {
    const FaultCase& c = GetParam();
    BatchFiles files(LargeWorld(c.Objects));
    std::string target = files.Expand({c.Target})[0];

    ProcessResult result =
        files.Run({"--input={in}", "--output=" + c.Output, "--list={list}", "--items=equal"}, c.Spawn);

    EXPECT_EQ(result.TermSignal, 0);
    EXPECT_EQ(result.ExitCode, 1);
    // With the world on standard output the status lines share standard error.
    bool toStandardOutput = c.Output == "-";
    std::vector<std::string> errors = result.StderrLines();
    std::vector<std::string> status = toStandardOutput ? errors : result.StdoutLines();
    if (toStandardOutput && errors.size() >= 3) {
        status.resize(errors.size() - 3);
        errors.erase(errors.begin(), errors.end() - 3);
    }
    EXPECT_EQ(status, StartedItemRun());
    ASSERT_EQ(errors.size(), 3U) << result.Stderr;
    std::string start = "Oops description: " + c.Text + ": " + std::strerror(c.Error) + " at byte ";
    ASSERT_EQ(errors[0].substr(0, start.size()), start) << errors[0];
    std::smatch offset;
    std::string rest = errors[0].substr(start.size());
    ASSERT_TRUE(std::regex_match(rest, offset, std::regex("([0-9]+) of (.*)"))) << errors[0];
    EXPECT_EQ(offset[2].str(), target);
    EXPECT_EQ(errors[1], "Oops number: " + std::to_string(c.Number));
    EXPECT_EQ(errors[2], kFilterEngineLine);

    uint64_t byte = std::stoull(offset[1].str());
    if (c.Error == EFBIG) {
        // The offset is where the limit stands (the shell counts ulimit -f
        // in blocks of 512 bytes); the cut file is not left under any name.
        EXPECT_EQ(byte, c.LimitBlocks * 512U);
        EXPECT_FALSE(files.OutputExists());
        EXPECT_EQ(PartialFilesIn(files.Folder()), std::vector<std::string>{});
    } else if (c.Error == EPIPE) {
        // The pipe took at least what the test read before it went away.
        EXPECT_GE(byte, result.Stdout.size());
        EXPECT_GT(byte, 0U);
    } else {
        EXPECT_EQ(byte, 0U);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WriteFaultTest,
    ::testing::Values(FaultCase{"ReaderGoneFromThePipe", 20000, "-", ReaderGoneAfter(1000), EPIPE, 57,
                                "Device I/O error", "standard output"},
                      // A small limit inside the first buffer of the output.
                      FaultCase{"FileSizeLimit", 200, "{out}", FileSizeLimit(2), EFBIG, 61, "Disk full",
                                "{out}", 2},
                      // Past the first buffer: the writer thread meets the limit while
                      // the next buffer fills, and the offset is still exact.
                      FaultCase{"FileSizeLimitPastTheFirstBuffer", 100000, "{out}", FileSizeLimit(10000), EFBIG, 61,
                                "Disk full", "{out}", 10000},
                      FaultCase{"FullDevice", 200, "/dev/full", {}, ENOSPC, 61, "Disk full", "/dev/full"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace scrubwell::testing
