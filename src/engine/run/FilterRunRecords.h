// The per-block steps of the one loop (FilterRunLoop.cpp, the one file that
// includes this): a block's record made by the run's own scan, its bytes
// taken from the run's buffer, and the record used by the pass that writes
// or by the first pass. Inline: they run once per block.

#pragma once

#include <optional>
#include <string_view>

#include "BlockRecord.h"
#include "FilterRun.h"
#include "LineWriter.h"

namespace scrubwell {

// The lists as they are now. Taken per block: a list loaded in the event
// pump judges from the next block on.
RecordJudge FilterRun::JudgeNow(const RunOptions& options, AheadPass pass) const {
    const bool decided = pass == AheadPass::Decided;
    return {options, Lists(), engine_.Filters.Generation(), pass == AheadPass::Index, !decided, !decided};
}

const WorldObject* FilterRun::PlainLines(std::string_view bytes, std::string_view header) {
    plainObject_.SetBorrowed(bytes, header, true);
    return &plainObject_;
}

// The record of the plain block at the input's next unread byte, made by the
// scan here into 'made'; null when the block is not plain or the general
// reader must read it.
const BlockRecord* FilterRun::MakeRecord(LineReader& input, PlainBlockMarks& marks, const RecordJudge& judge,
                                         BlockRecord& made) {
    if (!input.PeekPlainBlock(marks, judge.FindSerials)) return nullptr;
    made.ClearFacts();
    made.Offset = input.NextUnreadOffset();
    return RecordOf(input, marks, judge, plainObject_, made) ? &made : nullptr;
}

// Uses the block up: by the scan's 'marks' when it found the block here,
// else as the record says. None when the file ends first (it was cut short
// since a worker read it): the general read tells.
std::optional<std::string_view> FilterRun::TakeRecordedBytes(LineReader& input, const BlockRecord& record,
                                                            const PlainBlockMarks* marks) {
    if (marks != nullptr) {
        const size_t start = input.NextUnread();
        input.TakePlainBlock(*marks);
        ++plainBlocksTaken_;
        return input.Buffered().substr(start, record.Length);
    }
    Result<std::string_view> taken = input.TakeBytes(record.Length, record.Lines);
    if (!taken) return std::nullopt;
    ++plainBlocksTaken_;
    ++blocksReadAhead_;
    return taken.value();
}

// A block of the pass that writes: judged (or its first-pass verdict
// taken), counted and written.
template <bool kCounting, bool kWriting>
std::optional<FilterRun::PlainStep> FilterRun::UseWrittenBlock(const RunOptions& options, const JudgeLists& lists,
                                                               const ContentsIndex* index,
                                                               const BlockRecord& record, std::string_view bytes,
                                                               LineWriter* output, LineWriter* removed,
                                                               RunCounts& counts, uint32_t& ordinal) {
    ++ProcessedCount;
    ObjectPlace place;
    bool remove;
    if (index) {
        remove = index->Removed(ordinal);
        if (index->WentWithHolder(ordinal)) ++counts.WentWithHolder;
    } else {
        remove = JudgeRecord(options, lists, record, bytes, place);
    }
    if constexpr (kCounting) {
        CountPlainBlock(index, index != nullptr, ordinal, bytes.substr(0, record.HeaderLength), place, remove);
    }
    ++ordinal;
    if (remove) ++counts.Removed;
    if constexpr (kWriting) {
        if (WritePlainBlock(remove ? removed : output, bytes) == Flow::Stop) return PlainStep::Failed;
    }
    if (!remove) ++writtenCount_;
    return std::nullopt;
}

// An own-lines judgement from the record's verdicts; the reader's position
// moves as the block says, and 'place' is where the object stands.
bool FilterRun::JudgeRecord(const RunOptions& options, const JudgeLists& lists, const BlockRecord& record,
                            std::string_view bytes, ObjectPlace& place) {
    if (record.Settings) {
        reader_.TakePlainPosition(false, 0, 0, 0);
        return false;
    }
    reader_.TakePlainPosition(record.PositionSet, record.X, record.Y, record.Facet);
    const WorldObject& working = reader_.Working();
    place = {working.X, working.Y, working.Facet};
    ObjectFacts facts{{}, place.X, place.Y, place.Facet, false, nullptr};
    // A list loaded since the record was made judges from here on.
    if (engine_.Filters.Generation() != record.JudgedBy) {
        const std::string_view header = bytes.substr(0, record.HeaderLength);
        facts.ItemCode = ItemCodeOfWide(header);
        if (NeedsLines(options)) facts.Lines = PlainLines(bytes, header);
        return SelectsForRemoval(options, facts);
    }
    OwnVerdicts verdicts = record.Verdicts;
    if (!record.PositionSet) {
        // It stands where an earlier block left the position.
        verdicts.PlaceSelected = PlaceSelects(options, lists, facts);
        verdicts.FacetSelected = FacetSelects(options, lists, facts);
    }
    return EveryVerdictSelects(options, verdicts);
}

FilterRun::Flow FilterRun::WritePlainBlock(LineWriter* to, std::string_view bytes) {
    if (to == nullptr) return Flow::Continue;
    if (Status failed = to->WriteRaw(bytes)) {
        Fail(*failed);
        return Flow::Stop;
    }
    return Flow::Continue;
}

void FilterRun::CountPlainBlock(const ContentsIndex* index, bool decided, uint32_t ordinal, std::string_view header,
                                const ObjectPlace& place, bool remove) {
    // A settings block is no object of the world: the report leaves it out.
    if (IsSettingsHeader(header)) {
        tally_.CountSettingsBlock();
        return;
    }
    const std::string_view code = ItemCodeOfWide(header);
    const ObjectPlace at = CountedAt(index, decided, ordinal, place);
    tally_.Count(code, at.X, at.Y, at.Facet, remove, decided && index->WentWithHolder(ordinal));
}

// A block of the first pass, into the index.
template <bool kKeepPlaces>
void FilterRun::AddRecord(const RunOptions& options, ContentsIndex& index, const BlockRecord& record,
                          std::string_view bytes) {
    reader_.TakePlainPosition(record.PositionSet, record.X, record.Y, record.Facet);
    ++ReadingCount;
    const WorldObject& working = reader_.Working();
    OwnVerdicts verdicts = record.Verdicts;
    // A list loaded since the record was made judges from here on.
    if (engine_.Filters.Generation() != record.JudgedBy) {
        const std::string_view header = bytes.substr(0, record.HeaderLength);
        ObjectFacts facts{ItemCodeOfWide(header), working.X, working.Y, working.Facet, record.Settings, nullptr};
        if (NeedsLines(options)) facts.Lines = PlainLines(bytes, header);
        verdicts = VerdictsOn(options, facts);
    }
    index.Add(record.SerialValue(), record.ContainerValue(), verdicts);
    if constexpr (kKeepPlaces) index.AddPlace({working.X, working.Y, working.Facet});
}

}  // namespace scrubwell
