// The statistics lines of a completed run against a scripted clock: whole
// elapsed seconds from a start rounded half to even, and a true rate even
// when the run took less than a whole second.

#include <gtest/gtest.h>
#include <ostream>

#include <string>
#include <vector>

#include "EngineFixtures.h"

namespace scrubwell {
namespace {

using scrubwell::testing::CrLfLines;
using scrubwell::testing::kItemsEqual;
using scrubwell::testing::RunFixture;
using scrubwell::testing::SetItems;

struct ClockCase {
    const char* Name;
    double Start;
    double End;
    int Elapsed;
    int Rate;  // for six objects
};

// Names the case in test listings.
void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.Name; }

class RunStatisticsTest : public RunFixture, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(RunStatisticsTest, ReportsElapsedSecondsAndRate) {
    const ClockCase& c = GetParam();
    int readings = 0;
    host.Clock = [&] { return readings++ == 0 ? c.Start : c.End; };
    SetItems(engine.Filters, {{"Torch", "i_torch"}});
    std::string input;
    for (int i = 0; i < 6; ++i) input += i % 3 ? "[WORLDITEM i_torch]\r\n\r\n" : "[WORLDITEM i_lamp]\r\nK=1\r\n\r\n";
    input += "[EOF]\r\n";

    ASSERT_EQ(RunOn(input, kItemsEqual), RunOutcome::Completed);
    EXPECT_EQ(host.Status,
              (std::vector<std::string>{"Processing file...", "Removed 4 items.",
                                        "Averaged " + std::to_string(c.Rate) + " objects a second.",
                                        "Completed in " + std::to_string(c.Elapsed) + " seconds.",
                                        "Processed 6 items."}));
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, RunStatisticsTest,
    ::testing::Values(ClockCase{"WholeSeconds", 100.0, 103.0, 3, 2},
                      ClockCase{"RateTruncated", 100.0, 107.0, 7, 0},
                      ClockCase{"StartHalfRoundsDownToEven", 100.5, 102.25, 2, 3},
                      ClockCase{"StartHalfRoundsUpToEven", 101.5, 103.25, 1, 6},
                      ClockCase{"UnderASecondUsesTheExactTime", 100.25, 100.75, 0, 12},
                      ClockCase{"SameRoundedSecondUsesTheExactTime", 100.75, 101.25, 0, 12},
                      ClockCase{"EndBeforeTheRoundedStart", 100.75, 100.875, 0, 48},
                      ClockCase{"ExactRateTruncated", 0.0, 0.75, 0, 8}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.Name); });

class LargeCountTest : public RunFixture {};

// A server's world can hold more objects than 32 bits count. Two short of
// 2^31 are taken as counted already at the first event pump; the three
// objects of the file then take the count past it.
TEST_F(LargeCountTest, CountsPastThirtyTwoBitsArePrintedAsTheyAre) {
    constexpr int64_t kCountedAlready = 2147483646;
    host.OnPump = [this, first = true]() mutable {
        if (first) run.ProcessedCount = kCountedAlready;
        first = false;
    };
    int readings = 0;
    host.Clock = [&] { return readings++ == 0 ? 100.0 : 101.0; };
    SetItems(engine.Filters, {{"Torch", "i_torch"}});

    ASSERT_EQ(RunOn(CrLfLines({"[WORLDITEM i_torch]", "", "[WORLDITEM i_lamp]", "", "[WORLDITEM i_torch]", "",
                               "[EOF]"}),
                    kItemsEqual),
              RunOutcome::Completed);
    EXPECT_EQ(host.Status, (std::vector<std::string>{"Processing file...", "Removed 2 items.",
                                                     "Averaged 2147483649 objects a second.",
                                                     "Completed in 1 seconds.", "Processed 2147483649 items."}));
    EXPECT_EQ(run.EndedProcessedCount(), int64_t{2147483649});
}

}  // namespace
}  // namespace scrubwell
