#pragma once
// Reads lines from an open file through a large buffer. A line ends at
// LF or CR LF; a lone CR is part of the line; a last line without an end is
// still a line. Lines are handed out as views into the buffer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ByteBuffer.h"
#include "LineEnds.h"
#include "Result.h"
#include "SystemFile.h"

namespace scrubwell {

// Longer lines end the read (Out of memory) instead of growing without bound.
constexpr size_t kMaxLineBytes = size_t{256} << 20;

// The lines of one block, read in one pass over the buffer.
struct BlockRead {
    // From the start of the header line to the end of the line that ended
    // the block (the empty line, or the last line at the end of the input).
    std::string_view Bytes;
    bool EveryLineEndIsCrLf = true;
    bool EndedByEmptyLine = false;
    int64_t HeaderLineNumber = 0;
    // Offsets (from the start of the header line) of the first line that
    // begins with kSerialKey and of the first that begins with kContainerKey, when
    // they were asked for; kNoLine when there is none.
    size_t SerialLine = ~size_t{0};
    size_t ContainerLine = ~size_t{0};
};

class LineReader {
public:
    // The buffer grows past 'bufferBytes' only for a line or block longer.
    LineReader(systemfile::Handle fd, std::string path, size_t bufferBytes = size_t{1} << 20);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    Result<bool> AtEnd() {
        if (begin_ != end_) {
            keepFrom_ = begin_;
            return false;
        }
        return AtEndAfterRefill();
    }
    // Valid until the next call.
    Result<std::string_view> ReadLine();
    bool LastLineEndedWithCrLf() const { return lastLineHadCr_; }
    // The first unread byte, when the buffer holds one (see AtEnd).
    bool NextByteIs(char byte) const { return begin_ < end_ && buffer_[begin_] == byte; }

    // Reads the lines after the last line read (the header of a block) up to
    // the first empty line, which is used up, or the end of the input. The
    // offsets (from the start of the header line) of lines that begin with
    // kPositionKey are appended to 'positionLines'. The views stay valid until the
    // next read. Fails with Out of memory past 'maxBytes'. With 'findSerials'
    // the block's first SERIAL= and CONT= lines are found on the same pass.
    Result<BlockRead> ReadBlock(std::vector<size_t>& positionLines, size_t maxBytes, bool findSerials = false);

    // Whether the next unread bytes are a plain block (see LineEnds.h) that
    // is buffered whole; then 'marks' describe it, as offsets into
    // Buffered(). Nothing is used up and nothing is read from the file, so a
    // false answer leaves the block to ReadLine and ReadBlock. With 'serials'
    // its first SERIAL= and CONT= lines are found too.
    [[gnu::always_inline]] bool PeekPlainBlock(PlainBlockMarks& marks, bool serials);
    // Uses up the block PeekPlainBlock just described, as ReadLine and
    // ReadBlock would have; its bytes stay valid until the next read.
    [[gnu::always_inline]] void TakePlainBlock(const PlainBlockMarks& marks);
    // Every byte buffered, from the buffer's start: offsets in marks count
    // from here. Valid until the next read.
    std::string_view Buffered() const { return {buffer_.data(), end_}; }
    size_t NextUnread() const { return begin_; }
    // The next unread byte's place in the file, counted from where this
    // reader began.
    uint64_t NextUnreadOffset() const { return bufferOffset_ + begin_ + skippedUnread_; }
    // Uses up 'count' bytes holding 'lines' lines, read elsewhere already (a
    // block another reader took): Input past end of file when the file ends
    // first.
    Status SkipBytes(uint64_t count, int64_t lines);
    // Whether the next 'count' bytes are buffered: TakeBytes then reads
    // nothing, and every view handed out before stays valid.
    bool Holds(uint64_t count) const { return end_ - begin_ >= count; }
    // As SkipBytes, and hands the bytes out whole, valid until the next
    // read. When the file ends first, nothing is used up (the reads after
    // find out what the file holds now). Inline: the run takes nearly every
    // block of a file read ahead this way, nearly always buffered whole.
    Result<std::string_view> TakeBytes(uint64_t count, int64_t lines) {
        if (end_ - begin_ < count) return TakeBytesAfterRefill(count, lines);
        return TakeHeldBytes(count, lines);
    }
    // TakeBytes of bytes it Holds: a plain view, which the caller's loop
    // keeps in registers (through a Result it went by way of memory).
    std::string_view TakeHeldBytes(uint64_t count, int64_t lines) {
        const std::string_view bytes(buffer_.data() + begin_, static_cast<size_t>(count));
        begin_ += static_cast<size_t>(count);
        keepFrom_ = lastLineStart_ = begin_;
        lastLineHadCr_ = true;
        lineNumber_ += lines;
        return bytes;
    }
    // As TakeBytes, for bytes nobody looks at (a regular file's, which
    // another reader read already): those not buffered yet are not read,
    // and the next read begins after them. Input past end of file when the
    // file is known to end first. Inline: once per block of a first pass.
    Status SkipUnread(uint64_t count, int64_t lines) {
        if (Holds(count)) {
            TakeHeldBytes(count, lines);
            return std::nullopt;
        }
        if (eof_) [[unlikely]] return PastEndOfFile();
        skippedUnread_ += count - (end_ - begin_);
        TakeHeldBytes(end_ - begin_, lines);
        return std::nullopt;
    }
    // Reads more behind the unread bytes, keeping the byte before them (a
    // plain block needs it); false at the end of the file.
    Result<bool> BufferMore();

