// Threads reading ahead of the run's own thread: they find the plain blocks
// of a regular file, slice by slice, and judge them by their own lines; the
// run's thread takes each block's bytes from its own buffer as the record
// says, with the per-object steps of the one loop (FilterRunLoop.cpp), and
// writes them. A block no record covers is read as it always was.

#include <string_view>

#include "FilterRun.h"
#include "LineWriter.h"
#include "StandardStreams.h"

namespace scrubwell {

// Standard input has no name for the threads to open it by, and a pipe
// gives its bytes once.
bool FilterRun::StartReadingAhead(const RunOptions& options, ParseAhead& ahead, int32_t fileNumber,
                                  AheadPass pass) {
    if (!plainBlocks_ || parseAheadWorkers_ == 0) return false;
    const FileTable& files = engine_.Files;
    LineReader* input = files.ReaderOf(fileNumber);
    if (input == nullptr || !files.CanReadAgain(fileNumber) || files.PathOf(fileNumber) == kStandardStreamName) {
        return false;
    }
    const JudgeLists lists = Lists();
    AheadJudge judge{options, lists_, lists.FacetNumber};
    judge.Generation = engine_.Filters.Generation();
    judge.FindSerials = pass == AheadPass::Index;
    judge.Judge = judge.ReadPlace = pass != AheadPass::Decided;
    ahead.SetWhileWaiting([this] {
        host_.PumpEventsWhileWaiting();
        return abandoned_ || HaltRequested;
    });
    ahead.SetSliceHook(parseAheadSliceHook_);
    ahead.Start(files.PathOf(fileNumber), files.IdentityOf(fileNumber), input->NextUnreadOffset(), parseAheadWorkers_,
                parseAheadSliceBytes_, judge);
    return true;
}

RunOutcome FilterRun::WritingPass(const RunOptions& options, const ContentsIndex* index, RunCounts& counts) {
    ParseAhead ahead;
    const bool readingAhead =
        StartReadingAhead(options, ahead, inputFileNumber_, index ? AheadPass::Decided : AheadPass::OwnLines);
    generationJudged_ = engine_.Filters.Generation();
    lateLoadNoted_ = index == nullptr;
    const RunOutcome outcome = WriteObjects(options, index, counts, readingAhead ? &ahead : nullptr);
    ahead.Stop();
    // A file renamed over the input's name since is not the one this pass
    // reads: the threads took nothing from it, and the run goes on.
    if (outcome == RunOutcome::Failed || outcome == RunOutcome::Abandoned) return outcome;
    if (std::optional<Failure> failed = ahead.WorkerFailure()) {
        Fail(*failed);
        return RunOutcome::Failed;
    }
    return outcome;
}

}  // namespace scrubwell
