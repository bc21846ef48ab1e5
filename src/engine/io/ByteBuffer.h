#pragma once
// A byte buffer that is not zero-filled: the file's bytes overwrite it anyway,
// and a small file then touches only the pages it uses.

#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace scrubwell {

class ByteBuffer {
public:
    explicit ByteBuffer(size_t size = 0) : bytes_(size ? new char[size] : nullptr), size_(size) {}

    char* data() { return bytes_.get(); }
    const char* data() const { return bytes_.get(); }
    size_t size() const { return size_; }
    char& operator[](size_t index) { return bytes_[index]; }
    char operator[](size_t index) const { return bytes_[index]; }

    // Keeps the first 'keep' bytes.
    void Grow(size_t newSize, size_t keep) {
        std::unique_ptr<char[]> grown(new char[newSize]);
        if (keep > 0) std::memcpy(grown.get(), bytes_.get(), keep);
        bytes_ = std::move(grown);
        size_ = newSize;
    }

    friend void swap(ByteBuffer& a, ByteBuffer& b) noexcept {
        std::swap(a.bytes_, b.bytes_);
        std::swap(a.size_, b.size_);
    }

private:
    std::unique_ptr<char[]> bytes_;
    size_t size_;
};

}  // namespace scrubwell
