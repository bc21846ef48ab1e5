#include "LineReader.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <utility>

#include "ChunkScan.h"
#include "FormatKeys.h"
#include "LineEnds.h"

namespace scrubwell {


LineReader::LineReader(systemfile::Handle fd, std::string path, size_t bufferBytes)
    : fd_(fd), path_(std::move(path)), buffer_(bufferBytes) {}

LineReader::~LineReader() { Close(); }

int LineReader::Close() {
    if (fd_ < 0) return 0;
    int result = systemfile::Close(fd_);
    fd_ = -1;
    return result;
}

Failure LineReader::ReadFailure(int error) const {
    // Every fault of a read is a device fault, but a wait a halt cut short.
    bool interrupted = systemfile::FailureNumberOf(error, systemfile::Operation::Reading) == kUserInterrupt;
    return Failure::Make(interrupted ? kUserInterrupt : kDeviceIoError, systemfile::SystemMessage(error) +
                                                                            " reading " + path_ + " after line " +
                                                                            std::to_string(lineNumber_));
}

Failure LineReader::TooLong(const char* what) const {
    return Failure::Make(kOutOfMemory, std::string(what) + " larger than 256 MiB at line " +
                                           std::to_string(lineNumber_ + 1) + " of " + path_);
}

// Moves the bytes still needed to the front and reads more behind them; the
// buffer grows only when those bytes fill it. Offsets into the buffer shift
// with the move.
Status LineReader::Refill() {
    ForgetPlainEvents();
    size_t keep = keepFrom_ < begin_ ? keepFrom_ : begin_;
    if (keep > 0) {
        bufferOffset_ += keep;
        std::memmove(buffer_.data(), buffer_.data() + keep, end_ - keep);
        end_ -= keep;
        begin_ -= keep;
        keepFrom_ -= keep;
        lastLineStart_ = lastLineStart_ >= keep ? lastLineStart_ - keep : 0;
    }
    if (end_ == buffer_.size()) {
        if (buffer_.size() >= kMaxLineBytes) return TooLong(keepFrom_ < begin_ ? "a block" : "a line");
        buffer_.Grow(buffer_.size() * 2, end_);
    }
    size_t got = 0;
    if (int error = systemfile::Read(fd_, buffer_.data() + end_, buffer_.size() - end_, got)) return ReadFailure(error);
    end_ += got;
    if (got == 0) eof_ = true;
    return std::nullopt;
}

Result<bool> LineReader::SkipPrefix(std::string_view prefix) {
    keepFrom_ = begin_;
    // A pipe may hand over fewer bytes than the prefix at first.
    while (end_ - begin_ < prefix.size() && !eof_) {
        if (Status failed = Refill()) return *failed;
    }
    if (std::string_view(buffer_.data() + begin_, end_ - begin_).substr(0, prefix.size()) != prefix) return false;
    begin_ += prefix.size();
    keepFrom_ = begin_;
    return true;
}

Result<bool> LineReader::AtEndAfterRefill() {
    keepFrom_ = begin_;  // the lines handed out before are given up here
    while (begin_ == end_ && !eof_) {
        if (Status failed = Refill()) return *failed;
    }
    return begin_ == end_;
}

Result<std::string_view> LineReader::ReadLine() {
    keepFrom_ = begin_;
    size_t scanned = 0;
    for (;;) {
        const char* from = buffer_.data() + begin_ + scanned;
        const char* lf = FindLineFeed(from, buffer_.data() + end_);
        size_t lineEnd;
        size_t next;
        if (lf != buffer_.data() + end_) {
            lineEnd = static_cast<size_t>(lf - buffer_.data());
            next = lineEnd + 1;
            lastLineHadCr_ = lineEnd > begin_ && buffer_[lineEnd - 1] == '\r';
            if (lastLineHadCr_) --lineEnd;
        } else if (eof_) {
            if (begin_ == end_) {
                return Failure::Make(kInputPastEndOfFile, "after line " + std::to_string(lineNumber_) + " of " + path_);
            }
            lineEnd = next = end_;
            lastLineHadCr_ = false;
        } else {
            scanned = end_ - begin_;
            if (Status failed = Refill()) return *failed;
            continue;
        }
        lastLineStart_ = begin_;
        std::string_view line(buffer_.data() + begin_, lineEnd - begin_);
        begin_ = next;
        ++lineNumber_;
        return line;
    }
}

void NotePositionLine(std::vector<size_t>& positionLines, size_t offset) { positionLines.push_back(offset); }

// Whether the bytes buffered so far tell what the line at 'at' is: they do
// unless they could still become the start of an empty line or a key.
bool LineReader::CanJudgeLineAt(size_t at, bool serials) const {
    size_t available = end_ - at;
    if (available >= kLongestKeyBytes) return true;
    if (available == 0) return false;
    std::string_view start(buffer_.data() + at, available);
    auto couldBecome = [&](std::string_view key) { return key.size() > available && key.starts_with(start); };
    if (couldBecome("\r\n") || couldBecome(kPositionKey)) return false;
    return !serials || !(couldBecome(kSerialKey) || couldBecome(kContainerKey));
}

namespace {

ChunkScanStop ScanChunks(const char* data, size_t end, ChunkScanState& state, bool serials) {
#if defined(SCRUBWELL_HAVE_AVX2_CHUNKS)
    static const bool avx2 = CpuHasAvx2();
    if (avx2) return ScanChunksAvx2(data, end, state, serials);
#endif
    return serials ? ScanChunksWith<true>(data, end, state) : ScanChunksWith<false>(data, end, state);
}

}  // namespace

namespace {
// Chunks scanned ahead at a time: the events fit in the cache with the bytes.
constexpr size_t kPlainSliceChunks = 256;
}  // namespace

bool LineReader::ScanPlainSlice() {
    if (plainEvents_.size() < kPlainSliceChunks * kChunkBytes) plainEvents_.resize(kPlainSliceChunks * kChunkBytes);
    // Events already used are dropped, so the list never grows.
    if (plainNextEvent_ == plainEventCount_) plainNextEvent_ = plainEventCount_ = 0;
    if (plainEvents_.size() - plainEventCount_ < kPlainSliceChunks * kChunkBytes) {
        std::copy(plainEvents_.begin() + static_cast<ptrdiff_t>(plainNextEvent_),
                  plainEvents_.begin() + static_cast<ptrdiff_t>(plainEventCount_), plainEvents_.begin());
        plainEventCount_ -= plainNextEvent_;
        plainNextEvent_ = 0;
        if (plainEvents_.size() - plainEventCount_ < kPlainSliceChunks * kChunkBytes) {
            plainEvents_.resize(plainEventCount_ + kPlainSliceChunks * kChunkBytes);
        }
    }
    const size_t before = plainScanned_;
    const char* data = buffer_.data();
#if defined(SCRUBWELL_HAVE_AVX2_CHUNKS)
    static const bool avx2 = CpuHasAvx2();
    if (avx2) {
        plainScanned_ = ScanPlainEventsAvx2(data, plainScanned_, end_, kPlainSliceChunks, plainLineFeeds_,
                                            plainEvents_.data(), plainEventCount_, plainScanHasSerials_);
    } else
#endif
    {
        plainScanned_ = plainScanHasSerials_
                            ? ScanPlainEventsWith<true>(data, plainScanned_, end_, kPlainSliceChunks, plainLineFeeds_,
                                                        plainEvents_.data(), plainEventCount_)
                            : ScanPlainEventsWith<false>(data, plainScanned_, end_, kPlainSliceChunks,
                                                         plainLineFeeds_, plainEvents_.data(), plainEventCount_);
    }
    return plainScanned_ != before;
}

bool LineReader::PeekPlainBlock(PlainBlockMarks& marks, bool serials) {
    // The scan looks at the byte before each chunk, which the buffer's first
    // has not: a block there (once a refill) takes the general read.
    if (begin_ == 0 || begin_ == end_ || buffer_[begin_] != '[') return false;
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
// CR; "[EOF]" ends the objects instead of opening one.
bool LineReader::FindPlainHeaderEnd(size_t start, PlainBlockMarks& marks) const {
    const char* data = buffer_.data();
    const char* headerEnd = FindLineFeed(data + start, data + end_);
    if (headerEnd == data + end_) return false;
    marks.HeaderEnd = static_cast<size_t>(headerEnd - data);
    const size_t headerCr = marks.HeaderEnd - 1;
    if (data[headerCr] != '\r' || data[headerCr - 1] == ' ') return false;
    return std::string_view(data + start, headerCr - start) != kEndMarker;
}

// From event to event (the line ends worth a look) to the empty line that
// ends the block; anything not plain on the way gives up.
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
        const char first = data[at];
        if (first == kPositionKey[0]) {
            if (data[at + 1] != kPositionKey[1]) continue;
            if (marks.PositionCount == kMaxPlainPositionLines) return false;
            marks.PositionLines[marks.PositionCount++] = at;
            continue;
        }
        if (first == '\r') {
            if (data[at + 1] != '\n') continue;
            marks.End = at + 2;
            marks.NextEvent = next + 1;
            marks.Lines = plainLineNumberAtFrom_ + PlainEventLineFeedsBefore(event) + 2 - lineNumber_;
            return true;
        }
        if (first == '\n') return false;  // an empty line without its CR
        if (serials) NoteSerialLine(at, marks);
    }
}

