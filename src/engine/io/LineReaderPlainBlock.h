#pragma once
// The plain-block peek (see LineEnds.h) and the move that uses up the block
// it found, inline where they run once per block: where records are made, on
// the run's thread and on the threads reading ahead. The events the peek
// walks are found in slices by LineReaderPlain.cpp.

#include <string_view>

#include "LineEnds.h"
#include "LineReader.h"
#include "LineStarts.h"

namespace scrubwell {

inline bool LineReader::PeekPlainBlock(PlainBlockMarks& marks, bool serials) {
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
inline void LineReader::ResumePlainScan(size_t start, bool serials) {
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
inline bool LineReader::FindPlainHeaderEnd(size_t start, PlainBlockMarks& marks) const {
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
inline bool LineReader::WalkPlainBlock(size_t start, PlainBlockMarks& marks, bool serials) {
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

// The first SERIAL= and the first CONT= line of the block.
inline void LineReader::NoteSerialLine(size_t at, PlainBlockMarks& marks) const {
    const char* line = buffer_.data() + at;
    if (BeginsWithSerialKey(line, kPlainLookAhead)) {
        if (marks.SerialLine == kNoLine) marks.SerialLine = at;
    } else if (marks.ContainerLine == kNoLine && BeginsWithContainerKey(line, kPlainLookAhead)) {
        marks.ContainerLine = at;
    }
}

inline void LineReader::TakePlainBlock(const PlainBlockMarks& marks) {
    keepFrom_ = begin_;
    begin_ = marks.End;
    lastLineStart_ = begin_;
    lastLineHadCr_ = true;
    lineNumber_ += marks.Lines;
    plainNextEvent_ = marks.NextEvent;
}

// The same peek behind a call, for the run's own loop, which also takes the
// records read ahead and writes: inlined there, it crowded the steps after it
// out of the inliner's budget (a run without threads reading ahead counted
// 2 % more instructions than with the call).
bool PeekPlainBlockApart(LineReader& reader, PlainBlockMarks& marks, bool serials);

}  // namespace scrubwell
