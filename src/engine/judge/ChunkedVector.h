#pragma once
// A growing array kept in chunks of a fixed size. A vector that doubles holds
// up to twice what it needs, and both copies while it moves; for the first
// pass's per-object records over a large world that is tens of megabytes. Here
// growing adds one chunk and moves nothing, so at most one chunk stands idle.

#include <cstddef>
#include <memory>
#include <vector>

namespace scrubwell {

template <typename T, size_t kChunkElements = size_t{1} << 14>
class ChunkedVector {
    static_assert((kChunkElements & (kChunkElements - 1)) == 0, "chunks of a power of two elements");

public:
    // Millions of calls from the first pass: the common one is a compare and
    // a store through the end of the last chunk.
    void push_back(const T& value) {
        if (next_ == chunkEnd_) AddChunk();
        *next_++ = value;
    }

    // For arrays filled side by side, one element each per step: adds a
    // chunk that counts as full and gives its start, so that the caller
    // stores by its own count into the chunks of all of them and keeps one
    // test per step, not one per array. ForEachOf then takes that count.
    static constexpr size_t kChunk = kChunkElements;
    T* AddFullChunk() {
        AddChunk();
        next_ = chunkEnd_;
        return chunks_.back().get();
    }

    T& operator[](size_t index) { return chunks_[index / kChunkElements][index % kChunkElements]; }
    const T& operator[](size_t index) const { return chunks_[index / kChunkElements][index % kChunkElements]; }
    size_t size() const {
        if (chunks_.empty()) return 0;
        return (chunks_.size() - 1) * kChunkElements + static_cast<size_t>(next_ - chunks_.back().get());
    }
    bool empty() const { return size() == 0; }

    // Indexes through a copy of the chunk table's address. A loop that
    // stores bytes makes the compiler fetch the table anew after each store
    // (a byte may alias anything); a local copy it can keep. Valid while
    // nothing is added.
    class Indexer {
    public:
        explicit Indexer(std::unique_ptr<T[]>* chunks) : chunks_(chunks) {}
        T& operator[](size_t index) const { return chunks_[index / kChunkElements][index % kChunkElements]; }

    private:
        std::unique_ptr<T[]>* chunks_;
    };
    Indexer Indexed() { return Indexer(chunks_.data()); }

    // Gives every chunk back.
    void Release() {
        std::vector<std::unique_ptr<T[]>>().swap(chunks_);
        next_ = chunkEnd_ = nullptr;
    }

    // Calls 'visit' with every element in order, a chunk at a time.
    template <typename Visit>
    void ForEach(Visit&& visit) {
        ForEachOf(size(), visit);
    }
    // The same for the first 'total' elements.
    template <typename Visit>
    void ForEachOf(size_t total, Visit&& visit) {
        for (size_t chunk = 0; chunk * kChunkElements < total; ++chunk) {
            size_t count = total - chunk * kChunkElements;
            if (count > kChunkElements) count = kChunkElements;
            T* values = chunks_[chunk].get();
            for (size_t i = 0; i < count; ++i) visit(values[i]);
        }
    }

private:
    void AddChunk() {
        chunks_.push_back(std::make_unique_for_overwrite<T[]>(kChunkElements));
        next_ = chunks_.back().get();
        chunkEnd_ = next_ + kChunkElements;
    }

    std::vector<std::unique_ptr<T[]>> chunks_;
    T* next_ = nullptr;      // where the next element goes, in the last chunk
    T* chunkEnd_ = nullptr;  // the end of the last chunk
};

}  // namespace scrubwell
