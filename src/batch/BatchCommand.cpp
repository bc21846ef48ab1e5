/*
 * Turns a command line into one filter run and an exit code. RunBatch first settles usage errors,
 * help, refusals and file conflicts, then fills the engine's filter tables from the list file and
 * the command line, and hands the request to ExecuteRunCommand. When a report or a dry run was
 * asked for, FinishReport looks at the outcome first and shows or writes the counts only for a
 * completed run.
 */
#include "BatchCommand.h"

#include <string>
#include <variant>

#include "BatchHost.h"
#include "BatchOptions.h"
#include "BatchReport.h"
#include "CommandLineEntries.h"
#include "EngineContext.h"
#include "FilterRun.h"
#include "HaltSignal.h"
#include "ListFile.h"
#include "RunCommand.h"
#include "RunWarnings.h"
#include "StandardStreams.h"
#include "StartChecks.h"

namespace scrubwell::batch {

namespace {

// An optional sense carries two answers: its presence switches the filter on, its value says which
// way it works. ItemsEqual holding false thus gives ItemsChecked true and ItemsEqual false; left
// unset, both are false.
RunRequest RequestFrom(const BatchOptions& options) {
    RunRequest request;
    request.InputFileName = options.InputFileName;
    request.OutputFileName = options.OutputFileName;
    request.FacetChecked = options.FacetText.has_value();
    request.FacetText = options.FacetText.value_or(std::string());
    request.FacetIn = options.FacetEqual;
    request.RectanglesChecked = options.RectanglesIn.has_value();
    request.RectanglesIn = options.RectanglesIn.value_or(false);
    request.ItemsChecked = options.ItemsEqual.has_value();
    request.ItemsEqual = options.ItemsEqual.value_or(false);
    request.PropertiesChecked = options.PropertiesEqual.has_value();
    request.PropertiesEqual = options.PropertiesEqual.value_or(false);
    request.ContentsFollow = options.ContentsFollow;
    request.RemovedFileName = options.RemovedFileName;
    request.DryRun = options.DryRun;
    return request;
}

// When a world file or the report goes to standard output, nothing else
// may: the status lines move to standard error.
bool FileGoesToStandardOutput(const BatchOptions& options) {
    // Tested before the dry run's early return, because a dry run can still write a report, while
    // its output names do not count.
    if (options.ReportFileName && NamesStandardOutput(*options.ReportFileName)) return true;
    if (options.DryRun) return false;
    for (const std::string* name : {&options.OutputFileName, &options.RemovedFileName}) {
        if (!name->empty() && NamesStandardOutput(*name)) return true;
    }
    return false;
}

int UsageFailure(const std::string& complaint, std::FILE* err) {
    std::fprintf(err, "scrubwell-batch: %s\n\n%s", complaint.c_str(), kBatchUsage);
    return kExitRefused;
}

constexpr size_t kDryRunCodesShown = 20;

// After the run: the dry run's table, and the report of a completed run.
int FinishReport(const BatchOptions& options, RunOutcome outcome, const RunReport& report, BatchHost& host,
                 std::FILE* out, std::FILE* err) {
    if (outcome != RunOutcome::Completed) {
        if (options.ReportFileName) std::fputs("scrubwell-batch: no report written: the run did not complete.\n", err);
        return ExitCodeOf(outcome, HaltSignalNumber());
    }
    if (options.DryRun) {
        // The table goes out as status lines, so it moves with them to standard error and is
        // dropped when the host is quiet.
        for (const std::string& line : LargestCodesTable(report, kDryRunCodesShown)) host.AppendStatus(line);
    }
    if (!options.ReportFileName) return kExitDone;
    if (Status failed = WriteReportFile(*options.ReportFileName, report, out)) {
        host.ReportFailure(*failed, FailingPart::FilterEngine);
        return kExitFailure;
    }
    return kExitDone;
}

}  // namespace

int RunBatch(int argc, const char* const* argv, std::FILE* out, std::FILE* err, bool errIsTerminal) {
    auto parsed = ParseBatchOptions(argc, argv);
    if (auto* usage = std::get_if<UsageError>(&parsed)) return UsageFailure(usage->Message, err);
    const BatchOptions& options = std::get<BatchOptions>(parsed);
    if (options.ShowHelp || options.ShowVersion) {
        std::fputs(options.ShowHelp ? kBatchUsage : kBatchVersionLine, out);
        return kExitDone;
    }

    // An explicit choice about progress wins, even over quiet; without one the line shows only
    // when standard error is a terminal and quiet is off.
    bool showProgress = options.Progress.value_or(errIsTerminal && !options.Quiet);
    BatchHost host(FileGoesToStandardOutput(options) ? err : out, err, showProgress, options.Quiet);
    for (auto refusal : {DryRunRefusal(options), ContentsRefusal(options)}) {
        if (!refusal) continue;
        std::fprintf(err, "%s\n", refusal->c_str());
        return kExitRefused;
    }
    for (Status conflict : {RemovedFileConflict(options), ReportFileConflict(options)}) {
        if (!conflict) continue;
        host.ReportFailure(*conflict, FailingPart::FilterEngine);
        return kExitFailure;
    }

    EngineContext engine;
    if (options.ListFileName) {
        // A list that fails to read ends the program here, before a FilterRun is made.
        if (ReadListFile(*options.ListFileName, engine.Filters.MutableRectangleList(), engine.Filters.MutableItemList(),
                         engine.Filters.MutablePropertyList(), engine.ReadHandler, host)) {
            return kExitFailure;
        }
    }
    // Entries beyond the tables' room are command-line values too.
    if (auto full = AddCommandLineEntries(options, engine.Filters)) return UsageFailure(*full, err);
    if (options.RectanglesIn) WarnOfEmptyRectangles(engine.Filters.RectangleList(), err);
    FilterRun run(engine, host);
    // Until a run is attached, the host's PumpEvents neither passes on a halt signal nor draws
    // progress, so this comes before the run starts.
    host.Attach(&run);
    RunReport report;
    const bool reporting = options.DryRun || options.ReportFileName;
    // The terminal draws no map, and the dry run's table needs only codes.
    if (reporting) run.SetReport(&report, options.ReportFileName ? ReportDetail::WithoutMaps : ReportDetail::Codes);
    // The report file decides the detail set above: a dry run that also writes one counts
    // WithoutMaps, not just Codes.
    RunOutcome outcome = ExecuteRunCommand(RequestFrom(options), run, engine.Filters, host);
    // Must come before the warning below, which writes to the same stream without going through
    // the host.
    host.FinishProgress();
    if (outcome == RunOutcome::Completed && run.EndedProcessedCount() == 0) WarnOfNoObject(options.InputFileName, err);
    if (!reporting) return ExitCodeOf(outcome, HaltSignalNumber());
    return FinishReport(options, outcome, report, host, out, err);
}

}  // namespace scrubwell::batch
