// The report a run fills as it judges: every row against a small world whose
// objects sit in known places, in both contents modes, by the plain scan and
// by the general reader alike; and the dry run, which judges the same way
// and writes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixtures.h"
#include "RunReport.h"

namespace scrubwell {
namespace {

using scrubwell::testing::CrLfLines;
using scrubwell::testing::RunFixture;
using scrubwell::testing::SetItems;
using scrubwell::testing::SetRectangles;
using scrubwell::testing::WriteBytes;

// A chest on facet 1 in Town holding gold; a torch without a position line
// after that gold (so it stands where the gold says by its own lines, where
// the chest stands when contents follow); a torch nowhere listed; a man in
// Town and Corner carrying gold; gold far away; a torch below zero. Two
// settings blocks, one with a position line in Town just before the torch
// that has none: neither is an object of the world, neither moves the torch.
const std::string kWorld = CrLfLines({
    "TITLE=report",
    "",
    "[SECTOR 1,1,0,0]", "RAINCHANCE=30", "",
    "[WORLDITEM i_chest_wood]", "SERIAL=040001000", "P=1100,1100,0,1", "",           // A
    "[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=040001000", "P=50,50", "",       // B
    "[SECTOR 2,2,0,1]", "P=1100,1100,0,1", "SERIAL=040001000", "",
    "[WORLDITEM i_torch]", "SERIAL=040001020", "",                                   // H
    "[WORLDITEM i_torch]", "SERIAL=040001011", "P=400,400", "",                      // C
    "[WORLDCHAR c_man]", "SERIAL=0100", "P=1150,1150", "",                           // D
    "[WORLDITEM i_gold]", "SERIAL=040001012", "CONT=0100", "",                       // E
    "[WORLDITEM i_gold]", "SERIAL=040001013", "P=3000,3000", "",                     // F
    "[WORLDITEM i_torch]", "SERIAL=040001014", "P=-1,-9", "",                        // G
    "[EOF]",
});

using CodeRows = std::map<std::string, ReportCounts>;

struct ReportCase {
    const char* Name;
    bool ContentsFollow;
    CodeRows Codes;
    std::vector<RectangleCount> Rectangles;
    std::map<int32_t, ReportCounts> Facets;
    ReportCounts Total;
    // Removed in the cell of the first torch (H), on its facet.
    int32_t TorchFacet;
    MapCell TorchCell;
};

void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.Name; }

const ReportCase kCases[] = {
    {"ContentsFollow",
     true,
     {{"c_man", {1, 0, 0}}, {"i_chest_wood", {1, 0, 0}}, {"i_gold", {2, 1, 2}}, {"i_torch", {1, 2, 0}}},
     {{"Town", 5}, {"Low", 0}, {"Corner", 2}},
     {{0, {2, 3, 1}}, {1, {3, 0, 1}}},
     {5, 3, 2},
     1,
     {0, 3}},
    {"OwnLines",
     false,
     {{"c_man", {1, 0, 0}}, {"i_chest_wood", {1, 0, 0}}, {"i_gold", {2, 1, 0}}, {"i_torch", {1, 2, 0}}},
     {{"Town", 3}, {"Low", 2}, {"Corner", 2}},
     {{0, {4, 3, 0}}, {1, {1, 0, 0}}},
     {5, 3, 0},
     0,
     {0, 2}},
};

class RunReportTest : public RunFixture, public ::testing::WithParamInterface<ReportCase> {
protected:
    void SetUp() override {
        SetRectangles(engine.Filters, {{"Town", 1000, 1000, 1200, 1200},
                                       {"Low", 0, 0, 200, 200},
                                       {"Corner", 1150, 1150, 1300, 1300}});
        WriteBytes(inputPath, kWorld);
        options = {.UseRectangles = true, .RectanglesIn = true, .ContentsFollow = GetParam().ContentsFollow};
        run.SetReport(&report);
    }

    RunReport RunWith(bool plainBlocks, unsigned aheadWorkers) {
        run.SetPlainBlocks(plainBlocks);
        run.SetParseAhead(aheadWorkers, 64);
        EXPECT_EQ(run.RunFilter(options, inputPath, outputPath), RunOutcome::Completed);
        return report;
    }

