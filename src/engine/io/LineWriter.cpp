#include "LineWriter.h"

#include <cstring>
#include <system_error>
#include <utility>

namespace scrubwell {

namespace {
constexpr size_t kBufferBytes = size_t{4} << 20;
constexpr std::string_view kLineEnd = "\r\n";
}  // namespace

LineWriter::LineWriter(systemfile::Handle fd, std::string path, bool writesBack)
    : fd_(fd), path_(std::move(path)), writesBack_(writesBack), filling_(kBufferBytes) {}

LineWriter::~LineWriter() { Close(); }

Failure LineWriter::WriteFailure(int error) const {
    // A file-size limit is a full disk to the user; a pipe whose reader has
    // gone, like every other cause, is a device fault.
    int32_t number = systemfile::FailureNumberOf(error, systemfile::Operation::Writing);
    return Failure::Make(number, systemfile::SystemMessage(error) + " at byte " +
                                     std::to_string(bytesWritten_.load(std::memory_order_relaxed)) + " of " + path_);
}

// 0, or the system's error code of the write that failed.
int LineWriter::WriteAll(const char* data, size_t size) {
    size_t written = 0;
    int error = systemfile::WriteAll(fd_, data, size, written);
    bytesWritten_.fetch_add(static_cast<uint64_t>(written), std::memory_order_relaxed);
    return error;
}

Status LineWriter::WriteOut(const char* data, size_t size) {
    int error = WriteAll(data, size);
    if (error != 0) return WriteFailure(error);
    return std::nullopt;
}

void LineWriter::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_) return;
        bool skip = writeError_ != 0;
        lock.unlock();
        const uint64_t from = bytesWritten_.load(std::memory_order_relaxed);
        int error = skip ? 0 : WriteAll(writing_.data(), writingSize_);
        // The byte counts are offsets in the file: it was written from its start.
        if (error == 0 && !skip && writesBack_) systemfile::StartWritingBack(fd_, from, writingSize_);
        lock.lock();
        if (error != 0 && writeError_ == 0) writeError_ = error;
        pending_ = false;
        changed_.notify_all();
    }
}

Status LineWriter::WaitForWriter() {
    if (!writer_.joinable()) return std::nullopt;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_; });
    if (writeError_ != 0) return WriteFailure(writeError_);
    return std::nullopt;
}

// The full buffer goes to the writer thread and its previous buffer comes
// back to be filled, so no buffer is ever allocated after the first two.
Status LineWriter::HandOverFullBuffer() {
    if (used_ == 0) return std::nullopt;
    if (Status failed = WaitForWriter()) return failed;
    if (!writer_.joinable()) {
        writing_ = ByteBuffer(kBufferBytes);
        try {
            writer_ = std::thread([this] { WriterLoop(); });
        } catch (const std::system_error&) {
            // No thread to be had: this one writes, as it does at the end.
            const size_t pending = used_;
            used_ = 0;
            return WriteOut(filling_.data(), pending);
        }
    }
    {
        std::lock_guard lock(mutex_);
        swap(filling_, writing_);
        writingSize_ = used_;
        pending_ = true;
    }
    changed_.notify_all();
    used_ = 0;
    return std::nullopt;
}

Status LineWriter::Append(std::string_view bytes) {
    if (fd_ < 0) return Failure::Make(kBadFileNameOrNumber, "write to a closed file " + path_);
    while (!bytes.empty()) {
        if (used_ == filling_.size()) {
            if (Status failed = HandOverFullBuffer()) return failed;
        }
        size_t room = filling_.size() - used_;
        size_t take = bytes.size() < room ? bytes.size() : room;
        std::memcpy(filling_.data() + used_, bytes.data(), take);
        used_ += take;
        bytes.remove_prefix(take);
    }
    return std::nullopt;
}

Status LineWriter::WriteLine(std::string_view text) {
    if (fd_ >= 0 && used_ + text.size() + kLineEnd.size() <= filling_.size()) {
        // An empty line may come as a view without storage, which memcpy must not see.
        if (!text.empty()) std::memcpy(filling_.data() + used_, text.data(), text.size());
        used_ += text.size();
        std::memcpy(filling_.data() + used_, kLineEnd.data(), kLineEnd.size());
        used_ += kLineEnd.size();
        return std::nullopt;
    }
    if (Status failed = Append(text)) return failed;
    return Append(kLineEnd);
}

Status LineWriter::Flush() {
    if (fd_ < 0) return std::nullopt;
    if (Status failed = WaitForWriter()) return failed;
    size_t pending = used_;
    used_ = 0;  // whatever happens, the same bytes are not offered twice
    return WriteOut(filling_.data(), pending);
}

Status LineWriter::FlushToDisk() {
    if (Status failed = Flush()) return failed;
    if (fd_ < 0) return std::nullopt;
    if (int error = systemfile::SyncToDisk(fd_)) return WriteFailure(error);
    return std::nullopt;
}

Status LineWriter::Close() {
    if (fd_ < 0) return std::nullopt;
    Status flushed = Flush();
    if (writer_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        writer_.join();
    }
    int closeError = systemfile::Close(fd_);
    fd_ = -1;
    if (flushed) return flushed;
    if (closeError != 0) return WriteFailure(closeError);
    return std::nullopt;
}

}  // namespace scrubwell