// The first SERIAL= and the first CONT= line of the block.
void LineReader::NoteSerialLine(size_t at, PlainBlockMarks& marks) const {
    const char* data = buffer_.data();
    if (data[at] == kSerialKey[0]) {
        if (marks.SerialLine == kNoLine && std::memcmp(data + at, kSerialKey.data(), kSerialKey.size()) == 0) {
            marks.SerialLine = at;
        }
    } else if (data[at] == kContainerKey[0] && marks.ContainerLine == kNoLine &&
               std::memcmp(data + at, kContainerKey.data(), kContainerKey.size()) == 0) {
        marks.ContainerLine = at;
    }
}

Status LineReader::SkipBytes(uint64_t count, int64_t lines) {
    while (count > 0) {
        keepFrom_ = begin_;
        if (begin_ == end_) {
            if (eof_) return Failure::Make(kInputPastEndOfFile, "after line " + std::to_string(lineNumber_) + " of " + path_);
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

Result<BlockRead> LineReader::ReadBlock(std::vector<size_t>& positionLines, size_t maxBytes, bool findSerials) {
    BlockRead block;
    block.HeaderLineNumber = lineNumber_;
    keepFrom_ = lastLineStart_;  // the header line stays in the buffer with its block
    ChunkScanState state;
    state.EveryEndIsCrLf = lastLineHadCr_;
    state.MaxBytes = maxBytes;
    state.PositionLines = &positionLines;
    // Every LF before state.Scan has been seen; state.LineStart begins the
    // line after the last one, and that line has been judged. Offsets, not
    // pointers, since a refill moves the bytes.
    state.LineStart = begin_;
    state.Scan = begin_;
    while (!eof_ && !CanJudgeLineAt(state.LineStart, findSerials)) {
        if (Status failed = RefillKeeping(state)) return *failed;
    }
    if (JudgeLineStart(state, findSerials)) return FinishBlockRead(block, state, true);
    state.KeepFrom = keepFrom_;
    for (;;) {
        if (end_ - state.Scan < kChunkBytes + kChunkLookAhead) {
            Result<TailStep> step = TakeTailLine(state, findSerials);
            if (!step) return step.failure();
            if (step.value() == TailStep::BlockEnded) return FinishBlockRead(block, state, true);
            if (step.value() == TailStep::InputEnded) break;
            continue;
        }
        ChunkScanStop stop = ScanChunks(buffer_.data(), end_, state, findSerials);
        if (stop == ChunkScanStop::EmptyLine) {
            JudgeLineStart(state, findSerials);  // counts the empty line and moves past it
            return FinishBlockRead(block, state, true);
        }
        if (stop == ChunkScanStop::TooLong) return TooLong("a block");
    }
    if (state.LineStart < end_) {  // a last line without a line end
        ++state.LinesRead;
        state.EveryEndIsCrLf = false;
    }
    begin_ = end_;
    return FinishBlockRead(block, state, false);
}

// A refill moves the bytes: the scan's offsets move with them.
Status LineReader::RefillKeeping(ChunkScanState& state) {
    const size_t before = keepFrom_;
    if (Status failed = Refill()) return failed;
    const size_t shift = before - keepFrom_;
    state.LineStart -= shift;
    state.Scan -= shift;
    return std::nullopt;
}

// Ends the block when the line at LineStart is empty; notes the lines
// worth noting.
bool LineReader::JudgeLineStart(ChunkScanState& state, bool findSerials) {
    const size_t at = state.LineStart;
    const LineKind kind = LineKindAt(buffer_.data() + at, end_ - at, findSerials);
    const size_t offset = at - keepFrom_;
    if (kind == LineKind::Position) state.PositionLines->push_back(offset);
    if (kind == LineKind::Serial && state.SerialLine == kNoLine) state.SerialLine = offset;
    if (kind == LineKind::Container && state.ContainerLine == kNoLine) state.ContainerLine = offset;
    if (kind != LineKind::Empty) return false;
    const size_t lf = buffer_[at] == '\n' ? at : at + 1;
    state.EveryEndIsCrLf = state.EveryEndIsCrLf && lf > at;
    ++state.LinesRead;
    begin_ = lf + 1;
    return true;
}

// Too few bytes for a chunk: the complete lines are taken one by one, and
// more is read only for a line that is not complete yet (the input may be a
// pipe that delivers a block and then waits).
Result<LineReader::TailStep> LineReader::TakeTailLine(ChunkScanState& state, bool findSerials) {
    const char* found = FindLineFeed(buffer_.data() + state.Scan, buffer_.data() + end_);
    const size_t lf = static_cast<size_t>(found - buffer_.data());
    if (lf < end_ && (eof_ || CanJudgeLineAt(lf + 1, findSerials))) {
        ++state.LinesRead;
        state.EveryEndIsCrLf = state.EveryEndIsCrLf && lf > state.LineStart && buffer_[lf - 1] == '\r';
        state.LineStart = state.Scan = lf + 1;
        return JudgeLineStart(state, findSerials) ? TailStep::BlockEnded : TailStep::LineTaken;
    }
    if (eof_) return TailStep::InputEnded;
    if (lf == end_) state.Scan = end_;  // nothing before the end holds an LF
    if (Status failed = RefillKeeping(state)) return *failed;
    state.KeepFrom = keepFrom_;
    return TailStep::MoreRead;
}

Result<BlockRead> LineReader::FinishBlockRead(BlockRead& block, const ChunkScanState& state, bool endedByEmptyLine) {
    block.EveryLineEndIsCrLf = state.EveryEndIsCrLf;
    block.EndedByEmptyLine = endedByEmptyLine;
    block.SerialLine = state.SerialLine;
    block.ContainerLine = state.ContainerLine;
    return FinishBlock(block, state.LinesRead, state.MaxBytes);
}

Result<BlockRead> LineReader::FinishBlock(BlockRead& block, int64_t linesRead, size_t maxBytes) {
    block.Bytes = std::string_view(buffer_.data() + keepFrom_, begin_ - keepFrom_);
    if (block.Bytes.size() > maxBytes) return TooLong("a block");
    lineNumber_ += linesRead;
    lastLineStart_ = begin_;
    return block;
}

}  // namespace scrubwell
