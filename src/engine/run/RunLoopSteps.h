// The one loop and its steps per block (RunLoop.h), for the one file that
// runs the passes (RunSequence.cpp): a block's record made by the run's own
// scan, and its bytes taken from the run's buffer. Inline: they run once per
// block.

#pragma once

#include <optional>
#include <string_view>

#include "BlockRecord.h"
#include "FilterRun.h"
#include "LineReaderPlainBlock.h"
#include "RunLoop.h"

namespace scrubwell {

// Every line of a plain block starts within a scanned chunk.
static_assert(kPlainLookAhead >= kWideReadBytes);

template <class Pass>
RunOutcome RunLoop::PassLoop(Pass& pass) {
    for (;;) {
        pass.BeforeObject();
        if (abandoned_) return RunOutcome::Abandoned;
        const PlainStep plain = PlainLoop(pass);
        if (plain == PlainStep::Abandoned) return RunOutcome::Abandoned;
        if (plain == PlainStep::Failed) return RunOutcome::Failed;
        if (std::optional<Failure> failed = pass.Ahead ? pass.Ahead->WorkerFailure() : std::nullopt) {
            run_.Fail(*failed);
            return RunOutcome::Failed;
        }
        if (plain == PlainStep::Halted) return RunOutcome::Halted;
        pass.BeforeObject();
        if (abandoned_) return RunOutcome::Abandoned;
        LineReader* input = engine_.Files.ReaderOf(pass.FileNumber());
        Result<bool> atEnd = input ? input->AtEnd() : engine_.Files.AtEnd(pass.FileNumber());
        if (!atEnd) {
            run_.Fail(atEnd.failure());
            return RunOutcome::Failed;
        }
        if (atEnd.value()) return pass.AtEnd();
        if (run_.HaltRequested) return RunOutcome::Halted;
        pass.BeforeGeneralRead();
        reader_.ReadNext(currentObject_);
        if (interrupted_) return RunOutcome::Failed;
        // The empty object after the end marker, at the end, or after a failure is
        // not an object of the file: not counted, tested or written.
        if (currentObject_.IsEmpty()) continue;
        if (pass.UseGeneral() == Flow::Stop) return RunOutcome::Failed;
    }
}

// The plain blocks from here on, until one is for the general reader.
template <class Pass>
PlainStep RunLoop::PlainLoop(Pass& pass) {
    if (!plainBlocks_ || !pass.FetchFiles()) return PlainStep::General;
    uint64_t closings = engine_.Files.Closings();
    // Filled anew for every block the scan here finds: made once, not per block.
    PlainBlockMarks marks;
    BlockRecord made;
    std::optional<RecordJudge> judge;
    // Taken once: through the run, before every block, it would cost a load
    // more per block.
    const bool& haltRequested = run_.HaltRequested;
    // However the loop ends, the position lines kept go to the reader, unless
    // events took the input's buffer.
    struct HandOverAtEnd {
        Pass& pass;
        ~HandOverAtEnd() { pass.HandOverPositionLines(); }
    } handOver{pass};
    for (;;) {
        pass.BeforeObject();
        if (abandoned_) return PlainStep::Abandoned;
        if (!pass.MoreToTake()) return PlainStep::General;
        std::optional<PlainStep> stop;
        const BlockRecord* record = pass.Ahead ? RecordReadAhead(pass, closings, stop) : nullptr;
        if (stop) return *stop;
        if (!record && !(record = MakeRecord(*pass.Input, marks, JudgeAsNow(judge, pass), made))) {
            return PlainStep::General;
        }
        if (haltRequested) return PlainStep::Halted;
        host_.PumpEvents();
        if (std::optional<PlainStep> stop = AfterEvents(pass, closings)) {
            pass.ForgetPositionLines();
            return *stop;
        }
        if (record != &made && !pass.Input->Holds(record->Length)) pass.HandOverPositionLines();
        std::string_view bytes;
        if (!UseUpBlock(pass, *record, record == &made ? &marks : nullptr, bytes)) return PlainStep::General;
        // A list the events loaded judges the block by itself (see
        // BlockRecord::JudgedBy); the facet number is set only before a run.
        // So the lists are wanted only while they are those the record was
        // judged by, and asked for only then: the judge is not checked per
        // block read ahead.
        const auto listsNow = [&]() -> const JudgeLists& { return JudgeAsNow(judge, pass).Lists; };
        if (std::optional<PlainStep> stop = pass.Use(*record, bytes, listsNow)) {
            // A write that failed ends the run, as it always ended it.
            pass.ForgetPositionLines();
            return *stop;
        }
    }
}

// The lists as they are now, taken again only when a list was loaded (or
// the facet number set) since.
template <class Pass>
const RecordJudge& RunLoop::JudgeAsNow(std::optional<RecordJudge>& judge, const Pass& pass) const {
    const FilterTables& tables = engine_.Filters;
    if (!judge || judge->Generation != tables.Generation() || judge->Lists.FacetNumber != tables.FacetNumber) {
        judge.emplace(JudgeNow(pass.Options, pass.Kind()));
    }
    return *judge;
}

// What the events did may end the loop.
template <class Pass>
std::optional<PlainStep> RunLoop::AfterEvents(const Pass& pass, uint64_t& closings) {
    // A program that is ending has no next run to hand a position to; and
    // whatever closed every file inside the pump took the input's buffer
    // with it.
    if (abandoned_) return PlainStep::Abandoned;
    // While the pass's own files are still the same, nothing changed for it.
    // Otherwise the general reader finds out, and nothing here is touched
    // again.
    const FileTable& files = engine_.Files;
    if (files.Closings() != closings) {
        if (!pass.FilesStill()) return PlainStep::General;
        closings = files.Closings();
    }
    return std::nullopt;
}

// The record a worker read ahead at the next block, or none; events may run
// while it waits, and 'stop' is set when what they did ends the loop.
template <class Pass>
const BlockRecord* RunLoop::RecordReadAhead(Pass& pass, uint64_t& closings, std::optional<PlainStep>& stop) {
    const BlockRecord* record = pass.Ahead->At(pass.Input->NextUnreadOffset());
    if (pass.Ahead->EventsRanWhileWaiting()) {
        stop = AfterEvents(pass, closings);
        if (stop) {
            pass.ForgetPositionLines();
            return nullptr;
        }
    }
    // A failed worker is reported by the loop around.
    if (record == nullptr && pass.Ahead->WorkersFailed()) stop = PlainStep::General;
    return record;
}

// The lists as they are now. Taken per block: a list loaded in the event
// pump judges from the next block on.
RecordJudge RunLoop::JudgeNow(const RunOptions& options, AheadPass pass) const {
    // A record keeps no item code: a report reads it from the header.
    const bool judges = ReadsItemCodes(pass, false);
    const bool index = pass == AheadPass::Index;
    return {options, lists_.Lists(), engine_.Filters.Generation(), index, judges, judges, index};
}

// The record of the plain block at the input's next unread byte, made by the
// scan here into 'made'; null when the block is not plain or the general
// reader must read it.
const BlockRecord* RunLoop::MakeRecord(LineReader& input, PlainBlockMarks& marks, const RecordJudge& judge,
                                         BlockRecord& made) {
    if (!PeekPlainBlockApart(input, marks, judge.FindSerials)) return nullptr;
    made.ClearFacts();
    made.Offset = input.NextUnreadOffset();
    return RecordOf(input, marks, judge, plainObject_, made) ? &made : nullptr;
}

// The bytes of the block 'record' describes, used up as TakeRecordedBytes
// does. A pass that needs only the record of a block read ahead gets a view
// of none, and the bytes not buffered yet are left unread: in the first pass
// of a run whose contents follow, that was a second read of the whole file
// on the run's thread.
template <class Pass>
bool RunLoop::UseUpBlock(Pass& pass, const BlockRecord& record, const PlainBlockMarks* marks,
                         std::string_view& bytes) {
    if (marks != nullptr || pass.NeedsBytes(record)) return TakeRecordedBytes(*pass.Input, record, marks, bytes);
    if (pass.Input->SkipUnread(record.Length, record.Lines)) return false;
    ++blocksReadAhead_;
    bytes = kNoBytes;
    return true;
}

// Uses the block up: by the scan's 'marks' when it found the block here,
// else as the record says; false when the file ends first (it was cut short
// since a worker read it): the general read tells. A plain view, not an
// optional one: the optional went by way of memory, and its halves, stored
// one by one and loaded as one, stalled the loop on every block. The answer
// apart from the view: for a block buffered whole it is true as it stands,
// where the view's data was tested for every block.
bool RunLoop::TakeRecordedBytes(LineReader& input, const BlockRecord& record, const PlainBlockMarks* marks,
                                std::string_view& bytes) {
    if (marks != nullptr) {
        const size_t start = input.NextUnread();
        input.TakePlainBlock(*marks);
        ++plainBlocksFound_;
        bytes = input.Buffered().substr(start, record.Length);
        return bytes.data() != nullptr;
    }
    if (input.Holds(record.Length)) [[likely]] {
        bytes = input.TakeHeldBytes(record.Length, record.Lines);
        ++blocksReadAhead_;
        return true;
    }
    Result<std::string_view> refilled = input.TakeBytes(record.Length, record.Lines);
    if (!refilled) return false;
    bytes = refilled.value();
    ++blocksReadAhead_;
    return bytes.data() != nullptr;
}

}  // namespace scrubwell
