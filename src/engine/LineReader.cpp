#include "LineReader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace scrubwell {

namespace {
constexpr size_t kBufferBytes = size_t{1} << 20;
}

LineReader::LineReader(int fd, std::string path) : fd_(fd), path_(std::move(path)), buffer_(kBufferBytes) {}

LineReader::~LineReader() { Close(); }

int LineReader::Close() {
    if (fd_ < 0) return 0;
    int result = ::close(fd_);
    fd_ = -1;
    return result;
}

Failure LineReader::ReadFailure(int error) const {
    return Failure::Make(kDeviceIoError, std::string(std::strerror(error)) + " reading " + path_ + " after line " +
                                             std::to_string(lineNumber_));
}

// Moves the unread tail to the front and reads more behind it; the buffer
// grows only when a single line fills it.
Status LineReader::Refill() {
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size()) {
        if (buffer_.size() >= kMaxLineBytes) {
            return Failure::Make(kOutOfMemory, "a line longer than 256 MiB at line " + std::to_string(lineNumber_ + 1) +
                                                   " of " + path_);
        }
        buffer_.resize(buffer_.size() * 2);
    }
    for (;;) {
        ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (got > 0) {
            end_ += static_cast<size_t>(got);
            return std::nullopt;
        }
        if (got == 0) {
            eof_ = true;
            return std::nullopt;
        }
        if (errno != EINTR) return ReadFailure(errno);
    }
}

Result<bool> LineReader::AtEnd() {
    while (begin_ == end_ && !eof_) {
        if (Status failed = Refill()) return *failed;
    }
    return begin_ == end_;
}

Result<std::string_view> LineReader::ReadLine() {
    size_t searchFrom = begin_;
    for (;;) {
        const char* start = buffer_.data() + searchFrom;
        const void* lf = std::memchr(start, '\n', end_ - searchFrom);
        if (lf != nullptr) {
            size_t lineEnd = static_cast<size_t>(static_cast<const char*>(lf) - buffer_.data());
            size_t next = lineEnd + 1;
            if (lineEnd > begin_ && buffer_[lineEnd - 1] == '\r') --lineEnd;
            std::string_view line(buffer_.data() + begin_, lineEnd - begin_);
            begin_ = next;
            ++lineNumber_;
            return line;
        }
        if (eof_) {
            if (begin_ == end_) {
                return Failure::Make(kInputPastEndOfFile, "after line " + std::to_string(lineNumber_) + " of " + path_);
            }
            std::string_view line(buffer_.data() + begin_, end_ - begin_);
            begin_ = end_;
            ++lineNumber_;
            return line;
        }
        size_t scanned = end_ - begin_;
        if (Status failed = Refill()) return *failed;
        searchFrom = begin_ + scanned;
    }
}

}  // namespace scrubwell
