#pragma once
// A named pipe for a test, and a writer that comes only when the code under
// test is stuck opening it to read: after 'patience' it opens the pipe to
// write, which lets the stuck open return, and closes it at once (the reader
// then sees an empty pipe). A test of code that waits fails instead of hanging.

#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace scrubwell::testing {

class StuckOpenRescue {
public:
    StuckOpenRescue(const std::string& pipePath, std::chrono::milliseconds patience)
        : made_(::mkfifo(pipePath.c_str(), 0600) == 0), thread_([this, pipePath, patience] { Watch(pipePath, patience); }) {}
    ~StuckOpenRescue() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    StuckOpenRescue(const StuckOpenRescue&) = delete;
    StuckOpenRescue& operator=(const StuckOpenRescue&) = delete;

    bool Made() const { return made_; }
    // Whether a reader had to be let out of its open.
    bool Rescued() const {
        std::lock_guard lock(mutex_);
        return rescued_;
    }

private:
    void Watch(const std::string& pipePath, std::chrono::milliseconds patience) {
        std::unique_lock lock(mutex_);
        if (changed_.wait_for(lock, patience, [this] { return stopping_; })) return;
        // Without O_NONBLOCK this open would itself wait when nobody reads.
        while (!stopping_) {
            int fd = ::open(pipePath.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                rescued_ = true;
                return;
            }
            changed_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stopping_; });
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool rescued_ = false;
    bool made_;
    std::thread thread_;
};

}  // namespace scrubwell::testing

#endif
