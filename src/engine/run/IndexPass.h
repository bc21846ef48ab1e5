#pragma once
// The first pass of a run whose contents follow their holder, as the one
// loop (RunLoop.h) runs it: every object goes into the index with its
// serial, its holder and its verdicts, for the pass that writes to decide by.
// For the one file that runs the passes (RunSequence.cpp).

#include <optional>
#include <string_view>

#include "BlockRecord.h"
#include "FilterRun.h"

namespace scrubwell {

template <bool kKeepPlaces>
struct FilterRun::IndexPass {
    FilterRun& Run;
    const RunOptions& Options;
    ContentsIndex& Index;
    ParseAhead* Ahead;
    LineReader* Input = nullptr;

    int32_t FileNumber() const { return Run.files_.FirstPass(); }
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
    // A block read ahead is used for its record alone, unless a list loaded
    // since it was made must judge its lines (AddRecord): the bytes are
    // then left unread.
    [[gnu::always_inline]] bool NeedsBytes(const BlockRecord& record) const {
        return Run.engine_.Filters.Generation() != record.JudgedBy;
    }
    template <class ListsNow>
    [[gnu::always_inline]] std::optional<PlainStep> Use(const BlockRecord& record, std::string_view bytes,
                                                        const ListsNow&) {
        AddRecord(record, bytes);
        return std::nullopt;
    }
    // Judged from the object's lines: its record has no verdicts.
    Flow UseGeneral() {
        FilterRun& run = Run;
        const BlockRecord& record = run.reader_.LastRecord();
        ++run.ReadingCount;
        AddToIndex(run, record, run.lists_.VerdictsOn(Options, FactsOf(run.loop_.Current()), record.PositionSet));
        return Flow::Continue;
    }
    RunOutcome AtEnd() { return RunOutcome::Completed; }

    // A block of the first pass, into the index.
    [[gnu::always_inline]] void AddRecord(const BlockRecord& record, std::string_view bytes) {
        // Taken once: a member is read again after every store through a char,
        // and the position's is one.
        FilterRun& run = Run;
        run.reader_.TakePlainPosition(record.PositionSet, record.X, record.Y, record.Facet);
        ++run.ReadingCount;
        const WorldObject& working = run.reader_.Working();
        OwnVerdicts verdicts = record.Verdicts;
        // A list loaded since the record was made judges from here on.
        if (NeedsBytes(record)) {
            const std::string_view header = bytes.substr(0, record.HeaderLength);
            ObjectFacts facts{ItemCodeOfBlock(bytes, record.HeaderLength), working.X, working.Y, working.Facet,
                              record.Settings, nullptr};
            if (NeedsLines(Options)) facts.Lines = run.loop_.PlainLines(bytes, header);
            verdicts = run.lists_.VerdictsOn(Options, facts, record.PositionSet);
        }
        AddToIndex(run, record, verdicts);
    }

    // Whichever reader read the block: its serials, its verdicts and the
    // place it stands at (the reader's, once the block moved it).
    [[gnu::always_inline]] void AddToIndex(FilterRun& run, const BlockRecord& record, const OwnVerdicts& verdicts) {
        ContentsIndex& index = Index;
        index.Add(record.HasSerial, record.Serial, record.HasContainer, record.Container, verdicts);
        if constexpr (kKeepPlaces) {
            const WorldObject& working = run.reader_.Working();
            index.AddPlace({working.X, working.Y, working.Facet});
        }
    }
};

}  // namespace scrubwell
