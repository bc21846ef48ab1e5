// The plain-block scan (see LineEnds.h): the events of a slice of the
// buffer found at once, and each block a walk over its few events.

#include <algorithm>
#include <string>
#include <string_view>

#include "ChunkScan.h"
#include "LineEnds.h"
#include "LineReader.h"
#include "LineStarts.h"

namespace scrubwell {

namespace {
// Chunks scanned ahead at a time: the events fit in the cache with the bytes.
constexpr size_t kPlainSliceChunks = 256;
}  // namespace

bool LineReader::ScanPlainSlice() {
    constexpr size_t kSliceEvents = kPlainSliceChunks * kChunkBytes;
    // Events already used are dropped, so the list grows only for a block
    // longer than a slice.
    if (plainNextEvent_ == plainEventCount_) plainNextEvent_ = plainEventCount_ = 0;
    if (plainEventsCapacity_ - plainEventCount_ < kSliceEvents) {
        std::copy(plainEvents_.get() + plainNextEvent_, plainEvents_.get() + plainEventCount_, plainEvents_.get());
        plainEventCount_ -= plainNextEvent_;
        plainNextEvent_ = 0;
        if (plainEventsCapacity_ - plainEventCount_ < kSliceEvents) GrowPlainEvents(plainEventCount_ + kSliceEvents);
    }
    const size_t before = plainScanned_;
    const char* data = buffer_.data();
#if defined(SCRUBWELL_HAVE_AVX2_CHUNKS)
    static const bool avx2 = CpuHasAvx2();
    if (avx2) {
        plainScanned_ = ScanPlainEventsAvx2(data, plainScanned_, end_, kPlainSliceChunks, plainLineFeeds_,
                                            plainEvents_.get(), plainEventCount_, plainScanHasSerials_);
    } else
#endif
    {
        plainScanned_ = plainScanHasSerials_
                            ? ScanPlainEventsWith<true>(data, plainScanned_, end_, kPlainSliceChunks, plainLineFeeds_,
                                                        plainEvents_.get(), plainEventCount_)
                            : ScanPlainEventsWith<false>(data, plainScanned_, end_, kPlainSliceChunks,
                                                         plainLineFeeds_, plainEvents_.get(), plainEventCount_);
    }
    return plainScanned_ != before;
}

bool LineReader::PeekPlainBlock(PlainBlockMarks& marks, bool serials) {
    // The scan looks at the byte before each chunk, which the buffer's first
    // has not: a block there (once a refill) takes the general read. A plain
    // header has no blank to trim before it, so its bytes are its text.
    if (begin_ == 0 || !IsHeaderText(std::string_view(buffer_.data() + begin_, end_ - begin_))) return false;
    const size_t start = begin_;
    ResumePlainScan(start, serials);
    if (!FindPlainHeaderEnd(start, marks)) return false;
    marks.PositionCount = 0;
    marks.SerialLine = marks.ContainerLine = kNoLine;
    return WalkPlainBlock(start, marks, serials);
}

// The events already found serve a block within the bytes they cover, read
// with the same keys; otherwise the scan starts again at the block.
void LineReader::ResumePlainScan(size_t start, bool serials) {
    if (plainScanned_ == kNoLine || start < plainScanFrom_ || start >= plainScanned_ ||
        serials != plainScanHasSerials_) {
        plainScanFrom_ = plainScanned_ = start;
        plainEventCount_ = plainNextEvent_ = 0;
        plainLineFeeds_ = 0;
        plainLineNumberAtFrom_ = lineNumber_;
        plainScanHasSerials_ = serials;
    }
    // Events of bytes the general read took since.
    while (plainNextEvent_ < plainEventCount_ && PlainEventOffset(plainEvents_[plainNextEvent_]) < start) {
        ++plainNextEvent_;
    }
}

// The header as read is its trimmed self only without a blank before its
// CR; the end marker (IsEndMarkerText) ends the objects instead of opening one.
bool LineReader::FindPlainHeaderEnd(size_t start, PlainBlockMarks& marks) const {
    const char* data = buffer_.data();
    const char* headerEnd = FindLineFeed(data + start, data + end_);
    if (headerEnd == data + end_) return false;
    marks.HeaderEnd = static_cast<size_t>(headerEnd - data);
    const size_t headerCr = marks.HeaderEnd - 1;
    if (data[headerCr] != '\r' || data[headerCr - 1] == ' ') return false;
    return !IsEndMarkerText(std::string_view(data + start, headerCr - start));
}

// From event to event (the line ends worth a look) to the empty line that
// ends the block; anything not plain on the way gives up. The scan keeps
// kPlainLookAhead bytes buffered past every event's chunk, so that many are
// readable at each line start.
bool LineReader::WalkPlainBlock(size_t start, PlainBlockMarks& marks, bool serials) {
    const char* data = buffer_.data();
    for (size_t next = plainNextEvent_;; ++next) {
        if (next == plainEventCount_) {
            size_t used = next - plainNextEvent_;
            if (!ScanPlainSlice()) return false;  // the block's end is not buffered yet
            next = plainNextEvent_ + used;        // the slice may have moved the list
            if (next == plainEventCount_) return false;
        }
        const uint64_t event = plainEvents_[next];
        const size_t lineFeed = PlainEventOffset(event);
        if (lineFeed - start > kMaxPlainBlockBytes) return false;
        if (data[lineFeed - 1] != '\r') return false;
        const size_t at = lineFeed + 1;
        if (BeginsWithPositionKey(data + at, kPlainLookAhead)) {
            if (marks.PositionCount == kMaxPlainPositionLines) return false;
            marks.PositionLines[marks.PositionCount++] = at;
            continue;
        }
        if (IsEmptyLineAt(data + at, kPlainLookAhead)) {
            if (data[at] == '\n') return false;  // an empty line without its CR
            marks.End = at + 2;
            marks.NextEvent = next + 1;
            marks.Lines = plainLineNumberAtFrom_ + PlainEventLineFeedsBefore(event) + 2 - lineNumber_;
            return true;
        }
        if (serials) NoteSerialLine(at, marks);
    }
}

// Left unset: a reader per slice of a file would otherwise clear a list it
// writes before it reads.
void LineReader::GrowPlainEvents(size_t capacity) {
    capacity = std::max(capacity, 2 * plainEventsCapacity_);
    std::unique_ptr<uint64_t[]> grown(new uint64_t[capacity]);
    std::copy(plainEvents_.get(), plainEvents_.get() + plainEventCount_, grown.get());
    plainEvents_ = std::move(grown);
    plainEventsCapacity_ = capacity;
}

// The first SERIAL= and the first CONT= line of the block.
void LineReader::NoteSerialLine(size_t at, PlainBlockMarks& marks) const {
    const char* line = buffer_.data() + at;
    if (BeginsWithSerialKey(line, kPlainLookAhead)) {
        if (marks.SerialLine == kNoLine) marks.SerialLine = at;
    } else if (marks.ContainerLine == kNoLine && BeginsWithContainerKey(line, kPlainLookAhead)) {
        marks.ContainerLine = at;
    }
}

Status LineReader::SkipBytes(uint64_t count, int64_t lines) {
    while (count > 0) {
        keepFrom_ = begin_;
        if (begin_ == end_) {
            if (eof_) return PastEndOfFile();
            if (Status failed = Refill()) return failed;
            continue;
        }
        size_t take = end_ - begin_ < count ? end_ - begin_ : static_cast<size_t>(count);
        begin_ += take;
        count -= take;
    }
    keepFrom_ = lastLineStart_ = begin_;
    lastLineHadCr_ = true;
    lineNumber_ += lines;
    return std::nullopt;
}

Failure LineReader::PastEndOfFile() const {
    return Failure::Make(kInputPastEndOfFile, "after line " + std::to_string(lineNumber_) + " of " + path_);
}

Result<std::string_view> LineReader::TakeBytesAfterRefill(uint64_t count, int64_t lines) {
    keepFrom_ = begin_;
    while (end_ - begin_ < count) {
        if (eof_) return PastEndOfFile();
        if (Status failed = Refill()) return *failed;
    }
    return TakeBytes(count, lines);
}

Result<bool> LineReader::BufferMore() {
    if (eof_) return false;
    keepFrom_ = begin_ > 0 ? begin_ - 1 : 0;
    const size_t before = end_ - keepFrom_;
    if (Status failed = Refill()) return *failed;
    return end_ - keepFrom_ > before;
}

void LineReader::TakePlainBlock(const PlainBlockMarks& marks) {
    keepFrom_ = begin_;
    begin_ = marks.End;
    lastLineStart_ = begin_;
    lastLineHadCr_ = true;
    lineNumber_ += marks.Lines;
    plainNextEvent_ = marks.NextEvent;
}

}  // namespace scrubwell
