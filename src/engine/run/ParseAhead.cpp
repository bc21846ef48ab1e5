#include "ParseAhead.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "FormatKeys.h"
#include "LineEnds.h"
#include "LineReader.h"
#include "LineReaderPlainBlock.h"

namespace scrubwell {

namespace {

// An empty line and a header after it: wherever it stands, a block starts
// at the header. Only where to look: the empty line as a plain block ends
// (CR LF), the header as a plain one begins (no blank before kHeaderOpen);
// PeekPlainBlock then decides the block found, as it does every other.
constexpr char kBlockStartBytes[] = {'\n', '\r', '\n', kHeaderOpen};
constexpr std::string_view kBlockStart(kBlockStartBytes, sizeof kBlockStartBytes);

// Moves 'reader' to the '[' of the next empty line and header after the
// block it stands at; false when none is buffered or can be.
bool SkipToNextBlock(LineReader& reader) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string_view buffered = reader.Buffered();
        const size_t from = reader.NextUnread();
        const size_t found = buffered.find(kBlockStart, from);
        if (found != std::string_view::npos) {
            // The lines passed over are counted: the line counts of the
            // blocks after them are worked out from the reader's.
            const size_t skip = found + kBlockStart.size() - 1 - from;
            const auto lines = std::count(buffered.begin() + static_cast<ptrdiff_t>(from),
                                          buffered.begin() + static_cast<ptrdiff_t>(from + skip), '\n');
            return !reader.SkipBytes(skip, lines);
        }
        Result<bool> more = reader.BufferMore();
        if (!more || !more.value()) return false;
    }
    return false;
}

}  // namespace

void ParseAhead::Start(const std::string& path, const systemfile::Identity& identity, uint64_t from, unsigned workers,
                       uint64_t sliceBytes, const AheadJudge& judge) {
    Stop();
    path_ = path;
    judge_ = judge;
    identity_ = identity;
    from_ = from;
    sliceBytes_ = sliceBytes;
    window_ = static_cast<size_t>(workers) + 2;
    slices_.clear();
    LeaveSlice();
    firstSlice_ = nextToRead_ = 0;
    stopping_ = false;
    anotherFile_.store(false, std::memory_order_relaxed);
    workerFailure_.store(0, std::memory_order_relaxed);
    try {
        workers_.reserve(workers);
        for (unsigned worker = 0; worker < workers; ++worker) workers_.emplace_back([this] { Work(); });
    } catch (const std::exception&) {
        // No more threads to be had: fewer read ahead (perhaps none), the
        // run's thread reads the rest, and the run goes on.
    }
}

std::optional<Failure> ParseAhead::WorkerFailure() const {
    const int32_t number = workerFailure_.load(std::memory_order_acquire);
    if (number == 0) return std::nullopt;
    return Failure::Make(number, "reading ahead in " + path_);
}

void ParseAhead::FailWorkers(int32_t number) {
    int32_t none = 0;
    workerFailure_.compare_exchange_strong(none, number, std::memory_order_acq_rel);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

void ParseAhead::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    slices_.clear();
    LeaveSlice();
}

ParseAhead::Slice* ParseAhead::SliceAt(uint64_t index) {
    if (index < firstSlice_) return nullptr;
    while (slices_.size() <= index - firstSlice_) slices_.emplace_back();
    return &slices_[static_cast<size_t>(index - firstSlice_)];
}

void ParseAhead::Work() {
    for (;;) {
        uint64_t index = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || std::max(nextToRead_, firstSlice_) < firstSlice_ + window_; });
            if (stopping_) return;
            index = std::max(nextToRead_, firstSlice_);
            nextToRead_ = index + 1;
        }
        std::vector<BlockRecord> records;
        try {
            if (sliceHook_) sliceHook_(index);
            ReadSlice(index, records);
        } catch (const std::bad_alloc&) {
            FailWorkers(kOutOfMemory);
            return;
        } catch (const std::length_error&) {
            FailWorkers(kOutOfMemory);
            return;
        } catch (...) {
            FailWorkers(kInternalError);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            if (Slice* slice = SliceAt(index)) {
                slice->Records = std::move(records);
                slice->Done = true;
            }
        }
        changed_.notify_all();
    }
}

