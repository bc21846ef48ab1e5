#pragma once
// Reads lines from a file descriptor through a large buffer. A line ends at
// LF or CR LF; a lone CR is part of the line; a last line without an end is
// still a line. Lines are handed out as views into the buffer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Result.h"

namespace scrubwell {

// Longer lines end the read (Out of memory) instead of growing without bound.
constexpr size_t kMaxLineBytes = size_t{256} << 20;

class LineReader {
public:
    LineReader(int fd, std::string path);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    Result<bool> AtEnd();
    // Valid until the next call.
    Result<std::string_view> ReadLine();
    int64_t LineNumber() const { return lineNumber_; }
    int Close();  // the close() result

private:
    Status Refill();
    Failure ReadFailure(int error) const;

    int fd_;
    std::string path_;
    std::vector<char> buffer_;
    size_t begin_ = 0;  // first unread byte
    size_t end_ = 0;    // one past the last byte read from the file
    bool eof_ = false;
    int64_t lineNumber_ = 0;
};

}  // namespace scrubwell
