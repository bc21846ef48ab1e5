#pragma once
// Writes lines to an open file through large buffers, each line followed
// by CR LF. Once a file outgrows one buffer, full buffers are written by a
// background thread while the next one fills, so the caller's work and the
// system's copying overlap. A write failure is kept and reported by the next
// call, and nothing after it is written. Its description names the byte
// offset of the write that failed, counted from where this writer began, as
// the count of bytes the system has taken: exact whatever sits in the buffers.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "ByteBuffer.h"
#include "Result.h"
#include "SystemFile.h"

namespace scrubwell {

class LineWriter {
public:
    // 'writesBack': the file is a new one, written from its start, that will
    // be put on the disk before it is closed (FlushToDisk): the system is
    // asked to begin that with every buffer written.
    LineWriter(systemfile::Handle fd, std::string path, bool writesBack = false);
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    Status WriteLine(std::string_view text);
    // Bytes that already hold their line ends. Inline: the run writes each
    // block it keeps with one call.
    Status WriteRaw(std::string_view bytes) {
        if (fd_ >= 0 && used_ + bytes.size() <= filling_.size()) {
            if (!bytes.empty()) std::memcpy(filling_.data() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
            return std::nullopt;
        }
        return Append(bytes);
    }
    // Everything handed over so far reaches the system before this returns.
    Status Flush();
    // Flushes, and has the system put everything on the disk.
    Status FlushToDisk();
    // Flushes, then closes; the descriptor is closed even when flushing fails.
    Status Close();

private:
    Status Append(std::string_view bytes);
    Status HandOverFullBuffer();
    Status WaitForWriter();
    int WriteAll(const char* data, size_t size);
    Status WriteOut(const char* data, size_t size);
    void WriterLoop();
    Failure WriteFailure(int error) const;

    systemfile::Handle fd_;
    std::string path_;
    bool writesBack_ = false;
    ByteBuffer filling_;
    size_t used_ = 0;
    // Advanced by whichever thread writes; read once that thread has handed back.
    std::atomic<uint64_t> bytesWritten_{0};

    // Shared with the writer thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;
    ByteBuffer writing_;
    size_t writingSize_ = 0;
    bool pending_ = false;
    bool stopping_ = false;
    int writeError_ = 0;
    std::thread writer_;
};

}  // namespace scrubwell
