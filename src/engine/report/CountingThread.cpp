#include "CountingThread.h"

#include <utility>

namespace scrubwell {

TallyBatch* CountingThread::Start(TallyTables& tables) {
    Stop();
    tables_ = &tables;
    handed_ = counted_ = 0;
    stopping_ = false;
    failure_ = nullptr;
    try {
        if (batches_.empty()) batches_.resize(kBatchesInFlight);
        thread_ = std::thread([this] { Work(); });
    } catch (const std::exception&) {
        // No thread (or no room for the batches) to be had: the run counts
        // on its own thread, as it would with fewer processors.
        return nullptr;
    }
    TallyBatch& first = BatchAt(0);
    first.Used = 0;
    first.LongCodes.clear();
    return &first;
}

void CountingThread::HandOver(TallyBatch*& filling) {
    std::unique_lock lock(mutex_);
    ++handed_;
    // Woken for a few batches at a time: the thread counts faster than they
    // fill, so it sleeps after each, and waking it cost the run's thread a
    // system call and more per batch. It is always woken before the ring is
    // full, and by Stop.
    if (handed_ % kBatchesPerWake == 0 || handed_ - counted_ >= kBatchesInFlight) changed_.notify_all();
    changed_.wait(lock, [this] { return handed_ - counted_ < kBatchesInFlight; });
    TallyBatch& next = BatchAt(handed_);
    next.Used = 0;
    next.LongCodes.clear();
    filling = &next;
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

std::exception_ptr CountingThread::Stop() {
    if (!thread_.joinable()) return nullptr;
    {
        std::lock_guard lock(mutex_);
        if (BatchAt(handed_).Used != 0) ++handed_;
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
    return std::exchange(failure_, nullptr);
}

void CountingThread::Work() {
    bool failed = false;
    for (;;) {
        uint64_t number = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return counted_ < handed_ || stopping_; });
            if (counted_ == handed_) return;
            number = counted_;
        }
        // After a failure the run goes on until it learns of it: its
        // batches come back uncounted, as an exception would have cut the
        // counting short on its own thread.
        if (!failed) {
            try {
                if (batchHook_) batchHook_(number);
                CountBatch(BatchAt(number));
            } catch (...) {
                failed = true;
                std::lock_guard lock(mutex_);
                failure_ = std::current_exception();
            }
        }
        {
            std::lock_guard lock(mutex_);
            ++counted_;
        }
        changed_.notify_all();
    }
}

void CountingThread::CountBatch(const TallyBatch& batch) {
    // Read once: Count could write anything, for all the compiler knows.
    TallyTables& tables = *tables_;
    const TallyEntry* const entries = batch.Entries.data();
    const size_t used = batch.Used;
    const char* longCode = batch.LongCodes.data();
    for (size_t i = 0; i < used; ++i) {
        const TallyEntry& entry = entries[i];
        const bool inEntry = entry.CodeLength <= TallyEntry::kCodeBytes;
        const std::string_view code(inEntry ? entry.Code : longCode, entry.CodeLength);
        if (!inEntry) longCode += entry.CodeLength;
        tables.CountInline(code, entry.X, entry.Y, entry.Facet, entry.Removed, entry.WithHolder);
    }
}

}  // namespace scrubwell
