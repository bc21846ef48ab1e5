#pragma once
// The pass that writes, as the one loop (RunLoop.h) runs it: every object
// judged by its own lines, or decided by the first pass's index, counted and
// written to the output or the removed objects' file. For the one file that
// runs the passes (RunSequence.cpp).

#include <algorithm>
#include <optional>
#include <string_view>

#include "BlockRecord.h"
#include "FilterRun.h"
#include "LineWriter.h"

namespace scrubwell {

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

    int32_t FileNumber() const { return Run.files_.Input(); }
    AheadPass Kind() const { return Index ? AheadPass::Decided : AheadPass::OwnLines; }
    [[gnu::always_inline]] void BeforeObject() { Run.lists_.NoteLateListLoad(); }
    bool MoreToTake() const { return !Index || Ordinal < Index->ObjectCount(); }
    bool FetchFiles() {
        const FileTable& files = Run.engine_.Files;
        Input = files.ReaderOf(FileNumber());
        Output = files.WriterOf(Run.files_.Output());
        Removed = Run.files_.Removed() ? files.WriterOf(Run.files_.Removed()) : nullptr;
        // A dry run has no output to write to.
        return Input && (!kWriting || Output) && (!Run.files_.Removed() || Removed);
    }
    bool FilesStill() const { return Run.files_.Still(Input, Output, Removed); }
    // A report counts by the code the general reader gives the object. Past
    // the index's count the object is not decided: the pass fails on it.
    void BeforeGeneralRead() {
        Run.reader_.SetDecidedAhead(!ReadsItemCodes(Kind(), kCounting) && Ordinal < Index->ObjectCount());
    }
    void HandOverPositionLines() {
        Run.reader_.DeferPositionLines(LastPositioned, {LastPositionLineAt, LastPositionLineCount});
        LastPositionLineCount = 0;
    }
    void ForgetPositionLines() { LastPositionLineCount = 0; }
    // 'listsNow' gives the lists as they are now (see RunLoop::PlainLoop).
    template <class ListsNow>
    [[gnu::always_inline]] std::optional<PlainStep> Use(const BlockRecord& record, std::string_view bytes,
                                                        const ListsNow& listsNow) {
        // As the first pass found: lines that set nothing (one piece) leave
        // the position where an earlier block put it.
        if (Index && record.PositionLineCount != 0 && Index->HadPosition(Ordinal)) {
            LastPositioned = bytes;
            LastPositionLineCount = record.PositionLineCount;
            std::copy_n(record.PositionLineAt, record.PositionLineCount, LastPositionLineAt);
        }
        return UseWrittenBlock(record, bytes, listsNow);
    }
    // Every block is written (or counted) from its bytes.
    static constexpr bool NeedsBytes(const BlockRecord&) { return true; }
    Flow UseGeneral() { return TakeGeneralObject(); }
    RunOutcome AtEnd() { return SecondPassMet() == Flow::Stop ? RunOutcome::Failed : RunOutcome::Completed; }

    // A block of the pass that writes: judged (or its first-pass verdict
    // taken), counted and written.
    template <class ListsNow>
    [[gnu::always_inline]] std::optional<PlainStep> UseWrittenBlock(const BlockRecord& record, std::string_view bytes,
                                                                    const ListsNow& listsNow) {
        ++Run.ProcessedCount;
        ObjectPlace place;
        const bool remove = Index ? IndexRemoves() : JudgeRecord(listsNow, record, bytes, place);
        if constexpr (kCounting) {
            CountBlock(record.Settings, ItemCodeOfBlock(bytes, record.HeaderLength), place, remove);
        }
        ++Ordinal;
        if (remove) ++Counts.Removed;
        if constexpr (kWriting) {
            if (Run.outputs_.WritePlainBlock(remove ? Removed : Output, bytes) == Flow::Stop) return PlainStep::Failed;
        }
        if (!remove) ++Run.writtenCount_;
        return std::nullopt;
    }

