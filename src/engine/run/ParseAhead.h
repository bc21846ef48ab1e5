#pragma once
// Reading ahead of a pass over a regular file, on threads of its own. What
// a pass needs to know of a block ahead of the run's thread depends only on
// the block's own lines, so slices of the file can be read at the same
// time: each worker opens the file anew, finds the first block that starts
// in its slice, and reads the plain blocks from there (see LineEnds.h) into
// records (BlockRecord.h). The run's own thread takes the records in file order, with
// its event pump, halts and list loads per object as before, and reads
// whatever no record covers (an odd block, the rest of that slice) itself.
// A worker that meets anything unexpected stops its slice: the run's thread
// then reads those objects as it always has, so no case is handled twice.
// A worker that fails (memory runs out) fails the run; a worker that cannot
// be started is only missed: the run's thread reads its slices itself.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "BlockRecord.h"
#include "ContentsIndex.h"
#include "Failure.h"
#include "ObjectJudge.h"
#include "RunOptions.h"
#include "SystemFile.h"

namespace scrubwell {

class LineReader;

// How a pass judges a block by its own lines, as the lists stood when the
// reading ahead began: the threads' own copies.
struct AheadJudge {
    RunOptions Options;
    ListCopies Lists;
    int32_t FacetNumber = 0;
    uint64_t Generation = 0;
    bool FindSerials = true;
    bool Judge = true;
    bool ReadPlace = true;
    bool EveryPlace = true;
    RecordJudge View() const {
        return {Options, Lists.View(FacetNumber), Generation, FindSerials, Judge, ReadPlace, EveryPlace};
    }
};

class ParseAhead {
public:
    ParseAhead() = default;
    ~ParseAhead() { Stop(); }
    ParseAhead(const ParseAhead&) = delete;
    ParseAhead& operator=(const ParseAhead&) = delete;

    // Starts 'workers' threads on 'path', which must still be the file of
    // 'identity', in slices of 'sliceBytes' from 'from' (where the first
    // block starts) on.
    void Start(const std::string& path, const systemfile::Identity& identity, uint64_t from, unsigned workers,
               uint64_t sliceBytes, const AheadJudge& judge);
    // The record of the block that starts at 'offset', when a worker read
    // one there; waits for that slice. Offsets must not go back. Inline:
    // nearly always it is the next record of the slice in hand.
    const BlockRecord* At(uint64_t offset) {
        if (nextRecord_ != recordsEnd_ && nextRecord_->Offset == offset) {
            eventsRan_ = false;
            return nextRecord_++;
        }
        return FindAt(offset);
    }
    void Stop();
    // Called on the run's thread every few milliseconds while it waits for
    // a slice; true gives the wait up (the run halts or ends), and At then
    // returns no record.
    void SetWhileWaiting(std::function<bool()> whileWaiting) { whileWaiting_ = std::move(whileWaiting); }
    // Whether the last At let events run while it waited.
    bool EventsRanWhileWaiting() const { return eventsRan_; }
    // Tests hold a worker back, or make it throw, before it reads a slice.
    void SetSliceHook(std::function<void(uint64_t slice)> hook) { sliceHook_ = std::move(hook); }
    // What ended a worker, which the run must report as its own failure.
    bool WorkersFailed() const { return workerFailure_.load(std::memory_order_relaxed) != 0; }
    std::optional<Failure> WorkerFailure() const;
    // Whether a worker found the path naming another file than 'identity'
    // (the input replaced by a rename): the run must not go on.
    bool SawAnotherFile() const { return anotherFile_.load(std::memory_order_relaxed); }

private:
    struct Slice {
        std::vector<BlockRecord> Records;
        bool Done = false;
    };
    const BlockRecord* FindAt(uint64_t offset);
    void LeaveSlice();  // the run's thread is in none
    void Work();
    void FailWorkers(int32_t number);
    void ReadSlice(uint64_t index, std::vector<BlockRecord>& records) const;
    [[gnu::always_inline]] inline void ReadRecords(LineReader& reader, uint64_t readFrom, uint64_t sliceEnd,
                                                   std::vector<BlockRecord>& records) const;
    Slice* SliceAt(uint64_t index);  // under mutex_
    Slice* WaitForSlice(uint64_t index);

    std::string path_;
    systemfile::Identity identity_;
    AheadJudge judge_;
    uint64_t from_ = 0;
    uint64_t sliceBytes_ = 0;
    size_t window_ = 0;  // slices read ahead of the one the run's thread is in

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Slice> slices_;  // from firstSlice_ on
    uint64_t firstSlice_ = 0;
    uint64_t nextToRead_ = 0;
    bool stopping_ = false;
    mutable std::atomic<bool> anotherFile_{false};  // set by the workers
    // Only a number: a worker out of memory may not manage a description.
    std::atomic<int32_t> workerFailure_{0};
    std::function<bool()> whileWaiting_;
    std::function<void(uint64_t)> sliceHook_;
    std::vector<std::thread> workers_;
    // The run's thread's own: the slice it is in, and its records not taken
    // yet, as pointers: through the slice, At loaded it and worked out the
    // vector's size for every block.
    Slice* current_ = nullptr;
    uint64_t currentIndex_ = 0;
    const BlockRecord* nextRecord_ = nullptr;
    const BlockRecord* recordsEnd_ = nullptr;
    bool eventsRan_ = false;
};

}  // namespace scrubwell
