// The first pass of a run whose contents follow their holder: it reads the
// input once more, on a second handle, and learns what holds what.

#include "FilterRun.h"

namespace scrubwell {

OwnVerdicts FilterRun::VerdictsOn(const RunOptions& options, const ObjectFacts& facts) const {
    return OwnVerdictsOf(options, Lists(), facts, reader_.LastObjectHadPosition());
}

// Passes over the byte order mark and the preamble without copying them.
RunOutcome FilterRun::SkipPreamble(int32_t fileNumber) {
    FileTable& files = engine_.Files;
    if (Result<bool> skipped = files.SkipPrefix(fileNumber, kByteOrderMark); !skipped) {
        Fail(skipped.failure());
        return RunOutcome::Failed;
    }
    for (;;) {
        Result<bool> atEnd = files.AtEnd(fileNumber);
        if (!atEnd) {
            Fail(atEnd.failure());
            return RunOutcome::Failed;
        }
        if (atEnd.value() || files.NextLineBeginsWith(fileNumber, '[')) return RunOutcome::Completed;
        if (Result<std::string_view> line = files.ReadLine(fileNumber); !line) {
            Fail(line.failure());
            return RunOutcome::Failed;
        }
    }
}

RunOutcome FilterRun::IndexContents(const RunOptions& options, ContentsIndex& index) {
    // By name, as the readers ahead open it too: each must meet the file
    // the run has open, not whatever has been given its name since.
    Result<int32_t> opened = engine_.Files.OpenAgainForRead(inputFileNumber_);
    if (!opened) {
        Fail(opened.failure());
        return RunOutcome::Failed;
    }
    firstPassFileNumber_ = opened.value();
    if (RunOutcome skipped = SkipPreamble(firstPassFileNumber_); skipped != RunOutcome::Completed) return skipped;

    // The second pass starts from the same inherited position as this one.
    const WorldObject& working = reader_.Working();
    const int32_t startX = working.X, startY = working.Y, startFacet = working.Facet;
    // Only the place is judged: what objects inherit is a place, not a block.
    const OwnVerdicts starting = VerdictsOn(options, ObjectFacts{{}, startX, startY, startFacet, false, nullptr});
    index.SetStartingPlace(starting.PlaceSelected, starting.FacetSelected);
    if (tally_.NeedsPlaces()) index.KeepPlaces({startX, startY, startFacet});
    reader_.Attach(firstPassFileNumber_, 0);
    reader_.SetFindSerials(true);
    ParseAhead ahead;
    const bool readingAhead = StartReadingAhead(options, ahead, firstPassFileNumber_, AheadPass::Index);
    RunOutcome outcome = IndexObjects(options, index, readingAhead ? &ahead : nullptr);
    if (outcome != RunOutcome::Failed) currentObject_.Clear();
    ahead.Stop();
    if (outcome != RunOutcome::Failed) outcome = EndOfIndexPass(outcome, ahead);
    if (outcome == RunOutcome::Failed) {
        reader_.SetFindSerials(false);
        return outcome;
    }
    engine_.Files.Close(firstPassFileNumber_);
    firstPassFileNumber_ = 0;
    ReadingCount = 0;
    reader_.SetFindSerials(false);
    reader_.Attach(inputFileNumber_, outputFileNumber_);
    reader_.SetInheritedPosition(startX, startY, startFacet);
    if (outcome == RunOutcome::Completed) index.Resolve();
    return outcome;
}

// What the first pass read must be the file the run opened, read whole.
RunOutcome FilterRun::EndOfIndexPass(RunOutcome outcome, const ParseAhead& ahead) {
    if (ahead.SawAnotherFile()) {
        FailInputChanged();
        return RunOutcome::Failed;
    }
    if (outcome == RunOutcome::Abandoned) return outcome;
    if (std::optional<Failure> failed = ahead.WorkerFailure()) {
        Fail(*failed);
        return RunOutcome::Failed;
    }
    if (InputUnchanged(firstPassFileNumber_) == Flow::Stop) return RunOutcome::Failed;
    return outcome;
}

}  // namespace scrubwell
