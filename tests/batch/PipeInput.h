#pragma once
// A named pipe that a test feeds line by line, so a run is certainly still
// going while the test acts on it; the run sees the end of its input only
// when the test closes the pipe.
//
// POSIX: a FIFO in the test's folder, which the test holds open for reading
// and writing, so the run's open never blocks and a write never meets a pipe
// without a reader. Windows: a pipe of the pipe file system; the first write
// waits until the run has opened it.

#include <string>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace scrubwell::testing {

class PipeInput {
public:
    explicit PipeInput([[maybe_unused]] const std::string& folder) {
#ifdef _WIN32
        path_ = "\\\\.\\pipe\\scrubwell-feed-" + std::to_string(::GetCurrentProcessId());
        pipe_ = ::CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1 << 16, 0, 0,
                                   nullptr);
#else
        path_ = folder + "/feed.scp";
        if (::mkfifo(path_.c_str(), 0600) == 0) fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
#endif
    }
    ~PipeInput() { Close(); }
    PipeInput(const PipeInput&) = delete;
    PipeInput& operator=(const PipeInput&) = delete;

    const std::string& Path() const { return path_; }

#ifdef _WIN32
    bool IsOpen() const { return pipe_ != INVALID_HANDLE_VALUE; }

    bool Write(const std::string& bytes) {
        if (!connected_) {
            connected_ = ::ConnectNamedPipe(pipe_, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED;
            if (!connected_) return false;
        }
        DWORD put = 0;
        return ::WriteFile(pipe_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
               put == bytes.size();
    }

    void Close() {
        if (pipe_ != INVALID_HANDLE_VALUE) ::CloseHandle(pipe_);
        pipe_ = INVALID_HANDLE_VALUE;
    }
#else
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
#endif

private:
    std::string path_;
#ifdef _WIN32
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
    bool connected_ = false;
#else
    int fd_ = -1;
#endif
};

}  // namespace scrubwell::testing
