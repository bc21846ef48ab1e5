// A run in progress: Ctrl-C halts it like the window's Halt button, and a
// terminal on standard error shows the progress line. The input is a named
// pipe the test feeds, so the run is certainly still going when the test acts;
// a pipe also shows that the run reads its input once, first object included.
// On Windows the test sends the console's Ctrl-C event to the run.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BatchFiles.h"
#include "PipeInput.h"

namespace scrubwell::testing {
namespace {

std::string Object(const std::string& code, int x) {
    return "[WORLDITEM " + code + "]\nP=" + std::to_string(x) + ",1\n\n";
}

std::vector<std::string> ObjectLines(const std::string& code, int x) {
    return {"[WORLDITEM " + code + "]", "P=" + std::to_string(x) + ",1", ""};
}

class PipedRunTest : public ::testing::Test {
protected:
    PipedRunTest() : pipe_(files_.Folder()) {}

    // The run has taken everything fed so far and waits for more.
    ::testing::AssertionResult Feed([[maybe_unused]] BatchProcess& process, const std::string& bytes) {
        if (!pipe_.Write(bytes)) return ::testing::AssertionFailure() << "cannot write the pipe";
#ifdef _WIN32
        // Windows shows neither what a pipe's reader has taken nor whether a
        // process waits in a read; handling two small objects takes the run
        // well under a millisecond, so it waits again long before this ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
#else
        if (!WaitFor([&] { return pipe_.Drained() && process.IsSleeping(); })) {
            return ::testing::AssertionFailure() << "the run did not take its input";
        }
#endif
        return ::testing::AssertionSuccess();
    }

    // A pipe cannot be read twice, so contents cannot follow their holder.
    std::vector<std::string> Arguments() const {
        return files_.Expand(
            {"--input=" + pipe_.Path(), "--output={out}", "--list={list}", "--items=equal", "--contents=own-lines"});
    }

    BatchFiles files_;
    PipeInput pipe_;
};

TEST_F(PipedRunTest, InterruptHaltsAtTheNextObjectAndKeepsWhatWasWritten) {
    ASSERT_TRUE(pipe_.IsOpen());
    BatchProcess process(Arguments());
    ASSERT_TRUE(process.Started());
    ASSERT_TRUE(Feed(process, Object("i_first", 1) + Object("i_torch", 2)));

    process.Interrupt();
#ifdef _WIN32
    // Windows runs the console handler on a thread it starts for the event,
    // after the event has been sent: give that thread time to run before the
    // next object arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
#endif
    // The halt is seen while the run looks for the next header, so that
    // object is still handled; the one after it is never read.
    ASSERT_TRUE(pipe_.Write(Object("i_second", 3) + Object("i_never", 4) + "[EOF]\n"));
    pipe_.Close();
    ProcessResult result = process.Finish();

    EXPECT_EQ(result.ExitCode, 130);
    EXPECT_EQ(result.Stderr, "");
    std::vector<std::string> expectedStatus =
        ValidatedLines("Not filtering Facets....", "Not filtering rectangles....",
                       "Filtering item where value is equal to list values.", false);
    expectedStatus.push_back("Processing file...");
    expectedStatus.push_back("Halt command issued.");
    EXPECT_EQ(result.StdoutLines(), expectedStatus);
    std::vector<std::string> expectedOutput = {""};
    for (const auto& lines : {ObjectLines("i_first", 1), ObjectLines("i_second", 3)}) {
        expectedOutput.insert(expectedOutput.end(), lines.begin(), lines.end());
    }
    EXPECT_EQ(ReadBytes(files_.Output()), CrLfLines(expectedOutput));
}

TEST_F(PipedRunTest, HaltedRunWritesNoReport) {
    ASSERT_TRUE(pipe_.IsOpen());
    std::vector<std::string> arguments = Arguments();
    arguments.push_back("--report=" + files_.Folder() + "/report.csv");
    BatchProcess process(arguments);
    ASSERT_TRUE(process.Started());
    ASSERT_TRUE(Feed(process, Object("i_first", 1)));
    process.Interrupt();
#ifdef _WIN32
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
#endif
    ASSERT_TRUE(pipe_.Write(Object("i_second", 3) + "[EOF]\n"));
    pipe_.Close();
    ProcessResult result = process.Finish();

    EXPECT_EQ(result.ExitCode, 130);
    EXPECT_EQ(result.Stderr, "scrubwell-batch: no report written: the run did not complete.\n");
    EXPECT_FALSE(std::filesystem::exists(files_.Folder() + "/report.csv"));
}

#ifndef _WIN32
// Windows has no pseudo-terminal to give the run as its standard error (a
// console cannot be read back byte for byte), so this one is POSIX only.
TEST_F(PipedRunTest, TerminalShowsTheProgressLineInPlace) {
    ASSERT_TRUE(pipe_.IsOpen());
    SpawnOptions options;
    options.StderrOnTerminal = true;
    BatchProcess process(Arguments(), options);
    ASSERT_TRUE(process.Started());
    // More than the tenth of a second between refreshes passes before each
    // object, so every one of them refreshes the count.
    for (int object = 0; object < 3; ++object) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ASSERT_TRUE(Feed(process, Object("i_gold", object)));
    }
    pipe_.Close();
    ProcessResult result = process.Finish();

    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Stderr, "\rProcessed  0 objects.\rProcessed  1 objects.\rProcessed  2 objects.\n");
    std::vector<std::string> lines = result.StdoutLines();
    ASSERT_EQ(lines.size(), 10U) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[6], "Removed 0 items.");
    EXPECT_EQ(lines[9], "Processed 3 items.");
}
#endif

}  // namespace
}  // namespace scrubwell::testing
