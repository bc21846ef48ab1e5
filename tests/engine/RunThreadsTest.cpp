// The run's own threads (reading each pass ahead, writing the output) when
// they are slow, fail, or cannot be started: the run's thread keeps the
// window's events running while it waits for them, a thread's failure is the
// run's failure, and a thread that cannot be started only means that the
// run's thread does that work itself.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <ostream>
#include <system_error>
#include <string>
#include <thread>
#include <tuple>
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

// The passes that read ahead. The threads start their slices at 0 again in
// each, so a slice's second reading falls in the second pass of a run whose
// contents follow their holder.
struct PassCase {
    const char* Label;
    RunOptions Options;
    bool FirstPass;  // the pass that only reads (ReadingCount counts it)
    int Reading;     // which reading of a slice falls in the pass
};

void PrintTo(const PassCase& c, std::ostream* out) { *out << c.Label; }

const PassCase kPasses[] = {
    {"FirstPass", kFollowItems, true, 1},
    {"OnlyPass", kItemsEqual, false, 1},
    {"SecondPass", kFollowItems, false, 2},
};

// What a run left: the same halt must leave the same with and without
// threads reading ahead.
struct RunSeen {
    RunOutcome Outcome;
    std::string Output;
    std::vector<std::string> Status;
    int32_t X, Y, Facet;
};

RunSeen RunSeenOf(RunOutcome outcome, std::string output, std::vector<std::string> status,
                  const WorldObject& working) {
    return {outcome, std::move(output), std::move(status), working.X, working.Y, working.Facet};
}

class ReadAheadThreadsTest : public RunFixture {
protected:
    void SetUp() override {
        SetItems(engine.Filters, {{"Pack", "i_backpack"}});
        run.SetParseAhead(2, 300);
        WriteBytes(inputPath, NestedWorld());
    }

    // The same run with no thread reading ahead, halted at pump 'haltAtPump'
    // (0: not at all).
    RunSeen ReadAlone(const RunOptions& options, int haltAtPump = 0) {
        EngineContext aloneEngine;
        aloneEngine.Filters = engine.Filters;
        RecordingHost aloneHost;
        FilterRun alone(aloneEngine, aloneHost);
        alone.SetParseAhead(0, 300);
        aloneHost.OnPump = [&] {
            if (aloneHost.Pumps == haltAtPump) alone.HaltRequested = true;
        };
        const std::string path = dir.File("alone.scp");
        const RunOutcome outcome = alone.RunFilter(options, inputPath, path);
        const WorldObject& working = alone.Reader().Working();
        return {outcome, ReadBytes(path), aloneHost.Status, working.X, working.Y, working.Facet};
    }
    std::string OutputReadAlone(const RunOptions& options) {
        RunSeen alone = ReadAlone(options);
        EXPECT_EQ(alone.Outcome, RunOutcome::Completed);
        return alone.Output;
    }

    // Holds the thread that reads 'slice' for the 'reading'th time back
    // until the run's thread has let events run, or for at most a few
    // seconds.
    void HoldSliceUntilEventsRan(uint64_t slice, int reading) {
        run.SetParseAheadSliceHook([this, slice, reading](uint64_t at) {
            if (at != slice || readings_.fetch_add(1) + 1 != reading) return;
            const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!eventsRan_.load() && std::chrono::steady_clock::now() < giveUpAt) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            heldTooLong_ = !eventsRan_.load();
        });
    }
    void HoldFirstSliceUntilEventsRan() { HoldSliceUntilEventsRan(0, 1); }
    void EventsRan() { eventsRan_.store(true); }

    std::atomic<int> readings_{0};
    std::atomic<bool> eventsRan_{false};
    std::atomic<bool> heldTooLong_{false};
};

struct WaitCase {
    const char* Label;
    enum class Act { Nothing, Halt, Exit } Event;
    RunOutcome Expected;
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.Label; }

class ReadAheadWaitTest : public ReadAheadThreadsTest,
                          public ::testing::WithParamInterface<std::tuple<PassCase, WaitCase>> {};

