// The test's runner starts a child again when it never ran (Wine, on a busy
// machine, now and then ends one before its program starts), a bounded
// number of times, and never a child that ran, however it ended.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BatchProcess.h"

namespace scrubwell::testing {
namespace {

ProcessResult Ended(int exitCode, std::string stderrText = "") {
    ProcessResult result;
    result.ExitCode = exitCode;
    result.Stderr = std::move(stderrText);
    return result;
}

ProcessResult NeverRan() {
    ProcessResult result = Ended(-1);
    result.NeverRan = true;
    return result;
}

TEST(NeverRanTest, OnlyAnEndWithoutStatusOutputOrSignalCounts) {
    EXPECT_TRUE(LooksNeverRan(Ended(-1)));
    EXPECT_FALSE(LooksNeverRan(Ended(1))) << "a failure that printed nothing";
    EXPECT_FALSE(LooksNeverRan(Ended(0)));
    EXPECT_FALSE(LooksNeverRan(Ended(-1, "Oops description: ...\n"))) << "it printed";
    ProcessResult printed = Ended(-1);
    printed.Stdout = "Scanning filter options...\n";
    EXPECT_FALSE(LooksNeverRan(printed));
    ProcessResult killed = Ended(-1);
    killed.TermSignal = 9;
    EXPECT_FALSE(LooksNeverRan(killed));
    ProcessResult hung = Ended(-1);
    hung.TimedOut = true;
    EXPECT_FALSE(LooksNeverRan(hung));
}

struct RetryCase {
    const char* Name;
    std::vector<ProcessResult> Ends;  // of the runs in turn
    size_t Runs;                      // how many are run
    bool EndsNeverRan;
    int ExitCode;
};

void PrintTo(const RetryCase& c, std::ostream* out) { *out << c.Name; }

class RetryTest : public ::testing::TestWithParam<RetryCase> {};

TEST_P(RetryTest, StartsAgainOnlyWhileTheChildNeverRan) {
    const RetryCase& c = GetParam();
    size_t runs = 0;
    ProcessResult result = RunUntilItRan([&] { return c.Ends.at(runs++); });
    EXPECT_EQ(runs, c.Runs);
    EXPECT_EQ(result.NeverRan, c.EndsNeverRan);
    EXPECT_EQ(result.ExitCode, c.ExitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RetryTest,
    ::testing::Values(RetryCase{"RanAtOnce", {Ended(0)}, 1, false, 0},
                      RetryCase{"RanAtTheThirdStart", {NeverRan(), NeverRan(), Ended(2, "usage\n")}, 3, false, 2},
                      RetryCase{"NeverRanAtAll", {NeverRan(), NeverRan(), NeverRan(), Ended(0)}, 3, true, -1},
                      // A real failure is reported as it came, not run again.
                      RetryCase{"FailedWithoutAWord", {Ended(1), Ended(0)}, 1, false, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace scrubwell::testing
