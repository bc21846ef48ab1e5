#pragma once
// A thread of its own that counts a run's objects into its TallyTables, so
// that the run's thread, the run's critical path, only copies each object's
// few facts into a batch. The batches go round a ring of kBatchesInFlight:
// the run's thread waits for one to come back when the counting falls
// behind, so a run of any size holds no more than these (under 3 MiB).

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "TallyTables.h"

namespace scrubwell {

// One object as Count was given it. Item codes are short: one longer than
// the entry holds goes to its batch's LongCodes, in the order counted.
struct TallyEntry {
    static constexpr size_t kCodeBytes = 26;
    int32_t X, Y, Facet;
    uint32_t CodeLength;
    bool Removed, WithHolder;
    char Code[kCodeBytes];
};

// Copies a code of at most kCodeBytes by two copies of a fixed size that
// overlap, reading none of the bytes past it: a call to memcpy, once per
// object, cost the run's thread more than the rest of the entry. An empty
// code may have no bytes to point at, which memcpy may not be given even
// for none.
[[gnu::always_inline]] inline void CopyShortCode(char* to, std::string_view code) {
    static_assert(TallyEntry::kCodeBytes <= 32);
    const size_t size = code.size();
    const char* from = code.data();
    if (size >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + size - 16, from + size - 16, 16);
    } else if (size >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
    } else {
        for (size_t i = 0; i < size; ++i) to[i] = from[i];
    }
}

// Aligned as TallyTables is: the run's thread fills one batch while the
// counting thread reads another.
struct alignas(kCacheLineBytes) TallyBatch {
    static constexpr size_t kEntries = 4096;
    std::vector<TallyEntry> Entries = std::vector<TallyEntry>(kEntries);
    size_t Used = 0;
    std::string LongCodes;

    [[gnu::always_inline]] bool Add(std::string_view code, int32_t x, int32_t y, int32_t facet, bool removed,
                                    bool withHolder) {
        TallyEntry& entry = Entries[Used++];
        entry.X = x;
        entry.Y = y;
        entry.Facet = facet;
        entry.CodeLength = static_cast<uint32_t>(code.size());
        entry.Removed = removed;
        entry.WithHolder = withHolder;
        if (code.size() <= TallyEntry::kCodeBytes) {
            CopyShortCode(entry.Code, code);
        } else {
            LongCodes.append(code);
        }
        return Used == kEntries;
    }
};

class CountingThread {
public:
    // More than the counting thread's processor caches: a batch the run's
    // thread fills again must have left them, or each of its stores waits
    // for a line from that processor. With 4 batches the 1 GiB bench world
    // ran slower than counting inline.
    static constexpr size_t kBatchesInFlight = 16;
    // Handed over before the thread is woken to count them.
    static constexpr size_t kBatchesPerWake = 4;
    static_assert(kBatchesPerWake < kBatchesInFlight);

    CountingThread() = default;
    CountingThread(const CountingThread&) = delete;
    CountingThread& operator=(const CountingThread&) = delete;
    ~CountingThread() { Stop(); }

    // Starts the thread that counts into 'tables' until Stop; null when no
    // thread could be had (the caller counts inline), else the batch to
    // fill first.
    TallyBatch* Start(TallyTables& tables);
    // Hands the batch filled to the thread and sets 'filling' to the next
    // one, once it is free. Then throws, once, what the thread met counting:
    // the counts stop where it failed, and objects counted on are dropped.
    void HandOver(TallyBatch*& filling);
    // Hands over the batch being filled, waits until all are counted and
    // ends the thread. What the thread met counting and HandOver did not
    // throw yet is returned: the caller throws it when it may.
    std::exception_ptr Stop();

    // Tests hold the thread back, or make it fail, before it counts a batch
    // (numbered from 0 in each run).
    void SetBatchHook(std::function<void(uint64_t batch)> hook) { batchHook_ = std::move(hook); }

private:
    void Work();
    void CountBatch(const TallyBatch& batch);
    TallyBatch& BatchAt(uint64_t number) { return batches_[number % kBatchesInFlight]; }

    TallyTables* tables_ = nullptr;
    std::vector<TallyBatch> batches_;  // made by the first Start, kept after
    std::thread thread_;
    std::function<void(uint64_t)> batchHook_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Under mutex_: batches handed over and counted this run (a batch is
    // BatchAt its number); the run's thread fills BatchAt(handed_).
    uint64_t handed_ = 0;
    uint64_t counted_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
};

}  // namespace scrubwell
