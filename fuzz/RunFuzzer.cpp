// The whole filter run over arbitrary input bytes. The first two bytes pick
// the run's choices; the rest is the world file. An input of even length also
// writes the removed objects to a file of their own. Beyond the sanitizers,
// every run must end in the state the run promises: no file left open,
// nothing counted, not running. Each input runs twice, with plain blocks
// taken by their own scan (and, unless the input says not to, each pass read
// ahead on two threads) and with everything through the general reader: the
// outputs, the status lines and the position left behind must agree. The
// first keeps a report, whose totals must be the run's counts; a dry run of
// the same input must judge as that run did, with the same report (counted
// there on the run's own thread) and status lines, and write nothing.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "EngineContext.h"
#include "FilterRun.h"
#include "FuzzInputFile.h"
#include "ReportCsv.h"
#include "RunHost.h"
#include "RunReport.h"

namespace {

using namespace scrubwell;

// Keeps the status lines; can ask for a halt at its second event pump.
class QuietHost : public RunHost {
public:
    void AppendStatus(std::string_view line) override {
        Statuses.append(line);
        Statuses += '\n';
    }
    void PumpEvents() override {
        if (++pumps_ == 2 && haltAtSecondPump_ && run_ != nullptr) run_->HaltRequested = true;
    }
    // A halt must fall at the same object with and without reading ahead,
    // whatever the threads' speed.
    void PumpEventsWhileWaiting() override {}
    void SetEditorEnabled(bool) override {}
    void SetHaltEnabled(bool) override {}
    void SetIdleFlag(bool) override {}
    double ClockSeconds() override { return clock_ += 0.375; }

    void HaltAtSecondPump(FilterRun* run) {
        run_ = run;
        haltAtSecondPump_ = true;
    }

