#include "LineReader.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "LineEnds.h"

namespace scrubwell {

namespace {
constexpr size_t kBufferBytes = size_t{1} << 20;
}

LineReader::LineReader(systemfile::Handle fd, std::string path)
    : fd_(fd), path_(std::move(path)), buffer_(kBufferBytes) {}

LineReader::~LineReader() { Close(); }

int LineReader::Close() {
    if (fd_ < 0) return 0;
    int result = systemfile::Close(fd_);
    fd_ = -1;
    return result;
}

Failure LineReader::ReadFailure(int error) const {
    return Failure::Make(kDeviceIoError, systemfile::SystemMessage(error) + " reading " + path_ + " after line " +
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
    size_t keep = keepFrom_ < begin_ ? keepFrom_ : begin_;
    if (keep > 0) {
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

// A line start tells what the line is by its first two bytes: an empty line
// ends the block, "P=" begins a position line.
LineReader::LineKind LineReader::KindOfLineAt(size_t at) const {
    size_t available = end_ - at;
    if (available == 0) return LineKind::Other;
    char first = buffer_[at];
    if (first == '\n') return LineKind::Empty;
    if (available < 2) return LineKind::Other;
    char second = buffer_[at + 1];
    if (first == '\r' && second == '\n') return LineKind::Empty;
    if (first == 'P' && second == '=') return LineKind::Position;
    return LineKind::Other;
}

// Whether the bytes buffered so far tell what the line at 'at' is.
bool LineReader::CanJudgeLineAt(size_t at) const {
    size_t available = end_ - at;
    if (available >= 2) return true;
    return available == 1 && buffer_[at] != '\r' && buffer_[at] != 'P';
}

Result<BlockRead> LineReader::ReadBlock(std::vector<size_t>& positionLines, size_t maxBytes) {
    BlockRead block;
    block.HeaderLineNumber = lineNumber_;
    keepFrom_ = lastLineStart_;  // the header line stays in the buffer with its block
    bool everyEndIsCrLf = lastLineHadCr_;
    int64_t linesRead = 0;
    // Every LF before 'scan' has been seen; 'lineStart' begins the line after
    // the last one, and that line has been judged. Offsets, not pointers, since
    // a refill moves the bytes.
    size_t lineStart = begin_;
    size_t scan = begin_;
    auto refill = [&]() -> Status {
        size_t before = keepFrom_;
        if (Status failed = Refill()) return failed;
        size_t shift = before - keepFrom_;
        lineStart -= shift;
        scan -= shift;
        return std::nullopt;
    };
    auto finish = [&](bool endedByEmptyLine) {
        block.EveryLineEndIsCrLf = everyEndIsCrLf;
        block.EndedByEmptyLine = endedByEmptyLine;
        return FinishBlock(block, linesRead, maxBytes);
    };
    // Ends the block when the line at lineStart is empty; notes a position line.
    auto judge = [&]() {
        LineKind kind = KindOfLineAt(lineStart);
        if (kind == LineKind::Position) positionLines.push_back(lineStart - keepFrom_);
        if (kind != LineKind::Empty) return false;
        size_t lf = buffer_[lineStart] == '\n' ? lineStart : lineStart + 1;
        everyEndIsCrLf = everyEndIsCrLf && lf > lineStart;
        ++linesRead;
        begin_ = lf + 1;
        return true;
    };

    while (!eof_ && !CanJudgeLineAt(lineStart)) {
        if (Status failed = refill()) return *failed;
    }
    if (judge()) return finish(true);
    // 64 bytes at a time: only LFs followed by a byte that may open an empty
    // or a position line are looked at one by one; the others are counted,
    // and checked for their CR, all at once.
    for (;;) {
        if (end_ - scan < kChunkBytes + 2) {
            // Too few bytes for a chunk: take the complete lines one by one, and
            // read on only for a line that is not complete yet (the input may be
            // a pipe that delivers a block and then waits).
            const char* found = FindLineFeed(buffer_.data() + scan, buffer_.data() + end_);
            size_t lf = static_cast<size_t>(found - buffer_.data());
            if (lf < end_ && (eof_ || CanJudgeLineAt(lf + 1))) {
                ++linesRead;
                everyEndIsCrLf = everyEndIsCrLf && lf > lineStart && buffer_[lf - 1] == '\r';
                lineStart = scan = lf + 1;
                if (judge()) return finish(true);
                continue;
            }
            if (eof_) break;
            if (lf == end_) scan = end_;  // nothing before the end holds an LF
            if (Status failed = refill()) return *failed;
            continue;
        }
        size_t chunk = scan;
        ChunkMasks masks = ClassifyChunk(buffer_.data() + chunk);
        uint64_t crBeforeChunk = chunk > lineStart && buffer_[chunk - 1] == '\r';
        uint64_t crBefore = (masks.CarriageReturns << 1) | crBeforeChunk;
        scan += kChunkBytes;
        for (uint64_t notable = masks.LineFeeds & masks.BeforeNotable; notable != 0; notable &= notable - 1) {
            uint32_t bit = static_cast<uint32_t>(__builtin_ctzll(notable));
            lineStart = chunk + bit + 1;
            LineKind kind = KindOfLineAt(lineStart);
            if (kind == LineKind::Position) positionLines.push_back(lineStart - keepFrom_);
            if (kind != LineKind::Empty) continue;
            uint64_t upToHere = bit == 63 ? ~0ull : (2ull << bit) - 1;
            linesRead += CountBits(masks.LineFeeds & upToHere);
            everyEndIsCrLf = everyEndIsCrLf && (masks.LineFeeds & upToHere & ~crBefore) == 0;
            judge();  // counts the empty line and moves past it
            return finish(true);
        }
        if (masks.LineFeeds != 0) {
            linesRead += CountBits(masks.LineFeeds);
            everyEndIsCrLf = everyEndIsCrLf && (masks.LineFeeds & ~crBefore) == 0;
            lineStart = chunk + 64 - static_cast<size_t>(__builtin_clzll(masks.LineFeeds));
        }
        if (scan - keepFrom_ > maxBytes) return TooLong("a block");
    }
    if (lineStart < end_) {  // a last line without a line end
        ++linesRead;
        everyEndIsCrLf = false;
    }
    begin_ = end_;
    return finish(false);
}

Result<BlockRead> LineReader::FinishBlock(BlockRead& block, int64_t linesRead, size_t maxBytes) {
    block.Bytes = std::string_view(buffer_.data() + keepFrom_, begin_ - keepFrom_);
    if (block.Bytes.size() > maxBytes) return TooLong("a block");
    lineNumber_ += linesRead;
    lastLineStart_ = begin_;
    return block;
}

}  // namespace scrubwell
