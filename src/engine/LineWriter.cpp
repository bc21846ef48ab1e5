/*
 * Collects lines in a 1 MiB buffer and writes them out when the next line does not fit, or on
 * Flush or Close. An empty Status means success. Since lines wait in the buffer, a write error may
 * surface only at a later line or at the close.
 */
#include "LineWriter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace scrubwell {

namespace {
constexpr size_t kBufferBytes = size_t{1} << 20;
constexpr std::string_view kLineEnd = "\r\n";
}  // namespace

LineWriter::LineWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)), buffer_(kBufferBytes) {}

// The Status is dropped here; call Close first to learn whether the last bytes were written.
LineWriter::~LineWriter() { Close(); }

Failure LineWriter::WriteFailure(int error) const {
    int32_t number = (error == ENOSPC || error == EDQUOT) ? kDiskFull : kDeviceIoError;
    return Failure::Make(number, std::string(std::strerror(error)) + " writing " + path_ + " near line " +
                                     std::to_string(linesWritten_));
}

Status LineWriter::WriteOut(const char* data, size_t size) {
    while (size > 0) {
        ssize_t put = ::write(fd_, data, size);
        if (put < 0) {
            // The interrupted call wrote nothing, so the same bytes are offered again.
            if (errno == EINTR) continue;
            return WriteFailure(errno);
        }
        data += put;
        size -= static_cast<size_t>(put);
    }
    return std::nullopt;
}

Status LineWriter::WriteLine(std::string_view text) {
    if (fd_ < 0) return Failure::Make(kBadFileNameOrNumber, "write to a closed file " + path_);
    ++linesWritten_;
    // With 1,048,570 bytes used, a text of 5 needs 7 and passes 1,048,576, so the buffer goes out
    // first, which also keeps the lines in order.
    if (used_ + text.size() + kLineEnd.size() > buffer_.size()) {
        if (Status failed = Flush()) return failed;
        // A line larger than the buffer goes straight through.
        if (text.size() + kLineEnd.size() > buffer_.size()) {
            if (Status failed = WriteOut(text.data(), text.size())) return failed;
            return WriteOut(kLineEnd.data(), kLineEnd.size());
        }
    }
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
    std::memcpy(buffer_.data() + used_, kLineEnd.data(), kLineEnd.size());
    used_ += kLineEnd.size();
    return std::nullopt;
}

Status LineWriter::Flush() {
    if (fd_ < 0 || used_ == 0) return std::nullopt;
    size_t pending = used_;
    used_ = 0;  // whatever happens, the same bytes are not offered twice
    return WriteOut(buffer_.data(), pending);
}

Status LineWriter::Close() {
    if (fd_ < 0) return std::nullopt;
    Status flushed = Flush();
    int closed = ::close(fd_);
    // Saved at once, since later calls may change errno; a flush failure is still reported ahead
    // of a close failure.
    int closeError = errno;
    fd_ = -1;
    if (flushed) return flushed;
    if (closed != 0) return WriteFailure(closeError);
    return std::nullopt;
}

}  // namespace scrubwell
