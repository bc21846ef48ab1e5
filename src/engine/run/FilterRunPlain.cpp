// Plain blocks (see LineEnds.h), which are nearly all of a server's save, go
// through here as records (BlockRecord.h), whether a thread read them ahead
// or the run's own scan found them: each block is judged from its record and
// reaches the output as the piece of the input's buffer it is, before events
// run again (they may close files: a list file's, or all of them). Whatever
// is not plain goes back to the general reader, one object at a time, so
// every odd case keeps its one handling there. The order of the steps per
// object (the event pump before the object is used up, the halt seen before
// the next one) is the general loop's.

#include <string_view>

#include "FilterRun.h"
#include "FilterRunRecords.h"
#include "LineWriter.h"

namespace scrubwell {

// Every line of a plain block starts within a scanned chunk.
static_assert(kPlainLookAhead >= kWideReadBytes);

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

// The pass that writes: own lines, or the second pass of a run whose
// contents follow their holder ('index' decided every object).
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
    const AheadPass pass = index ? AheadPass::Decided : AheadPass::OwnLines;
    // Filled anew for every block the scan here finds: made once, not per block.
    PlainBlockMarks marks;
    BlockRecord made;
    for (;;) {
        NoteLateListLoad();
        if (abandoned_) return PlainStep::Abandoned;
        if (index && ordinal >= index->ObjectCount()) return PlainStep::General;
        std::optional<PlainStep> stop;
        const BlockRecord* record = ahead ? WritingRecordAt(*ahead, input, output, removed, closings, stop) : nullptr;
        if (stop) return *stop;
        if (!record && !(record = MakeRecord(*input, marks, JudgeNow(options, pass), made))) return PlainStep::General;
        if (HaltRequested) return PlainStep::Halted;
        if (std::optional<PlainStep> stop = PumpBeforeBlock(input, output, removed, closings)) return *stop;
        const std::optional<std::string_view> bytes = TakeRecordedBytes(*input, *record, record == &made ? &marks : nullptr);
        if (!bytes) return PlainStep::General;
        stop = UseWrittenBlock<kCounting, kWriting>(options, index, *record, *bytes, output, removed, counts, ordinal);
        if (stop) return *stop;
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

// 'code' is the one the judgement read; a decided object was judged
// without it.
void FilterRun::CountPlainBlock(const ContentsIndex* index, bool decided, uint32_t ordinal, std::string_view header,
                                std::string_view code, const ObjectPlace& place, bool remove) {
    // A settings block is no object of the world: the report leaves it out.
    if (IsSettingsHeader(header)) {
        tally_.CountSettingsBlock();
        return;
    }
    if (decided) code = ItemCodeOfWide(header);
    const ObjectPlace at = CountedAt(index, decided, ordinal, place);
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

// For a report of places, the index also keeps where each object was read.
template <bool kKeepPlaces>
FilterRun::PlainStep FilterRun::PlainIndexObjectsAs(const RunOptions& options, ContentsIndex& index,
                                                    ParseAhead* ahead) {
    LineReader* input = engine_.Files.ReaderOf(firstPassFileNumber_);
    if (!plainBlocks_ || !input) return PlainStep::General;
    uint64_t closings = engine_.Files.Closings();
    PlainBlockMarks marks;  // as in PlainObjectsAs
    BlockRecord made;
    for (;;) {
        if (abandoned_) return PlainStep::Abandoned;
        std::optional<PlainStep> stop;
        const BlockRecord* record = ahead ? IndexRecordAt(*ahead, input, closings, stop) : nullptr;
        if (stop) return *stop;
        if (!record && !(record = MakeRecord(*input, marks, JudgeNow(options, AheadPass::Index), made))) {
            return PlainStep::General;
        }
        if (HaltRequested) return PlainStep::Halted;
        if (std::optional<PlainStep> stop = PumpBeforeFirstPassBlock(input, closings)) return *stop;
        const std::optional<std::string_view> bytes = TakeRecordedBytes(*input, *record, record == &made ? &marks : nullptr);
        if (!bytes) return PlainStep::General;
        AddRecord<kKeepPlaces>(options, index, *record, *bytes);
    }
}

}  // namespace scrubwell
