// The blocks of the pass that writes as threads read them ahead: each one
// taken whole from the run's own buffer, judged (or its first-pass verdict
// taken), counted and written. Included by the plain scan's loop alone,
// which these steps are part of.

#pragma once

#include <optional>
#include <string_view>

#include "FilterRun.h"
#include "LineWriter.h"

namespace scrubwell {

// The record of the next block, or none; events may run while it waits, and
// 'stop' is set when what they did ends the loop.
const AheadRecord* FilterRun::WritingRecordAt(ParseAhead& ahead, const LineReader* input, const LineWriter* output,
                                              const LineWriter* removed, uint64_t& closings,
                                              std::optional<PlainStep>& stop) {
    const AheadRecord* record = ahead.At(input->NextUnreadOffset());
    if (ahead.EventsRanWhileWaiting()) {
        stop = AfterEvents(input, output, removed, closings);
        if (stop) return nullptr;
    }
    // A failed worker is reported by the loop around.
    if (record == nullptr && ahead.WorkersFailed()) stop = PlainStep::General;
    return record;
}

template <bool kCounting, bool kWriting>
std::optional<FilterRun::PlainStep> FilterRun::TakeAheadBlock(const RunOptions& options, const ContentsIndex* index,
                                                              const AheadRecord& record, LineReader& input,
                                                              LineWriter* output, LineWriter* removed,
                                                              RunCounts& counts, uint32_t& ordinal) {
    // A file cut short since the worker read it: the general read tells.
    Result<std::string_view> taken = input.TakeBytes(record.Length, record.Lines);
    if (!taken) return PlainStep::General;
    const std::string_view bytes = taken.value();
    ++plainBlocksTaken_;
    ++blocksReadAhead_;
    ++ProcessedCount;
    PlainPlace place;
    bool remove;
    if (index) {
        if (record.PositionSet) reader_.TakePlainPosition(true, record.X, record.Y, record.Facet);
        remove = index->Removed(ordinal);
        if (index->WentWithHolder(ordinal)) ++counts.WentWithHolder;
    } else {
        remove = JudgeAheadRecord(options, record, bytes, place);
    }
    if constexpr (kCounting) {
        CountPlainBlock(index, index != nullptr, ordinal, bytes.substr(0, record.HeaderLength), record.ItemCode(),
                        place, remove);
    }
    ++ordinal;
    if (remove) ++counts.Removed;
    if constexpr (kWriting) {
        if (WritePlainBlock(remove ? removed : output, bytes) == Flow::Stop) return PlainStep::Failed;
    }
    if (!remove) ++writtenCount_;
    return std::nullopt;
}

// An own-lines judgement from the worker's verdicts; the reader's position
// moves as the block says.
bool FilterRun::JudgeAheadRecord(const RunOptions& options, const AheadRecord& record, std::string_view bytes,
                                 PlainPlace& place) {
    if (record.Settings) {
        reader_.TakePlainPosition(false, 0, 0, 0);
        return false;
    }
    reader_.TakePlainPosition(record.PositionSet, record.X, record.Y, record.Facet);
    const WorldObject& working = reader_.Working();
    place = {record.PositionSet, working.X, working.Y, working.Facet};
    ObjectFacts facts{record.ItemCode(), place.X, place.Y, place.Facet, false, nullptr};
    // A list loaded since the reading ahead began judges from here on.
    if (engine_.Filters.Generation() != aheadGeneration_) {
        if (options.UseProperties) facts.Lines = PlainLines(bytes, bytes.substr(0, record.HeaderLength));
        return SelectsForRemoval(options, facts);
    }
    OwnVerdicts verdicts = record.Verdicts;
    if (!record.PositionSet) {
        // It stands where an earlier block left the position.
        const JudgeLists lists = Lists();
        verdicts.PlaceSelected = PlaceSelects(options, lists, facts);
        verdicts.FacetSelected = FacetSelects(options, lists, facts);
    }
    return EveryVerdictSelects(options, verdicts);
}

}  // namespace scrubwell