    RunOptions options;
    RunReport report;
};

TEST_P(RunReportTest, EveryRowCountsAsTheRunJudged) {
    const ReportCase& c = GetParam();
    RunWith(true, 0);
    EXPECT_EQ(CodeRows(report.Codes.begin(), report.Codes.end()), c.Codes);
    EXPECT_EQ(report.Rectangles, c.Rectangles);
    EXPECT_EQ(report.Facets, c.Facets);
    EXPECT_EQ(report.Total, c.Total);
    // The totals are the status lines' counts.
    EXPECT_EQ(host.Status[host.Status.size() - (c.ContentsFollow ? 5 : 4)],
              "Removed " + std::to_string(c.Total.Removed) + " items.");
    EXPECT_EQ(report.SettingsBlocks, 2);
    EXPECT_EQ(report.Total.Removed + report.Total.Kept + report.SettingsBlocks, run.EndedProcessedCount());

    ASSERT_EQ(report.Maps.count(c.TorchFacet), 1u);
    const FacetMap& map = report.Maps.at(c.TorchFacet);
    const int32_t torchAt = c.ContentsFollow ? 1100 : 50;
    const MapCell* torchCell = map.Cells.Find(MapCellKeyOf(torchAt, torchAt));
    ASSERT_NE(torchCell, nullptr);
    EXPECT_EQ(*torchCell, c.TorchCell);
    // Below zero the cell is rounded down: -1 and -9 lie in cells -1 and -2.
    EXPECT_EQ(MapCellKeyOf(-1, -9), (uint64_t{0xFFFFFFFFu} << 32) | 0xFFFFFFFEu);
    ASSERT_NE(report.Maps.at(0).Cells.Find(MapCellKeyOf(-1, -9)), nullptr);
    EXPECT_EQ(*report.Maps.at(0).Cells.Find(MapCellKeyOf(-8, -16)), (MapCell{1, 0}));
    uint64_t mapped = 0;
    for (const auto& [facet, facetMap] : report.Maps) {
        for (const auto& [key, cell] : facetMap.Cells) mapped += cell.Kept + cell.Removed;
    }
    EXPECT_EQ(mapped, 8u);
}

TEST_P(RunReportTest, EveryReaderOfTheRunCountsAlike) {
    run.SetReportCountingThread(false);
    const RunReport plain = RunWith(true, 0);
    const std::string output = Output();
    run.SetReportCountingThread(true);
    EXPECT_EQ(RunWith(true, 0), plain) << "counted on a thread of its own";
    EXPECT_EQ(RunWith(false, 0), plain) << "the general reader";
    EXPECT_EQ(RunWith(true, 2), plain) << "reading ahead of the first pass";
    if (GetParam().ContentsFollow) {
        EXPECT_GT(run.BlocksReadAhead(), 0);
    }
    // Less detail leaves parts out and counts the rest alike.
    run.SetReport(&report, ReportDetail::WithoutMaps);
    RunReport withoutMaps = plain;
    withoutMaps.Maps.clear();
    EXPECT_EQ(RunWith(true, 2), withoutMaps);
    run.SetReport(&report, ReportDetail::Codes);
    RunReport codes;
    codes.Codes = plain.Codes;
    codes.Total = plain.Total;
    codes.SettingsBlocks = plain.SettingsBlocks;
    EXPECT_EQ(RunWith(true, 2), codes);
    // Counting costs nothing of the output.
    run.SetReport(nullptr);
    RunWith(true, 0);
    EXPECT_EQ(Output(), output);
}

// A halted run's report holds what was counted until the halt, wherever it
// was counted.
TEST_P(RunReportTest, AHaltedRunCountsAlikeOnAThreadOfItsOwn) {
    for (int64_t processed : {1, 3, 6}) {
        std::vector<RunReport> reports;
        for (bool onThread : {false, true}) {
            run.SetReportCountingThread(onThread);
            host.OnPump = [this, processed] {
                if (run.ProcessedCount == processed) run.HaltRequested = true;
            };
            EXPECT_EQ(run.RunFilter(options, inputPath, outputPath), RunOutcome::Halted);
            reports.push_back(report);
        }
        EXPECT_GT(reports[0].Total.Kept + reports[0].Total.Removed + reports[0].SettingsBlocks, 0);
        EXPECT_EQ(reports[1], reports[0]) << "halted after " << processed;
    }
}

TEST_P(RunReportTest, DryRunJudgesAsTheRunAndWritesNothing) {
    RunReport dry;
    run.SetReport(&dry);
    EXPECT_EQ(run.DryRun(options, inputPath), RunOutcome::Completed);
    EXPECT_FALSE(std::filesystem::exists(outputPath));
    const std::vector<std::string> dryStatus = host.Status;
    ExpectIdleState();

    host.Status.clear();
    run.SetReport(&report);
    EXPECT_EQ(run.RunFilter(options, inputPath, outputPath), RunOutcome::Completed);
    EXPECT_EQ(dry, report);
    EXPECT_EQ(dryStatus, host.Status);
}

INSTANTIATE_TEST_SUITE_P(BothModes, RunReportTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A block shorter than a wide read of its header, read ahead, whose bytes
// end where the run's own buffer ends: counted by its code, from its own
// bytes alone (under AddressSanitizer a read past them fails the test), in
// both modes and for a list loaded during the run, which judges it anew.
TEST(RunReportShortBlockTest, ABlockAtTheEndOfTheBufferIsCountedByItsOwnBytes) {
    std::vector<std::string> lines{"TITLE=short", "", "[WORLDITEM i_gold]", "SERIAL=01", "P=5,5", "",
                                   "[WORLDITEM i_a]", ""};
    // The scan reads a block only with a few chunks of the file after it.
    for (int more = 0; more < 20; ++more) lines.insert(lines.end(), {"[WORLDITEM i_gold]", "SERIAL=02", "P=6,6", ""});
    const std::string world = CrLfLines(lines);
    const size_t shortEnd = world.find("[WORLDITEM i_a]") + std::string_view("[WORLDITEM i_a]\r\n\r\n").size();
    for (const bool follow : {false, true}) {
        for (const bool loadDuringRun : {false, true}) {
            scrubwell::testing::TempDir dir;
            EngineContext engine;
            scrubwell::testing::RecordingHost host;
            FilterRun run(engine, host);
            SetItems(engine.Filters, {{"gold", "i_gold"}});
            engine.Files.SetReaderBufferBytes(shortEnd);
            run.SetParseAhead(2, 64);
            host.OnPump = [&] {
                if (loadDuringRun && host.Pumps == 1) SetItems(engine.Filters, {{"a", "i_a"}});
            };
            RunReport report;
            run.SetReport(&report);
            WriteBytes(dir.File("in.scp"), world);
            const RunOptions options{.UseItems = true, .ItemsEqual = true, .ContentsFollow = follow};
            ASSERT_EQ(run.RunFilter(options, dir.File("in.scp"), dir.File("out.scp")), RunOutcome::Completed);
            ASSERT_GT(run.BlocksReadAhead(), 0);
            const ReportCounts expected = loadDuringRun ? ReportCounts{1, 0, 0} : ReportCounts{0, 1, 0};
            EXPECT_EQ(report.Codes.at("i_a"), expected) << "follow " << follow << ", load " << loadDuringRun;
        }
    }
}

TEST(RunReportDryRunTest, TheRunCommandNeedsNoOutputForADryRun) {
    scrubwell::testing::TempDir dir;
    EngineContext engine;
    scrubwell::testing::RecordingHost host;
    FilterRun run(engine, host);
    SetItems(engine.Filters, {{"torch", "i_torch"}});
    WriteBytes(dir.File("in.scp"), kWorld);
    RunRequest request;
    request.InputFileName = dir.File("in.scp");
    request.ItemsChecked = request.ItemsEqual = request.DryRun = true;
    request.RemovedFileName = dir.File("removed.scp");
    EXPECT_EQ(ExecuteRunCommand(request, run, engine.Filters, host), RunOutcome::Completed);
    EXPECT_TRUE(host.Refusals.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.File("removed.scp")));
    EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir.Path()), {}).size(), 1u);
    EXPECT_NE(std::find(host.Status.begin(), host.Status.end(), "Removed 3 items."), host.Status.end());
}

}  // namespace
}  // namespace scrubwell
