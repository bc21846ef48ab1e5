// A run in progress: Ctrl-C halts it like the window's Halt button, and a
// terminal on standard error shows the progress line. The input is a named
// pipe the test feeds, so the run is certainly still going when the test acts;
// a pipe also shows that the run reads its input once, first object included.

#include <gtest/gtest.h>

#include <csignal>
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
    PipedRunTest() : pipe_(files_.Folder() + "/feed.scp") {}

    // The run has taken everything fed so far and waits for more.
    ::testing::AssertionResult Feed(BatchProcess& process, const std::string& bytes) {
        if (!pipe_.Write(bytes)) return ::testing::AssertionFailure() << "cannot write the pipe";
        if (!WaitFor([&] { return pipe_.Drained() && process.IsSleeping(); })) {
            return ::testing::AssertionFailure() << "the run did not take its input";
        }
        return ::testing::AssertionSuccess();
    }

    // A pipe cannot be read twice, so contents cannot follow their holder.
    std::vector<std::string> Arguments() const {
        return files_.Expand({"--input=" + files_.Folder() + "/feed.scp", "--output={out}", "--list={list}",
                              "--items=equal", "--contents=own-lines"});
    }

    BatchFiles files_;
    PipeInput pipe_;
};

TEST_F(PipedRunTest, InterruptHaltsAtTheNextObjectAndKeepsWhatWasWritten) {
    ASSERT_TRUE(pipe_.IsOpen());
    BatchProcess process(Arguments());
    ASSERT_TRUE(process.Started());
    ASSERT_TRUE(Feed(process, Object("i_first", 1) + Object("i_torch", 2)));

    process.SendSignal(SIGINT);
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

}  // namespace
}  // namespace scrubwell::testing