    // An own-lines judgement from the record's verdicts; the reader's position
    // moves as the block says, and 'place' is where the object stands.
    // The place and the facts are made only where they are asked for: made
    // before, they were stored for every block.
    template <class ListsNow>
    [[gnu::always_inline]] bool JudgeRecord(const ListsNow& listsNow, const BlockRecord& record,
                                            std::string_view bytes, ObjectPlace& place) {
        FilterRun& run = Run;
        WorldReader& reader = run.reader_;
        reader.TakePlainPosition(record.PositionSet, record.X, record.Y, record.Facet);
        const WorldObject& working = reader.Working();
        if constexpr (kCounting) place = {working.X, working.Y, working.Facet};
        // A list loaded since the record was made judges from here on.
        if (run.engine_.Filters.Generation() != record.JudgedBy) {
            const std::string_view header = bytes.substr(0, record.HeaderLength);
            ObjectFacts facts{ItemCodeOfBlock(bytes, record.HeaderLength), working.X, working.Y, working.Facet,
                              record.Settings, nullptr};
            if (NeedsLines(Options)) facts.Lines = run.loop_.PlainLines(bytes, header);
            return run.lists_.SelectsForRemoval(Options, facts);
        }
        OwnVerdicts verdicts = record.Verdicts;
        // It stands where an earlier block left the position; that matters
        // only to an object its lines select (never a settings block).
        if (!record.PositionSet && verdicts.LinesSelected) {
            const ObjectFacts facts{{}, working.X, working.Y, working.Facet, record.Settings, nullptr};
            const JudgeLists& lists = listsNow();
            verdicts.PlaceSelected = PlaceSelects(Options, lists, facts);
            verdicts.FacetSelected = FacetSelects(Options, lists, facts);
        }
        return EveryVerdictSelects(Options, verdicts);
    }

    // Whichever reader read the object: the index's verdict on it, one that
    // went with its holder counted.
    [[gnu::always_inline]] bool IndexRemoves() {
        if (Index->WentWithHolder(Ordinal)) ++Counts.WentWithHolder;
        return Index->Removed(Ordinal);
    }

    // Whichever reader read it: 'place' is where it was read.
    [[gnu::always_inline]] void CountBlock(bool settings, std::string_view code, const ObjectPlace& place,
                                           bool remove) {
        // A settings block is no object of the world: the report leaves it out.
        if (settings) {
            Run.tally_.CountSettingsBlock();
            return;
        }
        const ObjectPlace at = CountedAt(Index != nullptr, place);
        Run.tally_.Count(code, at.X, at.Y, at.Facet, remove, Index && Index->WentWithHolder(Ordinal));
    }

    // One object the general reader read: judged (or its first-pass verdict
    // taken), counted and written.
    Flow TakeGeneralObject() {
        const WorldObject& object = Run.loop_.Current();
        ++Run.ProcessedCount;
        // An object the first pass did not see: the file grew in between.
        if (Index && Ordinal >= Index->ObjectCount()) {
            Run.files_.FailInputChanged();
            return Flow::Stop;
        }
        const BlockRecord& record = Run.reader_.LastRecord();
        const bool remove = Index ? IndexRemoves() : Run.lists_.SelectsForRemoval(Options, object);
        if (Run.tally_.Counting()) {
            CountBlock(record.Settings, object.ItemCode, {record.X, record.Y, record.Facet}, remove);
        }
        ++Ordinal;
        const RunFiles& files = Run.files_;
        if (remove) {
            ++Counts.Removed;
            return files.Removed() ? Run.outputs_.WriteObject(object, files.Removed()) : Flow::Continue;
        }
        ++Run.writtenCount_;
        return files.Output() ? Run.outputs_.WriteObject(object, files.Output()) : Flow::Continue;
    }

    // Where the report counts an object: its top's place when the index
    // decided it and kept places, else where it was read.
    ObjectPlace CountedAt(bool indexed, ObjectPlace read) const {
        return indexed && Index->KeepsPlaces() ? Index->PlaceOf(Ordinal) : read;
    }

    // The second pass must meet the objects the first one counted, no more and
    // no fewer; 'Ordinal' objects have been met so far.
    Flow SecondPassMet() {
        if (Index == nullptr || Ordinal == Index->ObjectCount()) return Flow::Continue;
        Run.files_.FailInputChanged();
        return Flow::Stop;
    }
};

}  // namespace scrubwell
