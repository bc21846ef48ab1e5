// The plain-block scan (see LineEnds.h): the events of a slice of the
// buffer found at once (each block is then a walk over its few events, in
// LineReaderPlainBlock.h), the peek behind a call, and the moves over bytes
// that were scanned elsewhere.

#include <algorithm>
#include <string>
#include <string_view>

#include "ChunkScan.h"
#include "LineEnds.h"
#include "LineReader.h"
#include "LineReaderPlainBlock.h"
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

// Left unset: a reader per slice of a file would otherwise clear a list it
// writes before it reads.
void LineReader::GrowPlainEvents(size_t capacity) {
    capacity = std::max(capacity, 2 * plainEventsCapacity_);
    std::unique_ptr<uint64_t[]> grown(new uint64_t[capacity]);
    std::copy(plainEvents_.get(), plainEvents_.get() + plainEventCount_, grown.get());
    plainEvents_ = std::move(grown);
    plainEventsCapacity_ = capacity;
}

bool PeekPlainBlockApart(LineReader& reader, PlainBlockMarks& marks, bool serials) {
    return reader.PeekPlainBlock(marks, serials);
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

}  // namespace scrubwell
