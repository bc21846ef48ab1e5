// The one loop every pass runs, object by object in file order, with the
// steps each object takes written once: a list loaded meanwhile, Exit, the
// halt, the event pump before the object is used up, and what the pass does
// with it. Plain blocks (see LineEnds.h), nearly all of a server's save, come
// as records (BlockRecord.h), read ahead by threads or made by the scan here,
// and reach the output as the pieces of the input's buffer they are; any
// other block goes to the general reader, so every odd case keeps its one
// handling there. The passes differ only in what they do with an object:
// the first pass of a run whose contents follow their holder adds it to the
// index (IndexPass); the pass that writes judges it, or takes the index's
// verdict, and writes it (WritePass).

#include <algorithm>
#include <optional>
#include <string_view>

#include "FilterRun.h"
#include "FilterRunRecords.h"
#include "LineWriter.h"

namespace scrubwell {

// Every line of a plain block starts within a scanned chunk.
static_assert(kPlainLookAhead >= kWideReadBytes);

template <bool kKeepPlaces>
struct FilterRun::IndexPass {
    FilterRun& Run;
    const RunOptions& Options;
    ContentsIndex& Index;
    ParseAhead* Ahead;
    LineReader* Input = nullptr;

    int32_t FileNumber() const { return Run.firstPassFileNumber_; }
    AheadPass Kind() const { return AheadPass::Index; }
    void BeforeObject() {}
    bool MoreToTake() const { return true; }
    bool FetchFiles() { return (Input = Run.engine_.Files.ReaderOf(FileNumber())) != nullptr; }
    // Events close files (a list file once loaded, or every file): while the
    // pass's own input is still the same, nothing changed for it.
    bool FilesStill() const { return Run.engine_.Files.ReaderOf(FileNumber()) == Input; }
    void BeforeGeneralRead() {}
    void HandOverPositionLines() {}
    void ForgetPositionLines() {}
    [[gnu::always_inline]] std::optional<PlainStep> Use(const BlockRecord& record, std::string_view bytes,
                                                        const JudgeLists&) {
        Run.AddRecord<kKeepPlaces>(Options, Index, record, bytes);
        return std::nullopt;
    }
    Flow UseGeneral() {
        const WorldObject& object = Run.currentObject_;
        ++Run.ReadingCount;
        Index.Add(Run.reader_.LastSerial(), Run.reader_.LastContainer(), Run.VerdictsOn(Options, FactsOf(object)));
        if constexpr (kKeepPlaces) Index.AddPlace({object.X, object.Y, object.Facet});
        return Flow::Continue;
    }
    RunOutcome AtEnd() { return RunOutcome::Completed; }
};

// 'index' is null for a run by own lines; otherwise it decided every object.
template <bool kCounting, bool kWriting>
struct FilterRun::WritePass {
    FilterRun& Run;
    const RunOptions& Options;
    const ContentsIndex* Index;
    RunCounts& Counts;
    ParseAhead* Ahead;
    LineReader* Input = nullptr;
    LineWriter* Output = nullptr;
    LineWriter* Removed = nullptr;
    uint32_t Ordinal = 0;
    // The position lines of decided objects matter only to the objects after
    // the pass: only the last positioned block's are kept, as a view into
    // the input's buffer, and handed to the reader before that buffer can
    // move (see PlainLoop). Events that closed the input took it with them.
    std::string_view LastPositioned{};
    uint32_t LastPositionLineAt[kMaxPlainPositionLines] = {};
    uint8_t LastPositionLineCount = 0;