// While the run waits for a slow thread, a halt click or Exit takes effect
// then, not when the thread is done, and in any pass as it does without
// threads. The second slice is held, so that the pass has taken blocks.
TEST_P(ReadAheadWaitTest, EventsRunWhileTheRunWaitsForAThread) {
    const PassCase& pass = std::get<0>(GetParam());
    const WaitCase& event = std::get<1>(GetParam());
    HoldSliceUntilEventsRan(1, pass.Reading);
    int pumpsAtEvent = 0;
    int waitingPumpsAtEvent = 0;
    host.OnWaitingPump = [&] {
        if (eventsRan_.load() || (pass.FirstPass ? run.ReadingCount : run.ProcessedCount) == 0) return;
        pumpsAtEvent = host.Pumps;
        waitingPumpsAtEvent = host.WaitingPumps;
        switch (event.Event) {
            case WaitCase::Act::Nothing: break;
            case WaitCase::Act::Halt: run.HaltRequested = true; break;
            case WaitCase::Act::Exit:
                run.Abandon();
                engine.Files.CloseAll();
                break;
        }
        EventsRan();
    };

    const RunOutcome outcome = run.RunFilter(pass.Options, inputPath, outputPath);
    EXPECT_EQ(outcome, event.Expected);
    ASSERT_TRUE(eventsRan_.load()) << "the run never waited for the held slice";
    EXPECT_FALSE(heldTooLong_.load()) << "the run's thread waited without letting events run";
    EXPECT_FALSE(AnyFileOpen(engine.Files));
    EXPECT_FALSE(run.Running());
    switch (event.Event) {
        case WaitCase::Act::Nothing:
            EXPECT_EQ(Output(), OutputReadAlone(pass.Options));
            EXPECT_GT(run.BlocksReadAhead(), 0);
            break;
        case WaitCase::Act::Halt: {
            // As a halt at the last pump before the wait: that pump's block
            // is still taken, the next is not.
            const RunSeen alone = ReadAlone(pass.Options, pumpsAtEvent);
            const WorldObject& working = run.Reader().Working();
            EXPECT_EQ(alone.Outcome, RunOutcome::Halted);
            EXPECT_EQ(Output(), alone.Output);
            EXPECT_EQ(host.Status, alone.Status);
            EXPECT_EQ((std::vector<int32_t>{working.X, working.Y, working.Facet}),
                      (std::vector<int32_t>{alone.X, alone.Y, alone.Facet}));
            EXPECT_FALSE(run.HaltRequested);
            break;
        }
        case WaitCase::Act::Exit:
            EXPECT_EQ(host.Pumps, pumpsAtEvent) << "pumped after Exit";
            EXPECT_EQ(host.WaitingPumps, waitingPumpsAtEvent) << "pumped after Exit";
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Events, ReadAheadWaitTest,
                         ::testing::Combine(::testing::ValuesIn(kPasses),
                                            ::testing::Values(WaitCase{"Nothing", WaitCase::Act::Nothing,
                                                                       RunOutcome::Completed},
                                                              WaitCase{"Halt", WaitCase::Act::Halt,
                                                                       RunOutcome::Halted},
                                                              WaitCase{"Exit", WaitCase::Act::Exit,
                                                                       RunOutcome::Abandoned})),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Label) + std::get<1>(info.param).Label;
                         });

struct LoadCase {
    const char* Label;
    bool WhileWaiting;  // else at the first pump, before the block whose record the run holds
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.Label; }

class ReadAheadListLoadTest : public ReadAheadThreadsTest, public ::testing::WithParamInterface<LoadCase> {};

