// An input that changes under a run: rewritten in place, cut short, grown,
// or replaced by a rename. The run must not apply the decisions of one file
// to another nor report a cut or doubled output as done: it fails with its
// own failure, and the previous output stays as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "EngineFixtures.h"

namespace scrubwell {
namespace {

using scrubwell::testing::AnyFileOpen;
using scrubwell::testing::CrLfLines;
using scrubwell::testing::PartialFilesIn;
using scrubwell::testing::PathOf;
using scrubwell::testing::ReadBytes;
using scrubwell::testing::RecordingHost;
using scrubwell::testing::SetItems;
using scrubwell::testing::TempDir;
using scrubwell::testing::WriteBytes;

// Also acts when a status line is appended: "Processing file..." comes after
// the input is open and before the first pass opens it again.
class WatchingHost : public RecordingHost {
public:
    void AppendStatus(std::string_view text) override {
        RecordingHost::AppendStatus(text);
        if (OnStatus) OnStatus(text);
    }
    std::function<void(std::string_view)> OnStatus;
};

// 'count' objects of one code; every code the same length, so that a world
// of another code is a rewrite in place.
std::string World(const std::string& code, int count) {
    std::string text = CrLfLines({"// saved", ""});
    for (int i = 0; i < count; ++i) {
        text += CrLfLines({"[WORLDITEM " + code + "]", "SERIAL=0" + std::to_string(400000 + i),
                           "P=" + std::to_string(i) + ",5", "DATA=" + std::string(60, 'x'), ""});
    }
    return text + CrLfLines({"[EOF]"});
}

enum class When { Opened, FirstPass, SecondPass, OnlyPass };

struct ChangeCase {
    const char* Name;
    When At;
    std::function<void(const std::string& input, const std::string& other)> Change;
    unsigned ReadAheadWorkers = 0;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.Name; }

void RewriteInPlace(const std::string& input, const std::string& other) {
    std::fstream file(PathOf(input), std::ios::binary | std::ios::in | std::ios::out);
    const std::string bytes = ReadBytes(other);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void CutInHalf(const std::string& input, const std::string&) {
    std::filesystem::resize_file(PathOf(input), std::filesystem::file_size(PathOf(input)) / 2);
}

void Append(const std::string& input, const std::string&) {
    std::ofstream file(PathOf(input), std::ios::binary | std::ios::app);
    file << CrLfLines({"[WORLDITEM i_late]", "P=1,1", "", "[EOF]"});
}

void RenameOver(const std::string& input, const std::string& other) {
    std::error_code error;
    std::filesystem::rename(PathOf(other), PathOf(input), error);
    if (error) GTEST_SKIP() << "this system will not rename over an open file: " << error.message();
}

class InputChangeTest : public ::testing::TestWithParam<ChangeCase> {
protected:
    // Runs with the input's last write an hour back, so that a rewrite of
    // the same size shows in it whatever the clock's grain.
    RunOutcome RunChanging(const ChangeCase& c, unsigned workers) {
        WriteBytes(input, World("i_gold", 1000));
        WriteBytes(other, World("i_rock", 1000));
        WriteBytes(output, previous);
        std::filesystem::last_write_time(PathOf(input), std::filesystem::file_time_type::clock::now() -
                                                            std::chrono::hours(1));
        SetItems(engine.Filters, {{"Gold", "i_gold"}});
        run.SetParseAhead(workers, 4096);
        bool changed = false;
        auto changeOnce = [&] {
            if (changed) return;
            changed = true;
            c.Change(input, other);
        };
        host.OnStatus = [&](std::string_view text) {
            if (c.At == When::Opened && text == "Processing file...") changeOnce();
        };
        host.OnPump = [&] {
            bool now = (c.At == When::FirstPass && run.ReadingCount == 2) ||
                       (c.At == When::SecondPass && run.ProcessedCount == 1) ||
                       (c.At == When::OnlyPass && run.ProcessedCount == 2);
            if (now) changeOnce();
        };
        RunOptions options{.UseItems = true, .ItemsEqual = true, .ContentsFollow = c.At != When::OnlyPass};
        RunOutcome outcome = run.RunFilter(options, input, output);
        EXPECT_TRUE(changed);
        if (workers != 0) {
            EXPECT_GT(run.BlocksReadAhead(), 0) << "no thread read ahead";
        }
        return outcome;
    }

    void ExpectFailedAsChanged(RunOutcome outcome) const {
        EXPECT_EQ(outcome, RunOutcome::Failed);
        ASSERT_EQ(host.Status.size(), 4u);
        EXPECT_EQ(host.Status[0], "Processing file...");
        EXPECT_EQ(host.Status[1], "Oops description: The input changed while it was read: " + input);
        EXPECT_EQ(host.Status[2], "Oops number: 77");
        EXPECT_EQ(host.Status[3], "Error in filter engine.  Pffft....");
        EXPECT_EQ(ReadBytes(output), previous);
        EXPECT_EQ(PartialFilesIn(dir.Path()), std::vector<std::string>{});
        EXPECT_FALSE(AnyFileOpen(engine.Files));
        EXPECT_TRUE(host.Idle);
    }

    TempDir dir;
    const std::string input = dir.File("in.scp");
    const std::string other = dir.File("other.scp");
    const std::string output = dir.File("out.scp");
    const std::string previous = CrLfLines({"", "[WORLDITEM i_earlier]", "", "[EOF]"});
    EngineContext engine;
    WatchingHost host;
    FilterRun run{engine, host};
};

TEST_P(InputChangeTest, FailsAndLeavesThePreviousOutput) {
    const ChangeCase& c = GetParam();
    const RunOutcome outcome = RunChanging(c, c.ReadAheadWorkers);
    if (::testing::Test::IsSkipped()) return;
    ExpectFailedAsChanged(outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, InputChangeTest,
    ::testing::Values(
        // The first pass opens the input again by name: it must meet the
        // file the run opened, and so must every reader ahead.
        ChangeCase{"ReplacedByRenameBeforeTheFirstPassOpensIt", When::Opened, RenameOver},
        ChangeCase{"ReplacedByRenameWhileReadAhead", When::FirstPass, RenameOver, 3},
        ChangeCase{"RewrittenInPlaceDuringTheFirstPass", When::FirstPass, RewriteInPlace},
        ChangeCase{"RewrittenInPlaceDuringTheOnlyPass", When::OnlyPass, RewriteInPlace},
        ChangeCase{"CutShortBetweenThePasses", When::SecondPass, CutInHalf},
        ChangeCase{"CutShortDuringTheOnlyPass", When::OnlyPass, CutInHalf},
        ChangeCase{"AppendedBetweenThePasses", When::SecondPass, Append},
        ChangeCase{"AppendedDuringTheOnlyPass", When::OnlyPass, Append},
        // The pass that writes takes its blocks where the records that
        // threads read say they are.
        ChangeCase{"RewrittenInPlaceDuringTheOnlyPassWhileReadAhead", When::OnlyPass, RewriteInPlace, 3},
        ChangeCase{"RewrittenInPlaceBetweenThePassesWhileReadAhead", When::SecondPass, RewriteInPlace, 3},
        ChangeCase{"CutShortDuringTheOnlyPassWhileReadAhead", When::OnlyPass, CutInHalf, 3},
        ChangeCase{"CutShortBetweenThePassesWhileReadAhead", When::SecondPass, CutInHalf, 3},
        ChangeCase{"AppendedDuringTheOnlyPassWhileReadAhead", When::OnlyPass, Append, 3},
        ChangeCase{"AppendedBetweenThePassesWhileReadAhead", When::SecondPass, Append, 3}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.Name); });

// Past the bytes the run's thread has buffered, only the records say where
// the blocks are: cut short there after a thread read them, the file fails
// the run as any cut does. One thread reads the slices in turn; before the
// slice after next it waits for the run's thread to stand in the slice that
// holds the buffer's end, and cuts the file behind that end.
TEST_F(InputChangeTest, CutShortBehindTheRunsBufferAfterAThreadReadIt) {
    constexpr size_t kRunBufferBytes = size_t{1} << 20;  // what the run's thread reads at a time
    constexpr uint64_t kSliceBytes = 4096;
    const std::string world = World("i_gold", 10000);
    WriteBytes(input, world);
    WriteBytes(output, previous);
    SetItems(engine.Filters, {{"Gold", "i_gold"}});
    run.SetParseAhead(1, kSliceBytes);
    const size_t firstBlock = world.find('[');
    const uint64_t bufferEndSlice = (kRunBufferBytes - 1 - firstBlock) / kSliceBytes;
    const size_t bufferEndSliceStart = firstBlock + bufferEndSlice * kSliceBytes;
    // The objects before the first block that starts in that slice.
    const auto objectsBefore = std::count(world.data(), world.data() + bufferEndSliceStart, '[');
    std::atomic<bool> standing{false};
    std::atomic<bool> cut{false};
    auto waitFor = [](const std::atomic<bool>& flag) {
        const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!flag.load() && std::chrono::steady_clock::now() < giveUpAt) std::this_thread::yield();
    };
    run.SetParseAheadSliceHook([&](uint64_t slice) {
        if (slice != bufferEndSlice + 2) return;
        waitFor(standing);
        std::filesystem::resize_file(PathOf(input), kRunBufferBytes + 100);
        cut.store(true);
    });
    host.OnPump = [&] {
        if (run.ProcessedCount != objectsBefore) return;
        standing.store(true);
        waitFor(cut);
    };
    const RunOutcome outcome = run.RunFilter({.UseItems = true, .ItemsEqual = true}, input, output);
    EXPECT_TRUE(standing.load());
    EXPECT_TRUE(cut.load());
    ExpectFailedAsChanged(outcome);
}

class InputRenameTest : public InputChangeTest {};

// Once the pass that writes holds the file, a new file under its name is not
// what it reads, nor what the threads reading ahead of it read: the run
// completes on the file it opened.
TEST_P(InputRenameTest, ReplacedByRenameStillGivesTheOpenedFilesOutput) {
    const RunOutcome outcome = RunChanging(GetParam(), GetParam().ReadAheadWorkers);
    if (::testing::Test::IsSkipped()) return;
    EXPECT_EQ(outcome, RunOutcome::Completed);
    EXPECT_EQ(ReadBytes(output), CrLfLines({"// saved", "", "[EOF]"}));
    EXPECT_FALSE(AnyFileOpen(engine.Files));
}

INSTANTIATE_TEST_SUITE_P(
    Renames, InputRenameTest,
    ::testing::Values(ChangeCase{"ReplacedByRenameBetweenThePasses", When::SecondPass, RenameOver},
                      ChangeCase{"ReplacedByRenameBetweenThePassesWhileReadAhead", When::SecondPass, RenameOver, 3},
                      ChangeCase{"ReplacedByRenameDuringTheOnlyPassWhileReadAhead", When::OnlyPass, RenameOver, 3}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace scrubwell
