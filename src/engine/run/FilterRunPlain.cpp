// Plain blocks (see LineEnds.h), which are nearly all of a server's save, go
// through here: one scan of their bytes finds what the run needs, and each
// block reaches the output as the piece of the input's buffer it is, before
// events run again (they may close files: a list file's, or all of them).
// Whatever is not plain goes back to the general reader, one object at a
// time, so every odd case keeps its one handling there. The order of the
// steps per object (the event pump before the object is used up, the halt
// seen before the next one) is the general loop's.

#include <span>
#include <string_view>

#include "BlockText.h"
#include "ContainerSerial.h"
#include "FilterRun.h"
#include "FilterRunPlainAhead.h"
#include "LineWriter.h"

namespace scrubwell {

// Every line of a plain block starts within a scanned chunk.
static_assert(kPlainLookAhead >= kWideReadBytes);

bool FilterRun::ReadPlainPlace(const LineReader& input, const PlainBlockMarks& marks, PlainPlace& place) const {
    const WorldObject& working = reader_.Working();
    place = {false, working.X, working.Y, working.Facet};
    return ReadPositionLinesWide(input.Buffered(), std::span<const size_t>(marks.PositionLines, marks.PositionCount),
                                 place.Set, place.X, place.Y, place.Facet);
}

const WorldObject* FilterRun::PlainLines(std::string_view bytes, std::string_view header) {
    plainObject_.SetBorrowed(bytes, header, true);
    return &plainObject_;
}

bool FilterRun::RunFilesStill(const LineReader* input, const LineWriter* output, const LineWriter* removed) const {
    const FileTable& files = engine_.Files;
    return files.ReaderOf(inputFileNumber_) == input && files.WriterOf(outputFileNumber_) == output &&
           (removedFileNumber_ == 0 || files.WriterOf(removedFileNumber_) == removed);
}

FilterRun::PlainStep FilterRun::PlainObjects(const RunOptions& options, const ContentsIndex* index,
                                             RunCounts& counts, uint32_t& ordinal, ParseAhead* ahead) {
    // Loops of one text: a run that writes and keeps no report runs the loop
    // it always ran, untouched by what the others do.
    const bool writing = outputFileNumber_ != 0;
    if (tally_.Counting()) {
        return writing ? PlainObjectsAs<true, true>(options, index, counts, ordinal, ahead)
                       : PlainObjectsAs<true, false>(options, index, counts, ordinal, ahead);
    }
    return writing ? PlainObjectsAs<false, true>(options, index, counts, ordinal, ahead)
                   : PlainObjectsAs<false, false>(options, index, counts, ordinal, ahead);
}

template <bool kCounting, bool kWriting>
FilterRun::PlainStep FilterRun::PlainObjectsAs(const RunOptions& options, const ContentsIndex* index,
                                               RunCounts& counts, uint32_t& ordinal, ParseAhead* ahead) {
    FileTable& files = engine_.Files;
    LineReader* input = files.ReaderOf(inputFileNumber_);
    LineWriter* output = files.WriterOf(outputFileNumber_);
    LineWriter* removed = removedFileNumber_ ? files.WriterOf(removedFileNumber_) : nullptr;
    // A dry run has no output to write to.
    if (!plainBlocks_ || !input || (kWriting && !output) || (removedFileNumber_ && !removed)) return PlainStep::General;
    uint64_t closings = files.Closings();
    // The position lines of decided objects only matter to the objects after
    // the pass, so only the last block's are kept, and handed to the reader
    // before its buffer can move, whatever ends the loop.
    PlainBlockMarks lastPositioned;
    auto leave = [&](PlainStep step) { return HandOverLastPosition(*input, lastPositioned, step); };
    // Filled anew by every peek that finds a block: made once, not per block.
    PlainBlockMarks marks;
    for (;;) {
        NoteLateListLoad();
        if (abandoned_) return leave(PlainStep::Abandoned);
        const bool decided = index && ordinal < index->ObjectCount();
        if (index && !decided) return leave(PlainStep::General);
        if (ahead) {
            // Handed over now: waiting for a record runs events, and taking
            // its bytes may move the buffer.
            leave(PlainStep::General);
            lastPositioned.PositionCount = 0;
            std::optional<PlainStep> stop;
            if (const AheadRecord* record = WritingRecordAt(*ahead, input, output, removed, closings, stop)) {
                if (HaltRequested) return PlainStep::Halted;
                if (std::optional<PlainStep> stop = PumpBeforeBlock(input, output, removed, closings)) return *stop;
                stop = TakeAheadBlock<kCounting, kWriting>(options, index, *record, *input, output, removed, counts,
                                                           ordinal);
                if (stop) return *stop;
                continue;
            }
            if (stop) return *stop;
        }
        if (!input->PeekPlainBlock(marks, false)) return leave(PlainStep::General);
        if (HaltRequested) return leave(PlainStep::Halted);
        // A decided object's place and kind were judged by the first pass.
        PlainPlace place;
        const bool settings = !decided && IsSettingsHeader(PlainHeader(*input, marks));
        if (!decided && !settings && !ReadPlainPlace(*input, marks, place)) return leave(PlainStep::General);
        if (std::optional<PlainStep> stop = PumpBeforeBlock(input, output, removed, closings)) return *stop;
        const size_t start = input->NextUnread();
        input->TakePlainBlock(marks);
        ++plainBlocksTaken_;
        std::string_view bytes = input->Buffered().substr(start, marks.End - start);
        std::string_view header = bytes.substr(0, marks.HeaderEnd - 1 - start);
        ++ProcessedCount;
        bool remove;
        std::string_view code;  // read only where it decides or is counted
        if (decided) {
            if (index->HadPosition(ordinal)) lastPositioned = marks;
            remove = index->Removed(ordinal);
            if (index->WentWithHolder(ordinal)) ++counts.WentWithHolder;
        } else {
            if (!settings) code = ItemCodeOfWide(header);
            remove = JudgePlainBlock(options, settings, place, bytes, header, code);
        }
        if constexpr (kCounting) CountPlainBlock(index, decided, ordinal, header, code, place, remove);
        ++ordinal;
        if (remove) ++counts.Removed;
        if constexpr (kWriting) {
            if (WritePlainBlock(remove ? removed : output, bytes) == Flow::Stop) return PlainStep::Failed;
        }
        if (!remove) ++writtenCount_;
    }
}

// The events run before a block is used up; what they did may end the loop.
std::optional<FilterRun::PlainStep> FilterRun::PumpBeforeBlock(const LineReader* input, const LineWriter* output,
                                                               const LineWriter* removed, uint64_t& closings) {
    host_.PumpEvents();
    return AfterEvents(input, output, removed, closings);
}

std::optional<FilterRun::PlainStep> FilterRun::AfterEvents(const LineReader* input, const LineWriter* output,
                                                           const LineWriter* removed, uint64_t& closings) {
    // A program that is ending has no next run to hand a position to; and
    // whatever closed every file inside the pump took the input's buffer
    // with it.
    if (abandoned_) return PlainStep::Abandoned;
    // Events close files (a list file once loaded, or every file); while the
    // run's own are still the same, nothing changed for it. Otherwise the
    // general reader finds out, and nothing here is touched again.
    const FileTable& files = engine_.Files;
    if (files.Closings() != closings) {
        if (!RunFilesStill(input, output, removed)) return PlainStep::General;
        closings = files.Closings();
    }
    return std::nullopt;
}

// As PumpBeforeBlock, in the first pass, whose only file is its input.
std::optional<FilterRun::PlainStep> FilterRun::PumpBeforeFirstPassBlock(const LineReader* input, uint64_t& closings) {
    host_.PumpEvents();
    if (abandoned_) return PlainStep::Abandoned;
    if (!FirstPassInputStill(input, closings)) return PlainStep::General;
    return std::nullopt;
}

FilterRun::Flow FilterRun::WritePlainBlock(LineWriter* to, std::string_view bytes) {
    if (to == nullptr) return Flow::Continue;
    if (Status failed = to->WriteRaw(bytes)) {
        Fail(*failed);
        return Flow::Stop;
    }
    return Flow::Continue;
}

FilterRun::PlainStep FilterRun::HandOverLastPosition(const LineReader& input, const PlainBlockMarks& lastPositioned,
                                                     PlainStep step) {
    if (lastPositioned.PositionCount != 0) {
        reader_.DeferPositionLines(input.Buffered(),
                                   std::span<const size_t>(lastPositioned.PositionLines, lastPositioned.PositionCount));
    }
    return step;
}

// An own-lines judgement; the reader's position moves as the block says.
bool FilterRun::JudgePlainBlock(const RunOptions& options, bool settings, const PlainPlace& place,
                                std::string_view bytes, std::string_view header, std::string_view code) {
    if (settings) {
        reader_.TakePlainPosition(false, 0, 0, 0);
        return false;
    }
    reader_.TakePlainPosition(place.Set, place.X, place.Y, place.Facet);
    ObjectFacts facts{code, place.X, place.Y, place.Facet, false, nullptr};
    if (options.UseProperties) facts.Lines = PlainLines(bytes, header);
    return SelectsForRemoval(options, facts);
}

// 'code' is the one the judgement read; a decided object was judged
// without it.
void FilterRun::CountPlainBlock(const ContentsIndex* index, bool decided, uint32_t ordinal, std::string_view header,
                                std::string_view code, const PlainPlace& place, bool remove) {
    // A settings block is no object of the world: the report leaves it out.
    if (IsSettingsHeader(header)) {
        tally_.CountSettingsBlock();
        return;
    }
    if (decided) code = ItemCodeOfWide(header);
    const ObjectPlace at = CountedAt(index, decided, ordinal, {place.X, place.Y, place.Facet});
    tally_.Count(code, at.X, at.Y, at.Facet, remove, decided && index->WentWithHolder(ordinal));
}

FilterRun::PlainStep FilterRun::PlainIndexObjects(const RunOptions& options, ContentsIndex& index,
                                                  ParseAhead* ahead) {
    return index.KeepsPlaces() ? PlainIndexObjectsAs<true>(options, index, ahead)
                               : PlainIndexObjectsAs<false>(options, index, ahead);
}

// Events close files (a list file once loaded, or every file): while the
// first pass's own input is still the same, nothing changed for it.
bool FilterRun::FirstPassInputStill(const LineReader* input, uint64_t& closings) const {
    const FileTable& files = engine_.Files;
    if (files.Closings() == closings) return true;
    if (files.ReaderOf(firstPassFileNumber_) != input) return false;
    closings = files.Closings();
    return true;
}

// The record a worker read ahead at the next block, or none; events may run
// while it waits. 'stop' is set when the loop must end here.
const AheadRecord* FilterRun::AheadRecordAt(const RunOptions& options, ParseAhead* ahead, const LineReader* input,
                                            uint64_t& closings, std::optional<PlainStep>& stop) {
    // The property filter reads the lines, which a record has not: after a
    // list load, the blocks are read here again.
    auto recordsJudge = [&] { return !options.UseProperties || engine_.Filters.Generation() == aheadGeneration_; };
    if (!ahead || !recordsJudge()) return nullptr;
    const AheadRecord* record = ahead->At(input->NextUnreadOffset());
    if (ahead->EventsRanWhileWaiting()) {
        if (abandoned_) {
            stop = PlainStep::Abandoned;
            return nullptr;
        }
        if (!FirstPassInputStill(input, closings)) {
            stop = PlainStep::General;
            return nullptr;
        }
        if (!recordsJudge()) return nullptr;
    }
    // A failed worker is reported by the loop around.
    if (record == nullptr && ahead->WorkersFailed()) stop = PlainStep::General;
    return record;
}

template <bool kKeepPlaces>
void FilterRun::AddAheadRecord(const RunOptions& options, ContentsIndex& index, const AheadRecord& record) {
    ++plainBlocksTaken_;
    ++blocksReadAhead_;
    reader_.TakePlainPosition(record.PositionSet, record.X, record.Y, record.Facet);
    ++ReadingCount;
    // A list loaded since the reading ahead began judges from here on.
    const WorldObject& working = reader_.Working();
    const OwnVerdicts verdicts =
        engine_.Filters.Generation() == aheadGeneration_
            ? record.Verdicts
            : VerdictsOn(options, ObjectFacts{record.ItemCode(), working.X, working.Y, working.Facet,
                                              record.Settings, nullptr});
    index.Add(record.SerialValue(), record.ContainerValue(), verdicts);
    if constexpr (kKeepPlaces) index.AddPlace({working.X, working.Y, working.Facet});
}

template <bool kKeepPlaces>
void FilterRun::AddPlainBlock(const RunOptions& options, ContentsIndex& index, LineReader& input,
                              const PlainBlockMarks& marks, bool settings, const PlainPlace& place) {
    std::string_view buffered = input.Buffered();
    std::optional<uint64_t> serial, container;
    if (!settings) {
        serial = SerialOfLineAt(buffered, marks.SerialLine, kSerialKey.size());
        container = SerialOfLineAt(buffered, marks.ContainerLine, kContainerKey.size());
    }
    const size_t start = input.NextUnread();
    input.TakePlainBlock(marks);
    ++plainBlocksTaken_;
    reader_.TakePlainPosition(place.Set, place.X, place.Y, place.Facet);
    ++ReadingCount;
    std::string_view header = buffered.substr(start, marks.HeaderEnd - 1 - start);
    ObjectFacts facts{ItemCodeOfWide(header), place.X, place.Y, place.Facet, settings, nullptr};
    if (options.UseProperties) facts.Lines = PlainLines(buffered.substr(start, marks.End - start), header);
    index.Add(serial, container, VerdictsOn(options, facts));
    if constexpr (kKeepPlaces) index.AddPlace({place.X, place.Y, place.Facet});
}

// For a report of places, the index also keeps where each object was read.
template <bool kKeepPlaces>
FilterRun::PlainStep FilterRun::PlainIndexObjectsAs(const RunOptions& options, ContentsIndex& index,
                                                    ParseAhead* ahead) {
    LineReader* input = engine_.Files.ReaderOf(firstPassFileNumber_);
    if (!plainBlocks_ || !input) return PlainStep::General;
    uint64_t closings = engine_.Files.Closings();
    PlainBlockMarks marks;  // as in PlainObjects
    for (;;) {
        if (abandoned_) return PlainStep::Abandoned;
        std::optional<PlainStep> stop;
        if (const AheadRecord* record = AheadRecordAt(options, ahead, input, closings, stop)) {
            if (HaltRequested) return PlainStep::Halted;
            if (std::optional<PlainStep> stop = PumpBeforeFirstPassBlock(input, closings)) return *stop;
            // A file cut short since the worker read it: the general read tells.
            if (input->SkipBytes(record->Length, record->Lines)) return PlainStep::General;
            AddAheadRecord<kKeepPlaces>(options, index, *record);
            continue;
        }
        if (stop) return *stop;
        if (!input->PeekPlainBlock(marks, true)) return PlainStep::General;
        if (HaltRequested) return PlainStep::Halted;
        const bool settings = IsSettingsHeader(PlainHeader(*input, marks));
        PlainPlace place;
        if (!settings && !ReadPlainPlace(*input, marks, place)) return PlainStep::General;
        if (std::optional<PlainStep> stop = PumpBeforeFirstPassBlock(input, closings)) return *stop;
        AddPlainBlock<kKeepPlaces>(options, index, *input, marks, settings, place);
    }
}

}  // namespace scrubwell
