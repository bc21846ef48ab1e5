// A halt signal (Ctrl-C, SIGTERM, SIGHUP in the batch front end) that came
// while the run was busy: no read or open begins after it, so the run halts
// where it would otherwise wait, on an idle pipe for good, and ends as a
// halted run does. The host here turns no signal into a halt request of its
// own, so only the system calls can stop the run.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include "EngineFixtures.h"
#include "HaltSignal.h"

namespace scrubwell {
namespace {

using scrubwell::testing::CrLfLines;
using scrubwell::testing::RunFixture;
using scrubwell::testing::SetItems;

constexpr RunOptions kItemsOwnLines{.UseItems = true, .ItemsEqual = true};
constexpr RunOptions kItemsFollowing{.UseItems = true, .ItemsEqual = true, .ContentsFollow = true};

class HaltSignalTest : public RunFixture {
protected:
    HaltSignalTest() {
        SetItems(engine.Filters, {{"Torch", "i_torch"}});
        host.OnPump = [] { RaiseHaltSignal(SIGINT); };
    }
    ~HaltSignalTest() override { LowerHaltSignal(); }
};

TEST_F(HaltSignalTest, AnIdlePipeIsNotWaitedFor) {
    ASSERT_EQ(::mkfifo(inputPath.c_str(), 0600), 0);
    int feed = ::open(inputPath.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(feed, 0);
    const std::string objects = CrLfLines({"[WORLDITEM i_gold]", "P=1,1", "", "[WORLDITEM i_torch]", ""});
    ASSERT_EQ(::write(feed, objects.data(), objects.size()), static_cast<ssize_t>(objects.size()));
    // Should the run wait after all, the pipe ends after a while, and the
    // run completes instead of halting.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!done.wait_for(lock, std::chrono::seconds(5), [&] { return finished; })) ::close(feed);
    });

    RunOutcome outcome = run.RunFilter(kItemsOwnLines, inputPath, outputPath);
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    done.notify_all();
    watchdog.join();
    ::close(feed);

    EXPECT_EQ(outcome, RunOutcome::Halted);
    EXPECT_EQ(Output(), CrLfLines({"", "[WORLDITEM i_gold]", "P=1,1", ""}));
    EXPECT_EQ(host.Status, std::vector<std::string>{"Processing file..."});
    ExpectIdleState();
}

// The first pass has read all of a small file at once; the second pass then
// opens nothing and reads nothing, and every file is closed.
TEST_F(HaltSignalTest, DuringTheFirstPassNothingMoreIsRead) {
    RunOutcome outcome = RunOn(CrLfLines({"[WORLDITEM i_gold]", "", "[WORLDITEM i_torch]", "", "[EOF]"}),
                               kItemsFollowing);

    EXPECT_EQ(outcome, RunOutcome::Halted);
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(host.Status, std::vector<std::string>{"Processing file..."});
    ExpectIdleState();
    EXPECT_EQ(run.ReadingCount, 0);
}

}  // namespace
}  // namespace scrubwell
