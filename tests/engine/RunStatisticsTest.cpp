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

}  // namespace
}  // namespace scrubwell
