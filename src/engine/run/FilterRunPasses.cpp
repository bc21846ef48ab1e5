// A run from start to end: the lists copied, the files opened, the passes,
// and what the run leaves behind however it ends.

#include <cmath>
#include <string>

#include "FilterRun.h"

namespace scrubwell {

RunOutcome FilterRun::RunFilter(const RunOptions& options, const std::string& inputFileName,
                                const std::string& outputFileName, const std::string& removedFileName) {
    if (running_) return RunOutcome::Refused;
    running_ = true;
    interrupted_ = false;
    // However the run ends, its report holds what it counted.
    struct RunningGuard {
        bool& running;
        ReportTally& tally;
        ~RunningGuard() {
            tally.Finish();
            running = false;
        }
    } guard{running_, tally_};
    RunOutcome outcome = RunPasses(options, inputFileName, outputFileName, removedFileName);
    return interrupted_ ? EndInterrupted() : outcome;
}

RunOutcome FilterRun::RunPasses(const RunOptions& options, const std::string& inputFileName,
                                const std::string& outputFileName, const std::string& removedFileName) {
    abandoned_ = false;
    writtenCount_ = endedProcessedCount_ = 0;
    plainBlocksTaken_ = blocksReadAhead_ = 0;
    // Set before the run without a new generation, as the batch's own
    // rectangles are.
    TakeListCopies();
    tally_.Begin(report_, engine_.Filters.RectangleList(), reportDetail_);

    if (OpenFiles(inputFileName, outputFileName, removedFileName, options.ContentsFollow) == Flow::Stop) return RunOutcome::Failed;
    host_.AppendStatus("Processing file...");
    double startExact = host_.ClockSeconds();
    auto startSecond = static_cast<int32_t>(std::nearbyint(startExact));  // halves to even

    ContentsIndex index;
    RunOutcome outcome = RunOutcome::Completed;
    if (options.ContentsFollow) outcome = IndexContents(options, index);
    if (outcome == RunOutcome::Failed) return outcome;
    RunCounts counts;
    if (outcome == RunOutcome::Completed) {
        bool sawHeaderLine = false;
        if (CopyByteOrderMark() == Flow::Stop || CopyPreamble(sawHeaderLine) == Flow::Stop ||
            WriteToOutputs({}) == Flow::Stop) {
            return RunOutcome::Failed;
        }
        if (sawHeaderLine) {
            outcome = WritingPass(options, options.ContentsFollow ? &index : nullptr, counts);
            // However the loop ended, the next run inherits the position it
            // would have had with every position line read.
            reader_.SetDecidedAhead(false);
            reader_.SettlePosition();
        }
        if (outcome == RunOutcome::Failed) return outcome;
    }
    if (outcome != RunOutcome::Abandoned && InputUnchanged(inputFileNumber_) == Flow::Stop) return RunOutcome::Failed;
    if (outcome == RunOutcome::Completed) {
        if (FinishOutputs() == Flow::Stop) return RunOutcome::Failed;
        WriteStatistics(options, counts, startExact, startSecond);
    }
    // A halted run's output is closed here; what it held must still reach
    // the disk, or the halt would hide a lost tail.
    if (Status failed = EndRun(); failed && outcome != RunOutcome::Abandoned) {
        // A halt from outside that came during the last writes cut them
        // short: the output ends where they stopped, as a halted one does.
        if (failed->Number == kUserInterrupt) {
            host_.PumpEvents();
            HaltRequested = false;
            return RunOutcome::Halted;
        }
        host_.ReportFailure(*failed, FailingPart::FilterEngine);
        return RunOutcome::Failed;
    }
    return outcome;
}

RunOutcome FilterRun::DryRun(const RunOptions& options, const std::string& inputFileName) {
    if (running_) return RunOutcome::Refused;
    dryRun_ = true;
    RunOutcome outcome = RunFilter(options, inputFileName, {});
    dryRun_ = false;
    return outcome;
}

}  // namespace scrubwell
