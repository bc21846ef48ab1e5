// The run's own threads (reading the first pass ahead, writing the output)
// when they are slow, fail, or cannot be started: the run's thread keeps the
// window's events running while it waits for them, a thread's failure is the
// run's failure, and a thread that cannot be started only means that the
// run's thread does that work itself.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <system_error>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <pthread.h>
#endif

#include "EngineFixtures.h"

namespace scrubwell::testing {
namespace {

// Backpacks holding gold, enough of them for several slices of 300 bytes,
// after a piece of dyed gold on the ground.
std::string NestedWorld() {
    std::vector<std::string> lines{"TITLE=world", "", "[WORLDITEM i_gold]", "SERIAL=07000", "COLOR=1",
                                   "P=5,5", ""};
    for (int holder = 0; holder < 16; ++holder) {
        const std::string serial = std::to_string(0x4000 + holder);
        lines.insert(lines.end(), {"[WORLDITEM i_backpack]", "SERIAL=0" + serial,
                                   "P=" + std::to_string(100 + holder) + ",200,0,1", ""});
        lines.insert(lines.end(), {"[WORLDITEM i_gold]", "SERIAL=0" + std::to_string(0x8000 + holder),
                                   "CONT=0" + serial, "COLOR=" + std::to_string(holder % 3), "P=1,2", ""});
    }
    lines.emplace_back("[EOF]");
    return CrLfLines(lines);
}

constexpr RunOptions kFollowItems{.UseItems = true, .ItemsEqual = true, .ContentsFollow = true};

class ReadAheadThreadsTest : public RunFixture {
protected:
    void SetUp() override {
        SetItems(engine.Filters, {{"Pack", "i_backpack"}});
        run.SetParseAhead(2, 300);
        WriteBytes(inputPath, NestedWorld());
    }

    // The output of the same run with no thread reading ahead.
    std::string OutputReadAlone(const RunOptions& options) {
        EngineContext aloneEngine;
        aloneEngine.Filters = engine.Filters;
        RecordingHost aloneHost;
        FilterRun alone(aloneEngine, aloneHost);
        alone.SetParseAhead(0, 300);
        const std::string path = dir.File("alone.scp");
        EXPECT_EQ(alone.RunFilter(options, inputPath, path), RunOutcome::Completed);
        return ReadBytes(path);
    }

    // Holds the thread that reads the first slice back until the run's
    // thread has let events run, or for at most a few seconds.
    void HoldFirstSliceUntilEventsRan() {
        run.SetParseAheadSliceHook([this](uint64_t slice) {
            if (slice != 0) return;
            const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!eventsRan_.load() && std::chrono::steady_clock::now() < giveUpAt) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            heldTooLong_ = !eventsRan_.load();
        });
    }
    void EventsRan() { eventsRan_.store(true); }