    std::string Statuses;

private:
    FilterRun* run_ = nullptr;
    bool haltAtSecondPump_ = false;
    int pumps_ = 0;
    double clock_ = 1000.0;
};

void FillFilters(FilterTables& filters) {
    ItemTable& items = filters.MutableItemList();
    items[0] = {"Torch", "i_torch"};
    items[1] = {"Gold", "i_gold"};
    items[2] = {"No code", ""};  // matches headers without a code, such as [VarNames]
    items[3] = {"Man", "c_man"};
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    filters.MutableRectangleList()[0] = {"Town", 0, 0, 100, 100};
    filters.MutableRectangleList()[1] = {"Inverted", 50, 50, 10, 10};
    filters.MutableRectangleList()[2] = {"Far edge", kMin, kMin, kMin + 1, kMax};
    filters.FacetNumber = 1;
    PropertyTable& properties = filters.MutablePropertyList();
    properties[0] = {"Corpses", "type=T_CORPSE"};
    properties[1] = {"Some dye", "COLOR=0*2?"};
    properties[2] = {"No colour", "COLOR="};
    properties[3] = {"Blank in key", "A B=x"};  // no usable key: matches nothing
    properties[4] = {"Serials", "SERIAL=04*1"};
}

// Of the first byte, bits 0-2: the senses; bits 3-5 switch a filter off (so
// 0 runs all three); bit 6: halt during the run; bit 7: contents follow their
// holder. Of the second, bit 0 switches the property filter on, bit 1 is its
// sense; bit 2 leaves the plain scan without threads reading ahead (see
// ReadsAhead).
RunOptions OptionsFrom(uint8_t choice, uint8_t more) {
    RunOptions options;
    options.ItemsEqual = (choice & 0x01) != 0;
    options.RectanglesIn = (choice & 0x02) != 0;
    options.FacetEqual = (choice & 0x04) != 0;
    options.UseItems = (choice & 0x08) == 0;
    options.UseRectangles = (choice & 0x10) == 0;
    options.UseFacet = (choice & 0x20) == 0;
    options.UseProperties = (more & 0x01) != 0;
    options.PropertiesEqual = (more & 0x02) != 0;
    if (!options.UseItems && !options.UseRectangles && !options.UseFacet && !options.UseProperties) {
        options.UseItems = true;
    }
    options.ContentsFollow = (choice & 0x80) != 0;
    return options;
}

// With threads reading ahead, the pass that writes takes nearly every plain
// block from their records: the plain scan's own loop, which standard input
// and machines of few processors run, is compared only without them.
bool ReadsAhead(uint8_t more) { return (more & 0x04) == 0; }

std::string ContentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct RunSeen {
    RunOutcome Outcome;
    std::string Statuses;
    std::string Output;
    std::string Removed;
    int32_t X, Y, Facet;
    int64_t Written, Processed;
    bool operator==(const RunSeen&) const = default;
};

// The report's totals are the run's own counts, as the status lines give
// them, and every row sums to them.
void CheckReport(const RunReport& report, const RunSeen& seen, bool contentsFollow, ReportDetail detail) {
    if (seen.Outcome != RunOutcome::Completed) return;
    if (report.Total.Kept + report.SettingsBlocks != seen.Written ||
        report.Total.Removed + report.Total.Kept + report.SettingsBlocks != seen.Processed) {
        __builtin_trap();
    }
    std::string counts = "Removed " + std::to_string(report.Total.Removed) + " items.\n";
    if (contentsFollow) counts += std::to_string(report.Total.WithHolder) + " of them went with their holder.\n";
    if (seen.Statuses.find(counts) == std::string::npos) __builtin_trap();
    auto add = [](ReportCounts& sum, const ReportCounts& row) {
        sum.Removed += row.Removed;
        sum.Kept += row.Kept;
        sum.WithHolder += row.WithHolder;
    };
    ReportCounts codes, facets;
    uint64_t mapped = 0;
    for (const auto& [code, row] : report.Codes) add(codes, row);
    for (const auto& [facet, row] : report.Facets) add(facets, row);
    for (const auto& [facet, map] : report.Maps) {
        for (const auto& [key, cell] : map.Cells) mapped += cell.Kept + cell.Removed;
    }
    if (!(codes == report.Total)) __builtin_trap();
    if (detail != ReportDetail::Codes && !(facets == report.Total)) __builtin_trap();
    if (mapped != (detail == ReportDetail::Full ? uint64_t(seen.Processed - report.SettingsBlocks) : 0)) __builtin_trap();
    for (const RectangleCount& rectangle : report.Rectangles) {
        if (rectangle.Removed > report.Total.Removed) __builtin_trap();
    }
    const std::string csv = ReportCsv(report);
    if (!csv.starts_with("kind,name,removed,kept,with_holder\r\n") || !csv.ends_with("\r\n")) __builtin_trap();
}

RunSeen RunOnce(uint8_t choice, uint8_t more, const std::string& inputPath, const std::string& outputPath,
                const std::string& removedPath, bool plainBlocks, RunReport* report = nullptr,
                ReportDetail detail = ReportDetail::Full, bool dryRun = false) {
    EngineContext engine;
    FillFilters(engine.Filters);
    QuietHost host;
    FilterRun run(engine, host);
    run.SetPlainBlocks(plainBlocks);
    run.SetReport(report, detail);
    // The run counts its report on a thread of its own and the dry run on
    // the run's thread: the two reports are compared below.
    run.SetReportCountingThread(!dryRun);
    // Slices of a few hundred bytes, so that blocks often run over their ends,
    // and so do they the plain run's buffers, past which the first pass of a
    // run whose contents follow takes records without reading their bytes.
    run.SetParseAhead(plainBlocks && ReadsAhead(more) ? 2 : 0, 64 + uint64_t{choice} * 7);
    if (plainBlocks) engine.Files.SetReaderBufferBytes(256 + size_t{more} * 16);
    if ((choice & 0x40) != 0) host.HaltAtSecondPump(&run);

    const RunOptions options = OptionsFrom(choice, more);
    RunOutcome outcome = dryRun ? run.DryRun(options, inputPath)
                                : run.RunFilter(options, inputPath, outputPath, removedPath);

    for (int32_t fileNumber = 1; fileNumber <= 4; ++fileNumber) {
        if (engine.Files.IsOpen(fileNumber)) __builtin_trap();
    }
    if (run.ProcessedCount != 0 || run.ReadingCount != 0 || run.Running()) __builtin_trap();
    if (outcome != RunOutcome::Failed && run.HaltRequested) __builtin_trap();
    if (outcome == RunOutcome::Refused || outcome == RunOutcome::Abandoned) __builtin_trap();
    const WorldObject& working = run.Reader().Working();
    return {outcome,          host.Statuses, ContentOf(outputPath), removedPath.empty() ? "" : ContentOf(removedPath),
            working.X,        working.Y,     working.Facet,         run.WrittenCount(),
            run.EndedProcessedCount()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const scrubwell::fuzzing::FuzzInputFile input("scrubwell-fuzz-run");
    static const scrubwell::fuzzing::FuzzInputFile output("scrubwell-fuzz-output");
    static const scrubwell::fuzzing::FuzzInputFile removed("scrubwell-fuzz-removed");
    if (size < 2) return 0;
    const uint8_t choice = data[0];
    const uint8_t more = data[1];
    input.Write(data + 2, size - 2);
    const std::string removedPath = size % 2 == 0 ? removed.Path() : std::string();
    // Every detail of the report, by the input's length.
    const auto detail = static_cast<ReportDetail>(size % 3);
    RunReport report;
    RunSeen plain = RunOnce(choice, more, input.Path(), output.Path(), removedPath, true, &report, detail);
    RunSeen general = RunOnce(choice, more, input.Path(), output.Path(), removedPath, false);
    if (!(plain == general)) __builtin_trap();
    CheckReport(report, plain, OptionsFrom(choice, more).ContentsFollow, detail);

    // Judged alike, written nowhere: the files of the run stay as it left
    // them, so the outputs read after it are the run's.
    RunReport dryReport;
    RunSeen dry = RunOnce(choice, more, input.Path(), output.Path(), removedPath, true, &dryReport, detail, true);
    // A failure's description names file numbers, which differ without an
    // output.
    if (dry.Outcome == RunOutcome::Failed && plain.Outcome == RunOutcome::Failed) dry.Statuses = plain.Statuses;
    if (!(dry == plain) || !(dryReport == report)) __builtin_trap();
    return 0;
}