// The property filter needs the lines, which a record has not: a list
// loaded while the run waits, or after it took a block's record and before
// it used the block up, judges the blocks after it from their lines, as if
// it had been there from the start.
TEST_P(ReadAheadListLoadTest, ListLoadedInTheFirstPassJudgesTheBlocksAfterIt) {
    const RunOptions options{.UseProperties = true, .PropertiesEqual = true, .ContentsFollow = true};
    engine.Filters.MutablePropertyList()[0] = {"Plain", "COLOR=0"};
    auto load = [&] {
        if (eventsRan_.load()) return;
        engine.Filters.MutablePropertyList()[0] = {"Dyed", "COLOR=1"};
        EventsRan();
    };
    if (GetParam().WhileWaiting) {
        HoldFirstSliceUntilEventsRan();
        host.OnWaitingPump = load;
    } else {
        host.OnPump = load;
    }
    ASSERT_EQ(run.RunFilter(options, inputPath, outputPath), RunOutcome::Completed);
    ASSERT_FALSE(heldTooLong_.load());
    ASSERT_GT(run.BlocksReadAhead(), 0);
    const std::string output = Output();
    EXPECT_EQ(output, OutputReadAlone(options));
    EXPECT_NE(output.find("COLOR=0\r\n"), std::string::npos);
    EXPECT_EQ(output.find("COLOR=1\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Loads, ReadAheadListLoadTest,
                         ::testing::Values(LoadCase{"WhileWaiting", true}, LoadCase{"AtThePumpBeforeABlock", false}),
                         [](const auto& info) { return std::string(info.param.Label); });

struct ThrowCase {
    const char* Label;
    void (*Throw)();
    const char* Description;
};

void PrintTo(const ThrowCase& c, std::ostream* out) { *out << c.Label; }

class ReadAheadFailureTest : public ReadAheadThreadsTest,
                             public ::testing::WithParamInterface<std::tuple<PassCase, ThrowCase>> {};

// A thread that fails ends the run with a failure report, not the program,
// in whichever pass; the output that was there stays, and nothing the run
// wrote so far is left behind.
TEST_P(ReadAheadFailureTest, AThreadThatFailsFailsTheRun) {
    const PassCase& pass = std::get<0>(GetParam());
    const ThrowCase& failure = std::get<1>(GetParam());
    WriteBytes(outputPath, "previous\r\n");
    run.SetParseAheadSliceHook([this, reading = pass.Reading, thrower = failure.Throw](uint64_t slice) {
        if (slice == 1 && readings_.fetch_add(1) + 1 == reading) thrower();
    });
    EXPECT_EQ(run.RunFilter(pass.Options, inputPath, outputPath), RunOutcome::Failed);
    const std::string description =
        std::string("Oops description: ") + failure.Description + ": reading ahead in " + inputPath;
    EXPECT_TRUE(HasLineStartingWith(host.Status, description)) << ::testing::PrintToString(host.Status);
    EXPECT_EQ(readings_.load(), pass.Reading);
    EXPECT_EQ(Output(), "previous\r\n");
    EXPECT_EQ(PartialFilesIn(dir.Path()), std::vector<std::string>{});
    EXPECT_FALSE(AnyFileOpen(engine.Files));
    EXPECT_FALSE(run.Running());
}

INSTANTIATE_TEST_SUITE_P(
    Throws, ReadAheadFailureTest,
    ::testing::Combine(::testing::ValuesIn(kPasses),
                       ::testing::Values(ThrowCase{"OutOfMemory", [] { throw std::bad_alloc(); }, "Out of memory"},
                                         ThrowCase{"Other", [] { throw 42; }, "Internal error"})),
    [](const auto& info) { return std::string(std::get<0>(info.param).Label) + std::get<1>(info.param).Label; });

// More than the run's own reader buffers (1 MiB), with blocks for the
// general reader (LF line ends) past the first and second MiB: the first
// pass of a follow run takes the records of what it has not read, and the
// file must be read on from the right byte wherever a block wants its
// bytes, for a general read or for a list loaded late in the pass.
std::string WorldPastTheReadersBuffer() {
    std::string world = CrLfLines({"TITLE=large", ""});
    int lineEndBlocks = 0;
    for (int holder = 0; world.size() < (size_t{2} << 20) + (size_t{300} << 10); ++holder) {
        const std::string serial = std::to_string(0x100000 + holder);
        world += CrLfLines({"[WORLDITEM i_backpack]", "SERIAL=0" + serial,
                            "P=" + std::to_string(holder % 4000) + ",200,0," + std::to_string(holder % 2), "",
                            "[WORLDITEM i_gold]", "SERIAL=0" + std::to_string(0x900000 + holder), "CONT=0" + serial,
                            "COLOR=" + std::to_string(holder % 3), "P=1,2", ""});
        if (world.size() > (size_t{1} << 20) * (lineEndBlocks + 1) + 4000) {
            world += "[WORLDITEM i_torch]\nSERIAL=0" + std::to_string(0x700000 + holder) + "\nP=7,7,0,1\n\n";
            ++lineEndBlocks;
        }
    }
    return world + "[EOF]\r\n";
}

struct LargeCase {
    const char* Label;
    RunOptions Options;
    int LoadAtPump;  // 0: no list loaded
};

void PrintTo(const LargeCase& c, std::ostream* out) { *out << c.Label; }

class ReadAheadLargeWorldTest : public RunFixture, public ::testing::WithParamInterface<LargeCase> {};

TEST_P(ReadAheadLargeWorldTest, ReadsOnFromTheRightByteAfterRecordsAlone) {
    const LargeCase& c = GetParam();
    WriteBytes(inputPath, WorldPastTheReadersBuffer());
    auto runOnce = [&](EngineContext& context, RecordingHost& runHost, unsigned workers, const std::string& path) {
        context.Filters.MutablePropertyList()[0] = {"Plain", "COLOR=0"};
        SetItems(context.Filters, {{"Pack", "i_backpack"}});
        FilterRun filterRun(context, runHost);
        filterRun.SetParseAhead(workers, 64 << 10);
        runHost.OnPump = [&] {
            if (runHost.Pumps == c.LoadAtPump) context.Filters.MutablePropertyList()[0] = {"Dyed", "COLOR=1"};
        };
        const RunOutcome outcome = filterRun.RunFilter(c.Options, inputPath, path);
        const WorldObject& working = filterRun.Reader().Working();
        EXPECT_EQ(outcome, RunOutcome::Completed);
        if (workers > 0) {
            EXPECT_GT(filterRun.BlocksReadAhead(), 10000);
        }
        return RunSeenOf(outcome, ReadBytes(path), runHost.Status, working);
    };
    EngineContext aloneEngine;
    RecordingHost aloneHost;
    const RunSeen alone = runOnce(aloneEngine, aloneHost, 0, dir.File("alone.scp"));
    const RunSeen ahead = runOnce(engine, host, 3, outputPath);
    EXPECT_TRUE(ahead.Output == alone.Output) << "outputs of " << ahead.Output.size() << " and "
                                             << alone.Output.size() << " bytes differ";
    EXPECT_EQ(ahead.Status, alone.Status);
    EXPECT_EQ(std::tie(ahead.X, ahead.Y, ahead.Facet), std::tie(alone.X, alone.Y, alone.Facet));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ReadAheadLargeWorldTest,
    ::testing::Values(LargeCase{"FollowItems", kFollowItems, 0},
                      LargeCase{"FollowPropertyLoadedLate",
                                {.UseProperties = true, .PropertiesEqual = true, .ContentsFollow = true}, 30000},
                      LargeCase{"OwnLinesItems", kItemsEqual, 0}),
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