    std::atomic<bool> eventsRan_{false};
    std::atomic<bool> heldTooLong_{false};
};

struct WaitCase {
    const char* Label;
    enum class Act { Nothing, Halt, Exit } Event;
    RunOutcome Expected;
};

class ReadAheadWaitTest : public ReadAheadThreadsTest, public ::testing::WithParamInterface<WaitCase> {};

// While the run waits for a slow thread, a halt click or Exit takes effect
// then, not when the thread is done.
TEST_P(ReadAheadWaitTest, EventsRunWhileTheRunWaitsForAThread) {
    HoldFirstSliceUntilEventsRan();
    host.OnWaitingPump = [&] {
        if (eventsRan_.load()) return;
        switch (GetParam().Event) {
            case WaitCase::Act::Nothing: break;
            case WaitCase::Act::Halt: run.HaltRequested = true; break;
            case WaitCase::Act::Exit:
                run.Abandon();
                engine.Files.CloseAll();
                break;
        }
        EventsRan();
    };

    EXPECT_EQ(run.RunFilter(kFollowItems, inputPath, outputPath), GetParam().Expected);
    EXPECT_GT(host.WaitingPumps, 0);
    EXPECT_FALSE(heldTooLong_.load()) << "the run's thread waited without letting events run";
    EXPECT_FALSE(AnyFileOpen(engine.Files));
    EXPECT_FALSE(run.Running());
    if (GetParam().Expected == RunOutcome::Completed) {
        EXPECT_EQ(Output(), OutputReadAlone(kFollowItems));
        EXPECT_GT(run.BlocksReadAhead(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Events, ReadAheadWaitTest,
                         ::testing::Values(WaitCase{"Nothing", WaitCase::Act::Nothing, RunOutcome::Completed},
                                           WaitCase{"Halt", WaitCase::Act::Halt, RunOutcome::Halted},
                                           WaitCase{"Exit", WaitCase::Act::Exit, RunOutcome::Abandoned}),
                         [](const auto& info) { return std::string(info.param.Label); });

// The property filter needs the lines, which a record has not: a list
// loaded while the run waits judges the blocks after it from their lines,
// as if it had been there from the start.
TEST_F(ReadAheadThreadsTest, ListLoadedWhileWaitingJudgesTheBlocksAfterIt) {
    const RunOptions options{.UseProperties = true, .PropertiesEqual = true, .ContentsFollow = true};
    engine.Filters.MutablePropertyList()[0] = {"Plain", "COLOR=0"};
    HoldFirstSliceUntilEventsRan();
    host.OnWaitingPump = [&] {
        if (eventsRan_.load()) return;
        engine.Filters.MutablePropertyList()[0] = {"Dyed", "COLOR=1"};
        EventsRan();
    };
    ASSERT_EQ(run.RunFilter(options, inputPath, outputPath), RunOutcome::Completed);
    ASSERT_FALSE(heldTooLong_.load());
    const std::string output = Output();
    EXPECT_EQ(output, OutputReadAlone(options));
    EXPECT_NE(output.find("COLOR=0\r\n"), std::string::npos);
    EXPECT_EQ(output.find("COLOR=1\r\n"), std::string::npos);
}

struct ThrowCase {
    const char* Label;
    void (*Throw)();
    const char* Description;
};

class ReadAheadFailureTest : public ReadAheadThreadsTest, public ::testing::WithParamInterface<ThrowCase> {};

// A thread that fails ends the run with a failure report, not the program,
// and the output that was there stays.
TEST_P(ReadAheadFailureTest, AThreadThatFailsFailsTheRun) {
    WriteBytes(outputPath, "previous\r\n");
    run.SetParseAheadSliceHook([](uint64_t slice) {
        if (slice == 1) GetParam().Throw();
    });
    EXPECT_EQ(run.RunFilter(kFollowItems, inputPath, outputPath), RunOutcome::Failed);
    const std::string description = std::string("Oops description: ") + GetParam().Description +
                                    ": reading ahead in " + inputPath;
    EXPECT_TRUE(HasLineStartingWith(host.Status, description)) << ::testing::PrintToString(host.Status);
    EXPECT_EQ(Output(), "previous\r\n");
    EXPECT_FALSE(AnyFileOpen(engine.Files));
    EXPECT_FALSE(run.Running());
}

INSTANTIATE_TEST_SUITE_P(Throws, ReadAheadFailureTest,
                         ::testing::Values(ThrowCase{"OutOfMemory", [] { throw std::bad_alloc(); }, "Out of memory"},
                                           ThrowCase{"Other", [] { throw 42; }, "Internal error"}),
                         [](const auto& info) { return std::string(info.param.Label); });

#if defined(__GLIBC__)
// While it lives, threads started without attributes of their own ask for
// a stack no machine has, so none can start.
class NoNewThreads {
public:
    NoNewThreads() {
        EXPECT_EQ(pthread_getattr_default_np(&saved_), 0);
        pthread_attr_t huge;
        EXPECT_EQ(pthread_attr_init(&huge), 0);
        EXPECT_EQ(pthread_attr_setstacksize(&huge, size_t{1} << 46), 0);
        EXPECT_EQ(pthread_setattr_default_np(&huge), 0);
        pthread_attr_destroy(&huge);
    }
    ~NoNewThreads() {
        EXPECT_EQ(pthread_setattr_default_np(&saved_), 0);
        pthread_attr_destroy(&saved_);
    }
    NoNewThreads(const NoNewThreads&) = delete;
    NoNewThreads& operator=(const NoNewThreads&) = delete;

private:
    pthread_attr_t saved_;
};

TEST(NoNewThreadsTest, NoThreadCanStartMeanwhile) {
    NoNewThreads none;
    EXPECT_THROW(std::thread([] {}).join(), std::system_error);
}

TEST_F(ReadAheadThreadsTest, ThreadsThatCannotStartLeaveTheReadingToTheRunsThread) {
    RunOutcome outcome;
    {
        NoNewThreads none;
        outcome = run.RunFilter(kFollowItems, inputPath, outputPath);
    }
    EXPECT_EQ(outcome, RunOutcome::Completed);
    EXPECT_EQ(run.BlocksReadAhead(), 0);
    EXPECT_EQ(Output(), OutputReadAlone(kFollowItems));
}

// More than the writer's buffers hold, so that a writing thread is wanted.
TEST(LineWriterThreadTest, AWriterWithoutAThreadWritesOnTheCallersThread) {
    TempDir dir;
    const std::string path = dir.File("out.scp");
    const std::string line(1000, 'x');
    FileTable files;
    std::string expected;
    {
        NoNewThreads none;
        Result<int32_t> opened = files.OpenForWrite(path);
        ASSERT_TRUE(opened.ok());
        for (int written = 0; written < 10'000; ++written) {
            ASSERT_FALSE(files.WriteLine(opened.value(), line));
            expected += line + "\r\n";
        }
        EXPECT_FALSE(files.Close(opened.value()));
    }
    EXPECT_EQ(ReadBytes(path), expected);
}
#endif

}  // namespace
}  // namespace scrubwell::testing
