// Plain blocks (see LineEnds.h), which are nearly all of a server's save, go
// through here: one scan of their bytes finds what the run needs, and each
// block reaches the output as the piece of the input's buffer it is, before
// events run again (Exit closes the files from inside them). Whatever is not
// plain goes back to the general reader, one object at a time, so every odd
// case keeps its one handling there. The order of the steps per object (the
// event pump before the object is used up, the halt seen before the next
// one) is the general loop's.

#include <span>
#include <string_view>

#include "BlockText.h"
#include "ContainerSerial.h"
#include "FilterRun.h"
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

bool FilterRun::RunFilesStill(const LineReader* input, const LineWriter* output, const LineWriter* removed) const {
    const FileTable& files = engine_.Files;
    return files.ReaderOf(inputFileNumber_) == input && files.WriterOf(outputFileNumber_) == output &&
           (removedFileNumber_ == 0 || files.WriterOf(removedFileNumber_) == removed);
}

FilterRun::PlainStep FilterRun::PlainObjects(const RunOptions& options, const ContentsIndex* index,
                                             RunCounts& counts, uint32_t& ordinal) {
    // Loops of one text: a run that writes and keeps no report runs the loop
    // it always ran, untouched by what the others do.
    const bool writing = outputFileNumber_ != 0;
    if (tally_.Counting()) {
        return writing ? PlainObjectsAs<true, true>(options, index, counts, ordinal)
                       : PlainObjectsAs<true, false>(options, index, counts, ordinal);
    }
    return writing ? PlainObjectsAs<false, true>(options, index, counts, ordinal)
                   : PlainObjectsAs<false, false>(options, index, counts, ordinal);
}

template <bool kCounting, bool kWriting>
FilterRun::PlainStep FilterRun::PlainObjectsAs(const RunOptions& options, const ContentsIndex* index,
                                               RunCounts& counts, uint32_t& ordinal) {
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
    auto leave = [&](PlainStep step) {
        if (lastPositioned.PositionCount != 0) {
            reader_.DeferPositionLines(input->Buffered(),
                                       std::span<const size_t>(lastPositioned.PositionLines, lastPositioned.PositionCount));
        }
        return step;
    };
    for (;;) {
        NoteLateListLoad();
        if (abandoned_) return leave(PlainStep::Abandoned);
        const bool decided = index && ordinal < index->ObjectCount();
        if (index && !decided) return leave(PlainStep::General);
        PlainBlockMarks marks;
        if (!input->PeekPlainBlock(marks, false)) return leave(PlainStep::General);
        if (HaltRequested) return leave(PlainStep::Halted);
        PlainPlace place;
        if (!decided && !ReadPlainPlace(*input, marks, place)) return leave(PlainStep::General);
        host_.PumpEvents();
        // Exit closes every file inside the pump: the input's buffer is gone,
        // and a program that is ending has no next run to hand a position to.
        if (abandoned_) return PlainStep::Abandoned;
        // Events close files (a list file once loaded, or every file); while
        // the run's own are still the same, nothing changed for it. Otherwise
        // the general reader finds out, and nothing here is touched again.
        if (files.Closings() != closings) {
            if (!RunFilesStill(input, output, removed)) return PlainStep::General;
            closings = files.Closings();
        }
        const size_t start = input->NextUnread();
        input->TakePlainBlock(marks);
        ++plainBlocksTaken_;
        std::string_view bytes = input->Buffered().substr(start, marks.End - start);
        ++ProcessedCount;
        bool remove;
        std::string_view code;  // read only where it decides or is counted
        if (decided) {
            for (size_t line = 0; line < marks.PositionCount; ++line) {
                if (LineHoldsComma(input->Buffered().data() + marks.PositionLines[line])) {
                    lastPositioned = marks;
                    break;
                }
            }
            remove = index->Removed(ordinal);
            if (index->WentWithHolder(ordinal)) ++counts.WentWithHolder;
        } else {
            reader_.TakePlainPosition(place.Set, place.X, place.Y, place.Facet);
            code = ItemCodeOfWide(bytes.substr(0, marks.HeaderEnd - 1 - start));
            remove = SelectsForRemoval(options, code, place.X, place.Y, place.Facet);
        }
        if constexpr (kCounting) {
            if (decided) code = ItemCodeOfWide(bytes.substr(0, marks.HeaderEnd - 1 - start));
            ObjectPlace at = CountedAt(index, decided, ordinal, {place.X, place.Y, place.Facet});
            tally_.Count(code, at.X, at.Y, at.Facet, remove, decided && index->WentWithHolder(ordinal));
        }
        ++ordinal;
        if (remove) ++counts.Removed;
        if constexpr (kWriting) {
            if (LineWriter* to = remove ? removed : output) {
                if (Status failed = to->WriteRaw(bytes)) {
                    Fail(*failed);
                    return PlainStep::Failed;
                }
            }
        }
        if (!remove) ++writtenCount_;
    }
}

