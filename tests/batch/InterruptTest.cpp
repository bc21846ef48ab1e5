// A run in progress: Ctrl-C halts it like the window's Halt button, and a
// terminal on standard error shows the progress line. The input is a named
// pipe the test feeds, so the run is certainly still going when the test acts;
// a pipe also shows that the run reads its input once, first object included.
// On Windows the test sends the console's Ctrl-C event to the run.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BatchFiles.h"
#include "PipeInput.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

    // The validated lines of Arguments(), then the run's own.
    static std::vector<std::string> HaltedRunLines(bool processing = true) {
        std::vector<std::string> lines =
            ValidatedLines("Not filtering Facets....", "Not filtering rectangles....",
                           "Filtering item where value is equal to list values.", false);
        if (processing) lines.push_back("Processing file...");
        lines.push_back("Halt command issued.");
        return lines;
    }

    BatchFiles files_;
    PipeInput pipe_;
};

struct SignalCase {
    const char* Name;
    int Number;  // POSIX; Windows sends the console's Ctrl-C
    int ExitCode;
};

std::ostream& operator<<(std::ostream& out, const SignalCase& c) { return out << c.Name; }

class HaltSignalTest : public PipedRunTest, public ::testing::WithParamInterface<SignalCase> {};

// The run waits for more of an idle pipe when the signal comes: it halts
// then, not when more input arrives (the pipe stays open and silent), and
// keeps what it wrote.
TEST_P(HaltSignalTest, HaltsAtOnceWhileTheInputIsIdle) {
    const SignalCase& c = GetParam();
    ASSERT_TRUE(pipe_.IsOpen());
    BatchProcess process(Arguments());
    ASSERT_TRUE(process.Started());
    ASSERT_TRUE(Feed(process, Object("i_first", 1) + Object("i_torch", 2)));

#ifdef _WIN32
    process.Interrupt();
#else
    process.Signal(c.Number);
#endif
    ProcessResult result = process.Finish(std::chrono::seconds(10));

    EXPECT_FALSE(result.TimedOut) << "the halt waited for input";
    EXPECT_EQ(result.ExitCode, c.ExitCode);
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(result.StdoutLines(), HaltedRunLines());
    std::vector<std::string> expectedOutput = {""};
    for (const std::string& line : ObjectLines("i_first", 1)) expectedOutput.push_back(line);
    EXPECT_EQ(ReadBytes(files_.Output()), CrLfLines(expectedOutput));
}

const SignalCase kSignals[] = {
    {"Interrupt", SIGINT, 130},
#ifndef _WIN32
    // What timeout, systemd and kill send, and a terminal that closes.
    {"Terminate", SIGTERM, 143},
    {"HangUp", SIGHUP, 129},
#endif
};

INSTANTIATE_TEST_SUITE_P(Signals, HaltSignalTest, ::testing::ValuesIn(kSignals),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PipedRunTest, HaltedRunWritesNoReport) {
    ASSERT_TRUE(pipe_.IsOpen());
    std::vector<std::string> arguments = Arguments();
    arguments.push_back("--report=" + files_.Folder() + "/report.csv");
    BatchProcess process(arguments);
    ASSERT_TRUE(process.Started());
    ASSERT_TRUE(Feed(process, Object("i_first", 1)));
    process.Interrupt();
    ProcessResult result = process.Finish(std::chrono::seconds(10));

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
    // The line ends on the final count, which no refresh showed.
    EXPECT_EQ(result.Stderr,
              "\rProcessed  0 objects.\rProcessed  1 objects.\rProcessed  2 objects.\rProcessed  3 objects.\n");
    std::vector<std::string> lines = result.StdoutLines();
    ASSERT_EQ(lines.size(), 10U) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[6], "Removed 0 items.");
    EXPECT_EQ(lines[9], "Processed 3 items.");
}

// Started under nohup (SIGHUP ignored), the run goes on past a hang-up.
TEST_F(PipedRunTest, AnIgnoredHangUpStaysIgnored) {
    ASSERT_TRUE(pipe_.IsOpen());
    SpawnOptions options;
    options.ShellSetup = "trap '' HUP";
    BatchProcess process(Arguments(), options);
    ASSERT_TRUE(process.Started());
    ASSERT_TRUE(Feed(process, Object("i_first", 1)));

    process.Signal(SIGHUP);
    ASSERT_TRUE(Feed(process, Object("i_second", 2) + "[EOF]\n")) << "the hang-up ended the run";
    pipe_.Close();
    ProcessResult result = process.Finish();

    EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_EQ(result.StdoutLines().back(), "Processed 2 items.");
}

// A named pipe as the output that no one opens: the run waits in the open,
// and Ctrl-C halts it there instead of failing the open.
TEST(OutputPipeTest, InterruptWhileNoOneOpensTheOutputHalts) {
    BatchFiles files;
    const std::string fifo = files.Folder() + "/out.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    SpawnOptions options;
    options.StdoutPath = files.Folder() + "/status.txt";
    BatchProcess process(files.Expand({"--input={in}", "--output=" + fifo, "--list={list}", "--items=equal"}),
                         options);
    ASSERT_TRUE(process.Started());
    ASSERT_TRUE(WaitFor([&] {
        return ReadBytes(options.StdoutPath).find("Passed validation.") != std::string::npos && process.IsSleeping();
    }));

    process.Interrupt();
    ProcessResult result = process.Finish(std::chrono::seconds(10));

    EXPECT_EQ(result.ExitCode, 130);
    EXPECT_EQ(result.Stderr, "");
    std::vector<std::string> expected = ValidatedLines("Not filtering Facets....", "Not filtering rectangles....",
                                                       "Filtering item where value is equal to list values.");
    expected.push_back("Halt command issued.");
    EXPECT_EQ(SplitLines(ReadBytes(options.StdoutPath)), expected);
}

// The halt writes out what the run holds; a reader of the output that never
// reads makes it wait, and a second Ctrl-C then ends the program, saying so.
TEST_F(PipedRunTest, SecondInterruptDuringTheHaltEndsTheProgramWithAMessage) {
    ASSERT_TRUE(pipe_.IsOpen());
    const std::string fifo = files_.Folder() + "/out.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::vector<std::string> arguments = Arguments();
    arguments[1] = "--output=" + fifo;
    BatchProcess process(arguments);
    ASSERT_TRUE(process.Started());
    // More than a pipe holds, all of it still in the run's buffer.
    std::string objects;
    for (int object = 0; object < 5000; ++object) objects += Object("i_gold", object);
    ASSERT_TRUE(Feed(process, objects));
    process.Interrupt();
    auto pending = [reader] {
        int bytes = 0;
        return ::ioctl(reader, FIONREAD, &bytes) == 0 ? bytes : 0;
    };
    ASSERT_TRUE(WaitFor([&] { return pending() > 0 && process.IsSleeping(); })) << "the halt wrote nothing";

    process.Interrupt();
    ProcessResult result = process.Finish(std::chrono::seconds(10));
    ::close(reader);

    EXPECT_EQ(result.TermSignal, SIGINT);
    EXPECT_EQ(result.Stderr,
              "scrubwell-batch: a second halt signal ends the program at once; the output may end in the middle of "
              "an object.\n");
    EXPECT_EQ(result.StdoutLines(), HaltedRunLines());
}
#endif

}  // namespace
}  // namespace scrubwell::testing
