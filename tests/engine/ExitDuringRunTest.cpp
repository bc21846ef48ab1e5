// Exit during a run: the window abandons the run and closes every file from
// inside an event pump, then the run returns. Whatever pump that is, in either
// pass and with or without threads reading ahead, the run must not touch what
// was closed (the sanitizer build shows a use after free) and must not pump
// again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixtures.h"

namespace scrubwell::testing {
namespace {

// Backpacks holding gold, plain blocks among a few the general reader takes
// (a blank after the header), so every loop of both passes meets a pump.
std::string NestedWorld() {
    std::vector<std::string> lines{"[HEADER]", "VERSION=1", ""};
    for (int holder = 0; holder < 12; ++holder) {
        const std::string serial = std::to_string(0x4000 + holder);
        lines.insert(lines.end(), {holder % 5 == 4 ? "[WORLDITEM i_backpack] " : "[WORLDITEM i_backpack]",
                                   "SERIAL=0" + serial, "P=" + std::to_string(100 + holder) + ",200,0,1", ""});
        for (int held = 0; held < 3; ++held) {
            lines.insert(lines.end(), {"[WORLDITEM i_gold]", "SERIAL=0" + std::to_string(0x8000 + holder * 4 + held),
                                       "CONT=0" + serial, "P=1,2", ""});
        }
    }
    lines.emplace_back("[EOF]");
    return CrLfLines(lines);
}

struct ExitCase {
    const char* Label;
    bool ContentsFollow;
    unsigned AheadWorkers;
};

class ExitDuringRunTest : public RunFixture, public ::testing::WithParamInterface<ExitCase> {
protected:
    RunOptions Options() const {
        RunOptions options = kItemsEqual;
        options.ContentsFollow = GetParam().ContentsFollow;
        return options;
    }
    void SetUp() override {
        SetItems(engine.Filters, {{"Pack", "i_backpack"}});
        run.SetParseAhead(GetParam().AheadWorkers, 300);
    }
};

TEST_P(ExitDuringRunTest, ExitAtAnyPumpEndsTheRunWithoutTouchingClosedFiles) {
    ASSERT_EQ(RunOn(NestedWorld(), Options()), RunOutcome::Completed);
    const int pumpsOfAWholeRun = host.Pumps;
    ASSERT_GT(pumpsOfAWholeRun, 40);
    if (GetParam().AheadWorkers != 0) {
        ASSERT_GT(run.BlocksReadAhead(), 0);
    }

    for (int exitAt = 1; exitAt <= pumpsOfAWholeRun; ++exitAt) {
        host.Pumps = 0;
        int pumpsAfterExit = 0;
        host.OnPump = [&] {
            if (host.Pumps > exitAt) ++pumpsAfterExit;
            if (host.Pumps != exitAt) return;
            run.Abandon();
            engine.Files.CloseAll();
        };
        EXPECT_EQ(run.RunFilter(Options(), inputPath, outputPath), RunOutcome::Abandoned) << "exit at pump " << exitAt;
        EXPECT_EQ(pumpsAfterExit, 0) << "exit at pump " << exitAt;
        EXPECT_FALSE(AnyFileOpen(engine.Files));
        EXPECT_FALSE(run.Running());
    }
}

INSTANTIATE_TEST_SUITE_P(BothPasses, ExitDuringRunTest,
                         ::testing::Values(ExitCase{"OwnLines", false, 0}, ExitCase{"OwnLinesReadingAhead", false, 2},
                                           ExitCase{"Follow", true, 0}, ExitCase{"FollowReadingAhead", true, 2}),
                         [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace scrubwell::testing
