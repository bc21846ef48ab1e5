// The first pass of a run whose contents follow their holder: it reads the
// input once more, on a second handle, and learns what holds what.

#include "FilterRun.h"

namespace scrubwell {

// Whether the position was the object's own comes from the reader, not from the facts, so this has
// to be called before the reader goes on to another object.
OwnVerdicts FilterRun::VerdictsOn(const RunOptions& options, const ObjectFacts& facts) const {
    return OwnVerdictsOf(options, Lists(), facts, reader_.LastObjectHadPosition());
}

// Passes over the byte order mark and the preamble without copying them.
RunOutcome FilterRun::SkipPreamble(int32_t fileNumber) {
    FileTable& files = engine_.Files;
    // The mark has to go first: in front of a "[" on the first line it would hide that line from
    // the test below.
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
        // An input with no "[" line is also Completed; the caller then finds the end at once and
        // indexes nothing. Otherwise the "[" line stays unread for the object reader.
        if (atEnd.value() || files.NextLineBeginsWith(fileNumber, '[')) return RunOutcome::Completed;
        if (Result<std::string_view> line = files.ReadLine(fileNumber); !line) {
            Fail(line.failure());
            return RunOutcome::Failed;
        }
    }
}

// Each round lets PlainIndexObjects take what it can, then reads one object through the general
// reader, until the end of the file, a halt or a failure. A finished pass puts the reader back on
// the run's own files before the index is resolved.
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
    // Output number 0 names no file, as this pass writes nothing.
    reader_.Attach(firstPassFileNumber_, 0);
    reader_.SetFindSerials(true);
    ParseAhead ahead;
    if (plainBlocks_ && parseAheadWorkers_ > 0) {
        if (LineReader* input = engine_.Files.ReaderOf(firstPassFileNumber_)) {
            const JudgeLists lists = Lists();
            AheadJudge judge{options, lists.Items, lists.Rectangles, lists.Properties, lists.FacetNumber};
            aheadGeneration_ = engine_.Filters.Generation();
            // Events pumped while waiting can halt or abandon the run, so both flags are read
            // after the pump.
            ahead.SetWhileWaiting([this] {
                host_.PumpEventsWhileWaiting();
                return abandoned_ || HaltRequested;
            });
            ahead.SetSliceHook(parseAheadSliceHook_);
            // The workers begin where this reader stands, just past the preamble. The identity
            // goes with the path so that a different file under that name is noticed.
            ahead.Start(engine_.Files.PathOf(firstPassFileNumber_), engine_.Files.IdentityOf(firstPassFileNumber_),
                        input->NextUnreadOffset(), parseAheadWorkers_, parseAheadSliceBytes_, judge);
        }
    }
    RunOutcome outcome = RunOutcome::Completed;
    for (;;) {
        if (abandoned_) {
            outcome = RunOutcome::Abandoned;
            break;
        }
        PlainStep plain = PlainIndexObjects(options, index, &ahead);
        // Asked before the halt test, so a worker's failure is reported even if a halt came in the
        // same step.
        if (std::optional<Failure> failed = ahead.WorkerFailure()) {
            reader_.SetFindSerials(false);
            Fail(*failed);
            return RunOutcome::Failed;
        }
        if (plain == PlainStep::Halted || plain == PlainStep::Abandoned) {
            outcome = plain == PlainStep::Halted ? RunOutcome::Halted : RunOutcome::Abandoned;
            break;
        }
        // The plain step may have used up the last object, so the end is tested again before the
        // general reader is called.
        Result<bool> atEnd = engine_.Files.AtEnd(firstPassFileNumber_);
        if (!atEnd) {
            reader_.SetFindSerials(false);
            Fail(atEnd.failure());
            return RunOutcome::Failed;
        }
        if (atEnd.value()) break;
        if (HaltRequested) {
            outcome = RunOutcome::Halted;
            break;
        }
        reader_.ReadNext(currentObject_);
        if (interrupted_) return RunOutcome::Failed;
        // An empty object gets no ordinal. Ordinals follow the order of Add, so three real objects
        // are 0, 1 and 2 whatever empty ones come between.
        if (currentObject_.IsEmpty()) continue;
        ++ReadingCount;
        index.Add(reader_.LastSerial(), reader_.LastContainer(), VerdictsOn(options, FactsOf(currentObject_)));
        if (index.KeepsPlaces()) index.AddPlace({currentObject_.X, currentObject_.Y, currentObject_.Facet});
    }
    currentObject_.Clear();
    ahead.Stop();
    if (ahead.SawAnotherFile()) {
        reader_.SetFindSerials(false);
        FailInputChanged();
        return RunOutcome::Failed;
    }
    // A worker can fail after the loop's last check, so this is asked again once they are stopped.
    if (std::optional<Failure> failed = ahead.WorkerFailure(); failed && outcome != RunOutcome::Abandoned) {
        reader_.SetFindSerials(false);
        Fail(*failed);
        return RunOutcome::Failed;
    }
    // Decisions are kept by ordinal, so after a change to the input they could fall on the wrong
    // objects. Checked while the number is still open.
    if (outcome != RunOutcome::Abandoned && InputUnchanged(firstPassFileNumber_) == Flow::Stop) {
        reader_.SetFindSerials(false);
        return RunOutcome::Failed;
    }
    engine_.Files.Close(firstPassFileNumber_);
    firstPassFileNumber_ = 0;
    ReadingCount = 0;
    reader_.SetFindSerials(false);
    reader_.Attach(inputFileNumber_, outputFileNumber_);
    // Reading moved the inherited position; without this, leading objects with no position line
    // would take the place where this pass ended, not the one they were judged by.
    reader_.SetInheritedPosition(startX, startY, startFacet);
    // A halted pass may not have reached some holders, so only a complete index is resolved.
    if (outcome == RunOutcome::Completed) index.Resolve();
    return outcome;
}

}  // namespace scrubwell
