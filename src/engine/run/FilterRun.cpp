#include "FilterRun.h"

#include <string>

#include "RunSequence.h"

namespace scrubwell {

FilterRun::FilterRun(EngineContext& engine, RunHost& host)
    : engine_(engine), host_(host), reader_(engine.ReadHandler, engine.WriteHandler, host),
      files_(engine, reader_, *this), outputs_(engine, files_, *this), lists_(engine.Filters, host),
      loop_(engine, host, reader_, lists_, *this, interrupted_) {
    reader_.SetAbandonFlag(loop_.AbandonFlag());
    reader_.SetInterruptedFlag(&interrupted_);
    tally_.SetCountingThread(ProcessorsToSpare());
}

RunOutcome FilterRun::RunFilter(const RunOptions& options, const std::string& inputFileName,
                                const std::string& outputFileName, const std::string& removedFileName) {
    if (running_) return RunOutcome::Refused;
    running_ = true;
    interrupted_ = false;
    // However the run ends, its report holds what it counted. Left by an
    // exception, the one in flight is the run's failure: a failure of the
    // counting thread too would end the program if thrown here.
    struct RunningGuard {
        bool& running;
        ReportTally& tally;
        ~RunningGuard() {
            try {
                tally.Finish();
            } catch (...) {  // NOLINT(bugprone-empty-catch)
            }
            running = false;
        }
    } guard{running_, tally_};
    RunOutcome outcome = RunSequence{*this}.RunPasses(options, inputFileName, outputFileName, removedFileName);
    if (interrupted_) outcome = EndInterrupted();
    // Throws what the counting thread met, as counting inline would have.
    tally_.Finish();
    return outcome;
}

RunOutcome FilterRun::DryRun(const RunOptions& options, const std::string& inputFileName) {
    if (running_) return RunOutcome::Refused;
    dryRun_ = true;
    RunOutcome outcome = RunFilter(options, inputFileName, {});
    dryRun_ = false;
    return outcome;
}

// However a run ends, its count is kept for the caller and the host is
// idle again.
void FilterRun::ShowRunEnded() {
    endedProcessedCount_ = ProcessedCount;
    ProcessedCount = 0;
    ReadingCount = 0;
    host_.SetEditorEnabled(true);
    host_.SetHaltEnabled(false);
    host_.SetIdleFlag(true);
}

void FilterRun::Fail(const Failure& failure) {
    // A wait that a halt from outside cut short is that halt, not a fault:
    // the run ends as a halted one does (see RunFilter).
    if (failure.Number == kUserInterrupt && running_) {
        interrupted_ = true;
        return;
    }
    ShowRunEnded();
    files_.Discard();
    host_.ReportFailure(failure, FailingPart::FilterEngine);
}

Status FilterRun::EndRun() {
    HaltRequested = false;
    ShowRunEnded();
    return files_.Close();
}

// The host is asked once more to run its events, so that it sees the halt
// it was sent (and tells of it) before the files close.
RunOutcome FilterRun::EndInterrupted() {
    reader_.SetFindSerials(false);
    reader_.SetDecidedAhead(false);
    host_.PumpEvents();
    if (Status failed = EndRun(); failed && failed->Number != kUserInterrupt) {
        host_.ReportFailure(*failed, FailingPart::FilterEngine);
        return RunOutcome::Failed;
    }
    return RunOutcome::Halted;
}

}  // namespace scrubwell