void ParseAhead::ReadSlice(uint64_t index, std::vector<BlockRecord>& records) const {
    const uint64_t sliceStart = from_ + index * sliceBytes_;
    const uint64_t sliceEnd = sliceStart + sliceBytes_;
    systemfile::Handle fd = systemfile::kNoHandle;
    bool sameFile = false;
    if (systemfile::OpenAgainForReading(path_, identity_, fd, sameFile) != 0) return;
    if (!sameFile) {
        anotherFile_.store(true, std::memory_order_relaxed);
        return;
    }
    // Reading from the byte before the first block (a plain read needs it),
    // or early enough to see the empty line before the slice's first one.
    const bool fromFirstBlock = index == 0 && from_ > 0;
    const uint64_t lookBack = kBlockStart.size() - 1;
    const uint64_t readFrom = fromFirstBlock ? from_ - 1 : (sliceStart > lookBack ? sliceStart - lookBack : 0);
    if (systemfile::SeekTo(fd, readFrom) != 0) {
        systemfile::Close(fd);
        return;
    }
    // A slice and a little: the block that runs over its end.
    LineReader reader(fd, path_, static_cast<size_t>(sliceBytes_) + (size_t{64} << 10));
    Result<bool> read = reader.BufferMore();
    if (!read || !read.value()) return;
    size_t skip = 1;
    if (!fromFirstBlock) {
        size_t found = reader.Buffered().find(kBlockStart);
        if (found == std::string_view::npos) return;
        skip = found + kBlockStart.size() - 1;
    }
    if (reader.SkipBytes(skip, 0)) return;
    ReadRecords(reader, readFrom, sliceEnd, records);
}

// The plain blocks from where 'reader' stands (at 'readFrom' in the file
// and the start of a block) to the first that starts at 'sliceEnd' or later.
void ParseAhead::ReadRecords(LineReader& reader, uint64_t readFrom, uint64_t sliceEnd,
                             std::vector<BlockRecord>& records) const {
    const RecordJudge judge = judge_.View();
    // Room for objects of 128 bytes: a world of smaller ones moves the list
    // once a slice. Room for 64-byte objects cost a follow run 2 MiB more at
    // its peak (1 GiB nested world), with its allowance 3 MiB away.
    records.reserve(static_cast<size_t>(sliceBytes_ / 128) + 16);
    // Copied whole into each new record: a few wide stores instead of one
    // per field.
    const BlockRecord blank;
    WorldObject lines;
    // Filled anew by every peek that finds a block: made once, not per block.
    PlainBlockMarks marks;
    for (size_t taken = 0;; ++taken) {
        const uint64_t offset = readFrom + reader.NextUnreadOffset();
        if (offset >= sliceEnd) return;
        if (taken % 64 == 0) {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        bool plain = reader.PeekPlainBlock(marks, judge_.FindSerials);
        if (!plain) {
            Result<bool> more = reader.BufferMore();
            if (!more) return;
            plain = more.value() && reader.PeekPlainBlock(marks, judge_.FindSerials);
        }
        if (plain) {
            // Made where it is kept: most blocks are.
            BlockRecord& record = records.emplace_back(blank);
            record.Offset = offset;
            if (RecordOf(reader, marks, judge, lines, record)) {
                reader.TakePlainBlock(marks);
                continue;
            }
            records.pop_back();
        }
        // The run's thread reads this block itself; the records go on from
        // the next one that follows an empty line.
        if (!SkipToNextBlock(reader)) return;
    }
}

const BlockRecord* ParseAhead::FindAt(uint64_t offset) {
    if (workers_.empty() || offset < from_) return nullptr;
    const uint64_t index = (offset - from_) / sliceBytes_;
    // A slice once done is not written again, nor dropped before the run's
    // thread moves past it: it is read without the lock.
    eventsRan_ = false;
    if (current_ == nullptr || index != currentIndex_) {
        LeaveSlice();
        current_ = WaitForSlice(index);
        currentIndex_ = index;
        if (current_ == nullptr) return nullptr;
        nextRecord_ = current_->Records.data();
        recordsEnd_ = nextRecord_ + current_->Records.size();
    }
    while (nextRecord_ != recordsEnd_ && nextRecord_->Offset < offset) ++nextRecord_;
    if (nextRecord_ == recordsEnd_ || nextRecord_->Offset != offset) return nullptr;
    return nextRecord_++;
}

void ParseAhead::LeaveSlice() {
    current_ = nullptr;
    nextRecord_ = recordsEnd_ = nullptr;
}

ParseAhead::Slice* ParseAhead::WaitForSlice(uint64_t index) {
    std::unique_lock lock(mutex_);
    if (index < firstSlice_) return nullptr;
    if (firstSlice_ < index) {
        const uint64_t moved = index - firstSlice_;
        while (firstSlice_ < index) {
            if (!slices_.empty()) slices_.pop_front();
            ++firstSlice_;
        }
        // The window moved on: room for as many slices, each for one worker.
        // Only workers wait for room, and this thread is none of them; one
        // woken for nothing would cost this thread its wake-up too.
        if (moved == 1) {
            changed_.notify_one();
        } else {
            changed_.notify_all();
        }
    }
    Slice* slice = SliceAt(index);
    if (slice == nullptr) return nullptr;
    // The slice stays where it is while the lock is let go: only this
    // thread drops slices.
    constexpr auto kEventsEvery = std::chrono::milliseconds(10);
    while (!changed_.wait_for(lock, kEventsEvery, [&] { return slice->Done || stopping_; })) {
        if (!whileWaiting_) continue;
        lock.unlock();
        eventsRan_ = true;
        const bool giveUp = whileWaiting_();
        lock.lock();
        if (giveUp) return nullptr;
    }
    return slice->Done ? slice : nullptr;
}

}  // namespace scrubwell
