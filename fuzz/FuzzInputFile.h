#pragma once
// The engine reads files, not memory: each input is written to one file that
// the fuzzing process reuses, and removed when the process ends.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace scrubwell::fuzzing {

class FuzzInputFile {
public:
    explicit FuzzInputFile(const char* stem) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
        int fd = ::mkstemp(pattern.data());
        if (fd < 0) std::abort();
        ::close(fd);
        path_ = pattern;
    }
    ~FuzzInputFile() { ::unlink(path_.c_str()); }
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;

    const std::string& Path() const { return path_; }

    // Replaces the file's content with the bytes.
    void Write(const uint8_t* data, size_t size) const {
        int fd = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) std::abort();
        while (size > 0) {
            ssize_t put = ::write(fd, data, size);
            if (put <= 0) std::abort();
            data += put;
            size -= static_cast<size_t>(put);
        }
        ::close(fd);
    }

private:
    std::string path_;
};

}  // namespace scrubwell::fuzzing
