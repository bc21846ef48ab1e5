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
    void push_back(const T& value) {
        if (size_ == chunks_.size() * kChunkElements) chunks_.push_back(std::make_unique_for_overwrite<T[]>(kChunkElements));
        chunks_[size_ / kChunkElements][size_ % kChunkElements] = value;
        ++size_;
    }

    T& operator[](size_t index) { return chunks_[index / kChunkElements][index % kChunkElements]; }
    const T& operator[](size_t index) const { return chunks_[index / kChunkElements][index % kChunkElements]; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Gives every chunk back.
    void Release() {
        std::vector<std::unique_ptr<T[]>>().swap(chunks_);
        size_ = 0;
    }

    // Calls 'visit' with every element in order, a chunk at a time.
    template <typename Visit>
    void ForEach(Visit&& visit) {
        for (size_t chunk = 0; chunk * kChunkElements < size_; ++chunk) {
            size_t count = size_ - chunk * kChunkElements;
            if (count > kChunkElements) count = kChunkElements;
            T* values = chunks_[chunk].get();
            for (size_t i = 0; i < count; ++i) visit(values[i]);
        }
    }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    size_t size_ = 0;
};

}  // namespace scrubwell
