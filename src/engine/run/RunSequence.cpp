#include "RunSequence.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "StandardStreams.h"

namespace scrubwell {

RunOutcome FilterRun::RunSequence::RunPasses(const RunOptions& options, const std::string& inputFileName,
                                             const std::string& outputFileName, const std::string& removedFileName) {
    Run.loop_.SetAbandoned(false);
    Run.writtenCount_ = Run.endedProcessedCount_ = 0;
    Run.loop_.ClearBlockCounts();
    // Set before the run without a new generation, as the batch's own
    // rectangles are.
    Run.lists_.TakeListCopies();
    Run.tally_.Begin(Run.report_, Run.engine_.Filters.RectangleList(), Run.reportDetail_);

    RunFiles& files = Run.files_;
    if (files.Open(inputFileName, outputFileName, removedFileName, options.ContentsFollow, Run.dryRun_) == Flow::Stop) {
        return RunOutcome::Failed;
    }
    Run.host_.AppendStatus("Processing file...");
    double startExact = Run.host_.ClockSeconds();
    auto startSecond = static_cast<int32_t>(std::nearbyint(startExact));  // halves to even

    ContentsIndex index;
    RunOutcome outcome = RunOutcome::Completed;
    if (options.ContentsFollow) outcome = IndexContents(options, index);
    if (outcome == RunOutcome::Failed) return outcome;
    RunCounts counts;
    if (outcome == RunOutcome::Completed) {
        bool sawHeaderLine = false;
        if (Run.outputs_.CopyByteOrderMark() == Flow::Stop || Run.outputs_.CopyPreamble(sawHeaderLine) == Flow::Stop ||
            Run.outputs_.WriteToOutputs({}) == Flow::Stop) {
            return RunOutcome::Failed;
        }
        if (sawHeaderLine) {
            outcome = WritingPass(options, options.ContentsFollow ? &index : nullptr, counts);
            // However the loop ended, the next run inherits the position it
            // would have had with every position line read.
            Run.reader_.SetDecidedAhead(false);
            Run.reader_.SettlePosition();
        }
        if (outcome == RunOutcome::Failed) return outcome;
    }
    if (outcome != RunOutcome::Abandoned && files.InputUnchanged(files.Input()) == Flow::Stop) {
        return RunOutcome::Failed;
    }
    if (outcome == RunOutcome::Completed) {
        if (Run.outputs_.FinishOutputs() == Flow::Stop) return RunOutcome::Failed;
        WriteStatistics(options, counts, startExact, startSecond);
    }
    // A halted run's output is closed here; what it held must still reach
    // the disk, or the halt would hide a lost tail.
    if (Status failed = Run.EndRun(); failed && outcome != RunOutcome::Abandoned) {
        // A halt from outside that came during the last writes cut them
        // short: the output ends where they stopped, as a halted one does.
        if (failed->Number == kUserInterrupt) {
            Run.host_.PumpEvents();
            Run.HaltRequested = false;
            return RunOutcome::Halted;
        }
        Run.host_.ReportFailure(*failed, FailingPart::FilterEngine);
        return RunOutcome::Failed;
    }
    return outcome;
}

void FilterRun::RunSequence::WriteStatistics(const RunOptions& options, const RunCounts& counts, double startExact,
                                             int32_t startSecond) {
    RunHost& host = Run.host_;
    double now = host.ClockSeconds();
    int64_t elapsed = static_cast<int64_t>(std::trunc(now - startSecond));
    // Within the first second the whole-second count has no rate to give; the
    // exact time still does.
    double divisor = elapsed != 0 ? static_cast<double>(elapsed) : now - startExact;
    double rate = divisor > 0 ? std::trunc(static_cast<double>(Run.ProcessedCount) / divisor)
                                : static_cast<double>(Run.ProcessedCount);
    rate = std::fmin(rate, static_cast<double>(std::numeric_limits<int64_t>::max() / 2));
    host.AppendStatus("Removed " + std::to_string(counts.Removed) + " items.");
    if (options.ContentsFollow) {
        host.AppendStatus(std::to_string(counts.WentWithHolder) + " of them went with their holder.");
    }
    host.AppendStatus("Averaged " + std::to_string(static_cast<int64_t>(rate)) + " objects a second.");
    host.AppendStatus("Completed in " + std::to_string(elapsed) + " seconds.");
    host.AppendStatus("Processed " + std::to_string(Run.ProcessedCount) + " items.");
}

// The first pass of a run whose contents follow their holder: it reads the
// input once more, on a second handle, and learns what holds what.
RunOutcome FilterRun::RunSequence::IndexContents(const RunOptions& options, ContentsIndex& index) {
    RunFiles& files = Run.files_;
    WorldReader& reader = Run.reader_;
    if (files.OpenFirstPass() == Flow::Stop) return RunOutcome::Failed;
    if (RunOutcome skipped = files.SkipPreamble(files.FirstPass()); skipped != RunOutcome::Completed) return skipped;

    // The second pass starts from the same inherited position as this one.
    const WorldObject& working = reader.Working();
    const int32_t startX = working.X, startY = working.Y, startFacet = working.Facet;
    // Only the place is judged: what objects inherit is a place, not a block.
    const OwnVerdicts starting =
        Run.lists_.VerdictsOn(options, ObjectFacts{{}, startX, startY, startFacet, false, nullptr}, false);
    index.SetStartingPlace(starting.PlaceSelected, starting.FacetSelected);
    if (Run.tally_.NeedsPlaces()) index.KeepPlaces({startX, startY, startFacet});
    reader.Attach(files.FirstPass(), 0);
    reader.SetFindSerials(true);
    ParseAhead ahead;
    const bool readingAhead = StartReadingAhead(options, ahead, files.FirstPass(), AheadPass::Index);
    RunOutcome outcome = IndexObjects(options, index, readingAhead ? &ahead : nullptr);
    if (outcome != RunOutcome::Failed) Run.loop_.Current().Clear();
    ahead.Stop();
    if (outcome != RunOutcome::Failed) outcome = EndOfIndexPass(outcome, ahead);
    if (outcome == RunOutcome::Failed) {
        reader.SetFindSerials(false);
        return outcome;
    }
    files.CloseFirstPass();
    Run.ReadingCount = 0;
    reader.SetFindSerials(false);
    reader.Attach(files.Input(), files.Output());
    reader.SetInheritedPosition(startX, startY, startFacet);
    if (outcome == RunOutcome::Completed) index.Resolve();
    return outcome;
}

// What the first pass read must be the file the run opened, read whole.
RunOutcome FilterRun::RunSequence::EndOfIndexPass(RunOutcome outcome, const ParseAhead& ahead) {
    if (ahead.SawAnotherFile()) {
        Run.files_.FailInputChanged();
        return RunOutcome::Failed;
    }
    if (outcome == RunOutcome::Abandoned) return outcome;
    if (std::optional<Failure> failed = ahead.WorkerFailure()) {
        Run.Fail(*failed);
        return RunOutcome::Failed;
    }
    if (Run.files_.InputUnchanged(Run.files_.FirstPass()) == Flow::Stop) return RunOutcome::Failed;
    return outcome;
}

// Threads reading ahead of the run's own thread: they find the plain blocks
// of a regular file, slice by slice, and judge them by their own lines; the
// run's thread takes each block's bytes from its own buffer as the record
// says, with the per-object steps of the one loop (RunLoop.h), and writes
// them. A block no record covers is read as it always was.
//
// Standard input has no name for the threads to open it by, and a pipe
// gives its bytes once.
bool FilterRun::RunSequence::StartReadingAhead(const RunOptions& options, ParseAhead& ahead, int32_t fileNumber,
                                               AheadPass pass) {
    const unsigned workers = pass == AheadPass::Index ? Run.indexAheadWorkers_ : Run.parseAheadWorkers_;
    if (!Run.loop_.PlainBlocks() || workers == 0) return false;
    const FileTable& files = Run.engine_.Files;
    LineReader* input = files.ReaderOf(fileNumber);
    if (input == nullptr || !files.CanReadAgain(fileNumber) || files.PathOf(fileNumber) == kStandardStreamName) {
        return false;
    }
    const JudgeLists lists = Run.lists_.Lists();
    AheadJudge judge{options, Run.lists_.Copies(), lists.FacetNumber};
    judge.Generation = Run.engine_.Filters.Generation();
    judge.FindSerials = judge.EveryPlace = pass == AheadPass::Index;
    judge.Judge = judge.ReadPlace = ReadsItemCodes(pass, false);  // as RunLoop::JudgeNow
    ahead.SetWhileWaiting([&run = Run] {
        run.host_.PumpEventsWhileWaiting();
        return run.loop_.Abandoned() || run.HaltRequested;
    });
    ahead.SetSliceHook(Run.parseAheadSliceHook_);
    ahead.Start(files.PathOf(fileNumber), files.IdentityOf(fileNumber), input->NextUnreadOffset(),
                workers, Run.parseAheadSliceBytes_, judge);
    return true;
}

RunOutcome FilterRun::RunSequence::WritingPass(const RunOptions& options, const ContentsIndex* index,
                                               RunCounts& counts) {
    ParseAhead ahead;
    const bool readingAhead =
        StartReadingAhead(options, ahead, Run.files_.Input(), index ? AheadPass::Decided : AheadPass::OwnLines);
    Run.lists_.StartJudging(index != nullptr);
    const RunOutcome outcome = WriteObjects(options, index, counts, readingAhead ? &ahead : nullptr);
    ahead.Stop();
    // A file renamed over the input's name since is not the one this pass
    // reads: the threads took nothing from it, and the run goes on.
    if (outcome == RunOutcome::Failed || outcome == RunOutcome::Abandoned) return outcome;
    if (std::optional<Failure> failed = ahead.WorkerFailure()) {
        Run.Fail(*failed);
        return RunOutcome::Failed;
    }
    return outcome;
}

}  // namespace scrubwell