    int32_t FileNumber() const { return Run.inputFileNumber_; }
    AheadPass Kind() const { return Index ? AheadPass::Decided : AheadPass::OwnLines; }
    [[gnu::always_inline]] void BeforeObject() { Run.NoteLateListLoad(); }
    bool MoreToTake() const { return !Index || Ordinal < Index->ObjectCount(); }
    bool FetchFiles() {
        const FileTable& files = Run.engine_.Files;
        Input = files.ReaderOf(FileNumber());
        Output = files.WriterOf(Run.outputFileNumber_);
        Removed = Run.removedFileNumber_ ? files.WriterOf(Run.removedFileNumber_) : nullptr;
        // A dry run has no output to write to.
        return Input && (!kWriting || Output) && (!Run.removedFileNumber_ || Removed);
    }
    bool FilesStill() const { return Run.RunFilesStill(Input, Output, Removed); }
    // A report needs the item code, which an object decided ahead is read
    // without.
    void BeforeGeneralRead() { Run.reader_.SetDecidedAhead(Index && Ordinal < Index->ObjectCount() && !kCounting); }
    void HandOverPositionLines() {
        Run.reader_.DeferPositionLines(LastPositioned, {LastPositionLineAt, LastPositionLineCount});
        LastPositionLineCount = 0;
    }
    void ForgetPositionLines() { LastPositionLineCount = 0; }
    [[gnu::always_inline]] std::optional<PlainStep> Use(const BlockRecord& record, std::string_view bytes,
                                                        const JudgeLists& lists) {
        // As the first pass found: lines that set nothing (one piece) leave
        // the position where an earlier block put it.
        if (Index && record.PositionLineCount != 0 && Index->HadPosition(Ordinal)) {
            LastPositioned = bytes;
            LastPositionLineCount = record.PositionLineCount;
            std::copy_n(record.PositionLineAt, record.PositionLineCount, LastPositionLineAt);
        }
        return Run.UseWrittenBlock<kCounting, kWriting>(Options, lists, Index, record, bytes, Output, Removed, Counts,
                                                        Ordinal);
    }
    Flow UseGeneral() { return Run.TakeGeneralObject(Options, Index, Counts, Ordinal); }
    RunOutcome AtEnd() {
        return Run.SecondPassMet(Index, Ordinal) == Flow::Stop ? RunOutcome::Failed : RunOutcome::Completed;
    }
};

template <class Pass>
RunOutcome FilterRun::PassLoop(Pass& pass) {
    for (;;) {
        pass.BeforeObject();
        if (abandoned_) return RunOutcome::Abandoned;
        const PlainStep plain = PlainLoop(pass);
        if (plain == PlainStep::Abandoned) return RunOutcome::Abandoned;
        if (plain == PlainStep::Failed) return RunOutcome::Failed;
        if (std::optional<Failure> failed = pass.Ahead ? pass.Ahead->WorkerFailure() : std::nullopt) {
            Fail(*failed);
            return RunOutcome::Failed;
        }
        if (plain == PlainStep::Halted) return RunOutcome::Halted;
        pass.BeforeObject();
        if (abandoned_) return RunOutcome::Abandoned;
        LineReader* input = engine_.Files.ReaderOf(pass.FileNumber());
        Result<bool> atEnd = input ? input->AtEnd() : engine_.Files.AtEnd(pass.FileNumber());
        if (!atEnd) {
            Fail(atEnd.failure());
            return RunOutcome::Failed;
        }
        if (atEnd.value()) return pass.AtEnd();
        if (HaltRequested) return RunOutcome::Halted;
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
FilterRun::PlainStep FilterRun::PlainLoop(Pass& pass) {
    if (!plainBlocks_ || !pass.FetchFiles()) return PlainStep::General;
    uint64_t closings = engine_.Files.Closings();
    // Filled anew for every block the scan here finds: made once, not per block.
    PlainBlockMarks marks;
    BlockRecord made;
    std::optional<RecordJudge> judge;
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
        const RecordJudge& now = JudgeAsNow(judge, pass);
        if (!record && !(record = MakeRecord(*pass.Input, marks, now, made))) return PlainStep::General;
        if (HaltRequested) return PlainStep::Halted;
        host_.PumpEvents();
        if (std::optional<PlainStep> stop = AfterEvents(pass, closings)) {
            pass.ForgetPositionLines();
            return *stop;
        }
        if (record != &made && !pass.Input->Holds(record->Length)) pass.HandOverPositionLines();
        const auto bytes = TakeRecordedBytes(*pass.Input, *record, record == &made ? &marks : nullptr);
        if (!bytes) return PlainStep::General;
        // A list the events loaded judges the block by itself (see
        // BlockRecord::JudgedBy); the facet number is set only before a run.
        if (std::optional<PlainStep> stop = pass.Use(*record, *bytes, now.Lists)) {
            // A write that failed ends the run, as it always ended it.
            pass.ForgetPositionLines();
            return *stop;
        }
    }
}

// The lists as they are now, taken again only when a list was loaded (or
// the facet number set) since.
template <class Pass>
const RecordJudge& FilterRun::JudgeAsNow(std::optional<RecordJudge>& judge, const Pass& pass) const {
    const FilterTables& tables = engine_.Filters;
    if (!judge || judge->Generation != tables.Generation() || judge->Lists.FacetNumber != tables.FacetNumber) {
        judge.emplace(JudgeNow(pass.Options, pass.Kind()));
    }
    return *judge;
}

// What the events did may end the loop.
template <class Pass>
std::optional<FilterRun::PlainStep> FilterRun::AfterEvents(const Pass& pass, uint64_t& closings) {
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
const BlockRecord* FilterRun::RecordReadAhead(Pass& pass, uint64_t& closings, std::optional<PlainStep>& stop) {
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

bool FilterRun::RunFilesStill(const LineReader* input, const LineWriter* output, const LineWriter* removed) const {
    const FileTable& files = engine_.Files;
    return files.ReaderOf(inputFileNumber_) == input && files.WriterOf(outputFileNumber_) == output &&
           (removedFileNumber_ == 0 || files.WriterOf(removedFileNumber_) == removed);
}

// For a report of places, the index also keeps where each object was read.
RunOutcome FilterRun::IndexObjects(const RunOptions& options, ContentsIndex& index, ParseAhead* ahead) {
    if (index.KeepsPlaces()) {
        IndexPass<true> pass{*this, options, index, ahead};
        return PassLoop(pass);
    }
    IndexPass<false> pass{*this, options, index, ahead};
    return PassLoop(pass);
}

// Passes of one text each: a run that writes and keeps no report runs the
// loop it always ran, untouched by what the others do.
RunOutcome FilterRun::WriteObjects(const RunOptions& options, const ContentsIndex* index, RunCounts& counts,
                                   ParseAhead* ahead) {
    const bool writing = outputFileNumber_ != 0;
    if (tally_.Counting() && writing) {
        WritePass<true, true> pass{*this, options, index, counts, ahead};
        return PassLoop(pass);
    }
    if (tally_.Counting()) {
        WritePass<true, false> pass{*this, options, index, counts, ahead};
        return PassLoop(pass);
    }
    if (writing) {
        WritePass<false, true> pass{*this, options, index, counts, ahead};
        return PassLoop(pass);
    }
    WritePass<false, false> pass{*this, options, index, counts, ahead};
    return PassLoop(pass);
}

}  // namespace scrubwell