FilterRun::PlainStep FilterRun::PlainIndexObjects(const RunOptions& options, ContentsIndex& index,
                                                  ParseAhead* ahead) {
    return index.KeepsPlaces() ? PlainIndexObjectsAs<true>(options, index, ahead)
                               : PlainIndexObjectsAs<false>(options, index, ahead);
}

// For a report of places, the index also keeps where each object was read.
template <bool kKeepPlaces>
FilterRun::PlainStep FilterRun::PlainIndexObjectsAs(const RunOptions& options, ContentsIndex& index,
                                                    ParseAhead* ahead) {
    FileTable& files = engine_.Files;
    LineReader* input = files.ReaderOf(firstPassFileNumber_);
    if (!plainBlocks_ || !input) return PlainStep::General;
    uint64_t closings = files.Closings();
    for (;;) {
        if (abandoned_) return PlainStep::Abandoned;
        if (const AheadRecord* record = ahead ? ahead->At(input->NextUnreadOffset()) : nullptr) {
            if (HaltRequested) return PlainStep::Halted;
            host_.PumpEvents();
            if (abandoned_) return PlainStep::Abandoned;
            if (files.Closings() != closings) {
                if (files.ReaderOf(firstPassFileNumber_) != input) return PlainStep::General;
                closings = files.Closings();
            }
            // A file cut short since the worker read it: the general read tells.
            if (input->SkipBytes(record->Length, record->Lines)) return PlainStep::General;
            ++plainBlocksTaken_;
            ++blocksReadAhead_;
            reader_.TakePlainPosition(record->PositionSet, record->X, record->Y, record->Facet);
            ++ReadingCount;
            // A list loaded since the reading ahead began judges from here on.
            OwnVerdicts verdicts;
            if (engine_.Filters.Generation() == aheadGeneration_) {
                verdicts = {record->ItemSelected, record->PositionSet, record->PlaceSelected, record->FacetSelected};
            } else {
                const WorldObject& working = reader_.Working();
                verdicts = VerdictsOn(options, record->ItemCode(), working.X, working.Y, working.Facet);
            }
            index.Add(record->SerialValue(), record->ContainerValue(), verdicts);
            if constexpr (kKeepPlaces) {
                const WorldObject& working = reader_.Working();
                index.AddPlace({working.X, working.Y, working.Facet});
            }
            continue;
        }
        PlainBlockMarks marks;
        if (!input->PeekPlainBlock(marks, true)) return PlainStep::General;
        if (HaltRequested) return PlainStep::Halted;
        PlainPlace place;
        if (!ReadPlainPlace(*input, marks, place)) return PlainStep::General;
        host_.PumpEvents();
        if (abandoned_) return PlainStep::Abandoned;
        if (files.Closings() != closings) {
            if (files.ReaderOf(firstPassFileNumber_) != input) return PlainStep::General;
            closings = files.Closings();
        }
        std::string_view buffered = input->Buffered();
        std::optional<uint64_t> serial = SerialOfLineAt(buffered, marks.SerialLine, kSerialKey.size());
        std::optional<uint64_t> container = SerialOfLineAt(buffered, marks.ContainerLine, kContainerKey.size());
        const size_t start = input->NextUnread();
        std::string_view header = buffered.substr(start, marks.HeaderEnd - 1 - start);
        input->TakePlainBlock(marks);
        ++plainBlocksTaken_;
        reader_.TakePlainPosition(place.Set, place.X, place.Y, place.Facet);
        ++ReadingCount;
        index.Add(serial, container, VerdictsOn(options, ItemCodeOfWide(header), place.X, place.Y, place.Facet));
        if constexpr (kKeepPlaces) index.AddPlace({place.X, place.Y, place.Facet});
    }
}

}  // namespace scrubwell
