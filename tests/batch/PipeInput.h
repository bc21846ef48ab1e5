#pragma once
// A named pipe that a test feeds line by line, so a run is certainly still
// going while the test acts on it. The test holds the pipe open for reading
// and writing: the run's open never blocks, a write never meets a pipe without
// a reader, and the run sees the end of its input only when the test closes
// the pipe.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace scrubwell::testing {

class PipeInput {
public:
    explicit PipeInput(const std::string& path) {
        if (::mkfifo(path.c_str(), 0600) == 0) fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    }
    ~PipeInput() { Close(); }
    PipeInput(const PipeInput&) = delete;
    PipeInput& operator=(const PipeInput&) = delete;

    bool IsOpen() const { return fd_ >= 0; }

    bool Write(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (put <= 0) return false;
            done += static_cast<size_t>(put);
        }
        return true;
    }

    // True once the reader has taken everything written so far.
    bool Drained() const {
        int pending = 0;
        return ::ioctl(fd_, FIONREAD, &pending) == 0 && pending == 0;
    }

    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

}  // namespace scrubwell::testing