    // Before anything is read: when the input begins with 'prefix', those
    // bytes are used up (they belong to no line) and true is returned.
    Result<bool> SkipPrefix(std::string_view prefix);

    int64_t LineNumber() const { return lineNumber_; }
    const std::string& Path() const { return path_; }
    int Close();  // 0, or the system's error code

private:
    Result<std::string_view> TakeBytesAfterRefill(uint64_t count, int64_t lines);
    Failure PastEndOfFile() const;
    bool CanJudgeLineAt(size_t at, bool serials) const;
    Result<BlockRead> FinishBlock(BlockRead& block, int64_t linesRead, size_t maxBytes);
    // The steps of ReadBlock.
    enum class TailStep { BlockEnded, LineTaken, InputEnded, MoreRead };
    Status RefillKeeping(ChunkScanState& state);
    bool JudgeLineStart(ChunkScanState& state, bool findSerials);
    Result<TailStep> TakeTailLine(ChunkScanState& state, bool findSerials);
    Result<BlockRead> FinishBlockRead(BlockRead& block, const ChunkScanState& state, bool endedByEmptyLine);
    Status Refill();
    Result<bool> AtEndAfterRefill();
    Failure ReadFailure(int error) const;
    Failure TooLong(const char* what) const;

    systemfile::Handle fd_;
    std::string path_;
    ByteBuffer buffer_;
    size_t begin_ = 0;          // first unread byte
    size_t end_ = 0;            // one past the last byte read from the file
    size_t keepFrom_ = 0;       // a refill keeps the bytes from here on
    size_t lastLineStart_ = 0;
    bool lastLineHadCr_ = false;
    bool eof_ = false;
    int64_t lineNumber_ = 0;
    uint64_t bufferOffset_ = 0;  // the place in the file of the buffer's first byte
    // Used up past the buffer's end (SkipUnread), unread: the next read
    // moves the file on by as many bytes first.
    uint64_t skippedUnread_ = 0;
    // The plain scan's events (see LineEnds.h) of the bytes from
    // plainScanFrom_ to plainScanned_, found a slice at a time ahead of the
    // blocks read; forgotten whenever the buffer's bytes move.
    bool ScanPlainSlice();
    // The steps of PeekPlainBlock, which runs once per block.
    [[gnu::always_inline]] void ResumePlainScan(size_t start, bool serials);
    [[gnu::always_inline]] bool FindPlainHeaderEnd(size_t start, PlainBlockMarks& marks) const;
    [[gnu::always_inline]] bool WalkPlainBlock(size_t start, PlainBlockMarks& marks, bool serials);
    [[gnu::always_inline]] void NoteSerialLine(size_t at, PlainBlockMarks& marks) const;
    void ForgetPlainEvents() { plainScanned_ = kNoLine; }
    void GrowPlainEvents(size_t capacity);
    std::unique_ptr<uint64_t[]> plainEvents_;
    size_t plainEventsCapacity_ = 0;
    size_t plainEventCount_ = 0;
    size_t plainNextEvent_ = 0;
    size_t plainScanFrom_ = 0;
    size_t plainScanned_ = kNoLine;
    uint32_t plainLineFeeds_ = 0;       // LFs from plainScanFrom_ to plainScanned_
    int64_t plainLineNumberAtFrom_ = 0;  // lineNumber_ at plainScanFrom_
    bool plainScanHasSerials_ = false;
};

// The header line of the plain block 'marks' describe (the next unread
// bytes of 'reader'), without its line end.
inline std::string_view PlainHeader(const LineReader& reader, const PlainBlockMarks& marks) {
    return {reader.Buffered().data() + reader.NextUnread(), marks.HeaderEnd - 1 - reader.NextUnread()};
}

}  // namespace scrubwell
