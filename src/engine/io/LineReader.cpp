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
    if (skippedUnread_ != 0) {
        // Every byte buffered was used up before the skip: none is kept.
        if (int error = systemfile::SeekAhead(fd_, skippedUnread_)) return ReadFailure(error);
        bufferOffset_ += end_ + skippedUnread_;
        skippedUnread_ = 0;
        begin_ = end_ = keepFrom_ = lastLineStart_ = 0;
    }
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
            lineEnd = static_cast<size_t>(LineTextEnd(buffer_.data() + begin_, lf) - buffer_.data());
            next = static_cast<size_t>(lf - buffer_.data()) + 1;
            lastLineHadCr_ = lineEnd + 1 != next;
        } else if (eof_) {
            if (begin_ == end_) {
                return PastEndOfFile();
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
        state.EveryEndIsCrLf = state.EveryEndIsCrLf && LineTextEnd(buffer_.data() + state.LineStart, found) != found;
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
