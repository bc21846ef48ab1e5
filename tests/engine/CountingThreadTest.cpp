// The report counted on the counting thread against the same report counted
// inline: over several batches, with codes longer than an entry holds, with
// settings blocks, rectangles and facets, and with no object at all; each
// twice on one tally, as a second run finds it. Then the thread's bounds:
// the run waits for it rather than piling up batches, and a failure of its
// own comes back to the run as an exception, once, and the next run counts.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "FilterTables.h"
#include "ReportTally.h"

namespace scrubwell {
namespace {

constexpr size_t kBatch = TallyBatch::kEntries;

RectangleTable Rectangles() {
    RectangleTable rectangles{};
    rectangles[0] = {"West", -2048, -2048, 0, 2047};
    rectangles[1] = {"Middle", -100, -100, 100, 100};
    rectangles[2] = {"Inverted", 50, 50, -50, -50};  // bounds never swapped: holds nothing
    return rectangles;
}

struct TallyCase {
    const char* Name;
    ReportDetail Detail;
    size_t Objects;
    std::vector<std::string> Codes;
    size_t SettingsEvery;  // 0: none
};

void PrintTo(const TallyCase& c, std::ostream* out) { *out << c.Name; }

const std::string kFull(TallyEntry::kCodeBytes, 'f');
const std::string kOneMore(TallyEntry::kCodeBytes + 1, 'm');
const std::string kVeryLong(300, 'v');

// Every length an entry holds: the entry copies a short code in pieces
// chosen by its length.
std::vector<std::string> EveryShortLength() {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<std::string> codes;
    for (size_t size = 0; size <= TallyEntry::kCodeBytes; ++size) codes.push_back(letters.substr(size % 7, size));
    return codes;
}

const TallyCase kCases[] = {
    {"NoObjects", ReportDetail::Full, 0, {"i_torch"}, 0},
    {"ManyObjectsOverSeveralBatches", ReportDetail::Full, 3 * kBatch + 17, {"i_torch", "i_gold", "c_man", "i_bones"}, 0},
    {"CodesLongerThanAnEntry", ReportDetail::Full, kBatch + 5, {"i_torch", kFull, kOneMore, kVeryLong, ""}, 0},
    {"SettingsBlocksAmongObjects", ReportDetail::WithoutMaps, 2 * kBatch + 1, {"i_torch", "i_gold"}, 7},
    {"CodesOnly", ReportDetail::Codes, 2 * kBatch, {"i_torch", kVeryLong}, 3},
    {"CodesOfEveryShortLength", ReportDetail::Codes, kBatch + 9, EveryShortLength(), 0},
};

struct Counted {
    RunReport Report;
    bool OnThread = false;
};

// The objects of one run from 'seed', their codes copied into a buffer the
// caller overwrites after each, as the run's buffers are.
Counted CountRun(ReportTally& tally, const TallyCase& c, uint32_t seed) {
    static const int32_t kFacets[] = {0, 1, 2, 9, -3};
    Counted counted;
    tally.Begin(&counted.Report, Rectangles(), c.Detail);
    counted.OnThread = tally.CountsOnThread();
    std::string buffer;
    uint32_t state = seed;
    for (size_t i = 0; i < c.Objects; ++i) {
        state = state * 1664525u + 1013904223u;
        if (c.SettingsEvery != 0 && i % c.SettingsEvery == 0) tally.CountSettingsBlock();
        buffer = c.Codes[(state >> 8) % c.Codes.size()];
        const auto x = static_cast<int32_t>(state >> 20) - 2048, y = static_cast<int32_t>((state >> 9) & 4095) - 2048;
        // A header without a code gives a view of nothing, with no bytes
        // behind it.
        const std::string_view code = buffer.empty() ? std::string_view() : std::string_view(buffer);
        tally.Count(code, x, y, kFacets[(state >> 4) % 5], (state & 3) == 0, (state & 7) == 0);
        buffer.assign(buffer.size(), '#');
    }
    tally.Finish();
    return counted;
}

class CountingThreadTest : public ::testing::TestWithParam<TallyCase> {};

TEST_P(CountingThreadTest, CountsAsInlineInEveryRun) {
    const TallyCase& c = GetParam();
    ReportTally inline_, threaded;
    threaded.SetCountingThread(true);
    for (uint32_t seed : {1u, 77u}) {
        const Counted expected = CountRun(inline_, c, seed);
        const Counted got = CountRun(threaded, c, seed);
        EXPECT_FALSE(expected.OnThread);
        EXPECT_TRUE(got.OnThread) << "run " << seed;
        EXPECT_EQ(expected.Report.Total.Removed + expected.Report.Total.Kept, static_cast<int64_t>(c.Objects));
        EXPECT_EQ(got.Report, expected.Report) << "run " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CountingThreadTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Held back at its first batch, the counting thread must hold up the run
// within the batches in flight: each batch it meets was handed over with at
// most that many more.
TEST(CountingThreadBoundsTest, TheRunWaitsForTheCountingThread) {
    constexpr size_t kBatches = CountingThread::kBatchesInFlight + 4;
    std::atomic<size_t> countedByRun{0};
    std::atomic<size_t> mostAhead{0};
    ReportTally tally;
    tally.SetCountingThread(true);
    tally.SetBatchHook([&](uint64_t batch) {
        if (batch == 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const size_t ahead = countedByRun.load() / kBatch - batch;
        if (ahead > mostAhead.load()) mostAhead = ahead;
    });
    RunReport report;
    tally.Begin(&report, Rectangles(), ReportDetail::Full);
    for (size_t i = 0; i < kBatches * kBatch; ++i) {
        tally.Count("i_torch", 1, 2, 0, false, false);
        ++countedByRun;
    }
    tally.Finish();
    EXPECT_EQ(report.Total.Kept, static_cast<int64_t>(kBatches * kBatch));
    EXPECT_LT(mostAhead.load(), CountingThread::kBatchesInFlight);
}

// An allocation that fails on the counting thread is thrown on the run's
// thread, once; the report holds what was counted before, and the next run
// counts again.
TEST(CountingThreadBoundsTest, AFailureOfTheThreadIsThrownOnTheRunsThreadOnce) {
    ReportTally tally, inline_;
    tally.SetCountingThread(true);
    tally.SetBatchHook([](uint64_t batch) {
        if (batch == 1) throw std::bad_alloc();
    });
    RunReport report;
    tally.Begin(&report, Rectangles(), ReportDetail::Full);
    int thrown = 0;
    try {
        for (size_t i = 0; i < 3 * kBatch; ++i) tally.Count("i_torch", 1, 2, 0, true, false);
    } catch (const std::bad_alloc&) {
        ++thrown;
    }
    try {
        tally.Finish();
    } catch (const std::bad_alloc&) {
        ++thrown;
    }
    EXPECT_EQ(thrown, 1);
    EXPECT_EQ(report.Total.Removed, static_cast<int64_t>(kBatch)) << "the first batch alone";
    tally.Finish();  // after the run's end, nothing more

    tally.SetBatchHook(nullptr);
    const TallyCase& again = kCases[1];
    EXPECT_EQ(CountRun(tally, again, 5).Report, CountRun(inline_, again, 5).Report);
}

}  // namespace
}  // namespace scrubwell
