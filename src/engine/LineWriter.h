#pragma once
// Writes lines to a file descriptor through a large buffer, each followed by
// CR LF.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Result.h"

namespace scrubwell {

class LineWriter {
public:
    LineWriter(int fd, std::string path);
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    Status WriteLine(std::string_view text);
    Status Flush();
    // Flushes, then closes; the descriptor is closed even when flushing fails.
    Status Close();

private:
    Status WriteOut(const char* data, size_t size);
    Failure WriteFailure(int error) const;

    int fd_;
    std::string path_;
    std::vector<char> buffer_;
    size_t used_ = 0;
    size_t linesWritten_ = 0;
};

}  // namespace scrubwell
