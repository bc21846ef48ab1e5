/*
 * Wraps the POSIX calls so that each failure comes back as a returned errno value or an empty
 * answer and nothing is thrown. The named opens share one helper that asks the open descriptor for
 * its identity, so a caller can compare files before it empties or reads them. No state is kept
 * here: the caller owns each handle it is given and closes it. An errno value goes through
 * FailureNumberOf together with the operation that met it, as the same error means different
 * things when reading and when writing.
 */
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "Failure.h"
#include "SystemFile.h"

namespace scrubwell::systemfile {

namespace {

Identity IdentityOf(const struct stat& info) {
    // Known is set for whatever stat can describe; the Identity{} given after a failed stat leaves
    // it false and so equals nothing, not even another failed one.
    return Identity{info.st_dev, info.st_ino, true, S_ISREG(info.st_mode)};
}

int DescriptorOf(StandardStream stream) { return stream == StandardStream::Input ? STDIN_FILENO : STDOUT_FILENO; }

// Opens, then asks what was opened, so the identity is that of the file in
// hand and not of whatever the name points at a moment later.
ErrorCode OpenAndIdentify(const std::string& path, int flags, Handle& handle, Identity& identity,
                          bool refuseFolder) {
    // The mode counts when the file is created, less the bits of the process's umask.
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return errno;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || (refuseFolder && S_ISDIR(info.st_mode))) {
        // Picked before close, which may change errno. When fstat itself failed, info is still
        // zeroed and is no folder, so errno is taken; a refused folder has no errno of its own and
        // gets EISDIR.
        ErrorCode error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return error;
    }
    handle = fd;
    identity = IdentityOf(info);
    return 0;
}

}  // namespace

ErrorCode OpenForReading(const std::string& path, Handle& handle, Identity& identity) {
    ErrorCode error = OpenAndIdentify(path, O_RDONLY | O_CLOEXEC, handle, identity, true);
    // A hint for read-ahead; its result is ignored because reading works without it.
    if (error == 0) ::posix_fadvise(static_cast<int>(handle), 0, 0, POSIX_FADV_SEQUENTIAL);
    return error;
}

// O_NONBLOCK changes nothing for a regular file, and keeps a pipe's open
// (and any read of it) from waiting.
ErrorCode OpenForReadingAtOnce(const std::string& path, Handle& handle, Identity& identity) {
    ErrorCode error = OpenAndIdentify(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK, handle, identity, true);
    if (error == 0) ::posix_fadvise(static_cast<int>(handle), 0, 0, POSIX_FADV_SEQUENTIAL);
    return error;
}

// stat follows links, so a link answers for its target and a dangling one is Missing, as is any
// path that stat fails on.
FileKind KindOfPath(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return FileKind::Missing;
    if (S_ISREG(info.st_mode)) return FileKind::Regular;
    if (S_ISDIR(info.st_mode)) return FileKind::Folder;
    if (S_ISFIFO(info.st_mode)) return FileKind::Pipe;
    if (S_ISSOCK(info.st_mode)) return FileKind::Socket;
    return FileKind::Device;
}

ErrorCode OpenForWriting(const std::string& path, Handle& handle, Identity& identity) {
    // There is no O_TRUNC, so the old bytes survive until EmptyOpenedFile. Folders need no refusal
    // here, as the system itself does not open one for writing.
    return OpenAndIdentify(path, O_WRONLY | O_CREAT | O_CLOEXEC, handle, identity, false);
}

Identity IdentityOfPath(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Identity{};
    return IdentityOf(info);
}

ErrorCode OpenStandardStream(StandardStream stream, Handle& handle, Identity& identity) {
    // The duplicate shares the stream's file offset, and it is closed on exec. The lowest free
    // number from 0 up is taken.
    int fd = ::fcntl(DescriptorOf(stream), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return errno;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ErrorCode error = errno;
        ::close(fd);
        return error;
    }
    handle = fd;
    identity = IdentityOf(info);
    return 0;
}

Identity IdentityOfStandardStream(StandardStream stream) {
    struct stat info {};
    if (::fstat(DescriptorOf(stream), &info) != 0) return Identity{};
    return IdentityOf(info);
}

ErrorCode EmptyOpenedFile(Handle handle) {
    int fd = static_cast<int>(handle);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return errno;
    // Devices such as /dev/null and /dev/full cannot be truncated; only regular files are emptied.
    if (S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) return errno;
    return 0;
}

unsigned UsableProcessors() {
#if defined(__linux__)
    // The processors the process is bound to (taskset, a container's share),
    // not every one the machine has.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned>(count);
    }
#endif
    // Reached when the affinity call is not there or fails; the library may answer 0 for "not
    // known", which becomes 1.
    unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}

ErrorCode SeekTo(Handle handle, uint64_t offset) {
    if (::lseek(static_cast<int>(handle), static_cast<off_t>(offset), SEEK_SET) < 0) return errno;
    return 0;
}

ErrorCode Read(Handle handle, char* into, size_t room, size_t& got) {
    for (;;) {
        ssize_t read = ::read(static_cast<int>(handle), into, room);
        if (read >= 0) {
            // Fewer bytes than 'room' is normal for a pipe or terminal, so a short read is no sign
            // of the end.
            got = static_cast<size_t>(read);
            return 0;
        }
        // A signal that arrives before any byte was read is no failure: the read is tried again.
        if (errno != EINTR) return errno;
    }
}

// Goes on until the system has taken everything, since one write may take a part. Of 10 bytes, a
// first write of 6 leaves 4 for the next round; if that one fails, 'written' stays 6.
ErrorCode WriteAll(Handle handle, const char* data, size_t size, size_t& written) {
    written = 0;
    while (size > 0) {
        ssize_t put = ::write(static_cast<int>(handle), data, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        written += static_cast<size_t>(put);
        data += put;
        size -= static_cast<size_t>(put);
    }
    return 0;
}

ErrorCode Close(Handle handle) { return ::close(static_cast<int>(handle)) == 0 ? 0 : errno; }

// The same error is sorted by operation. ENOENT on opening to read is the file itself; on opening
// to write the file would have been created, so a folder on the way is missing. EDQUOT, a used-up
// quota, counts as a full disk like ENOSPC.
int32_t FailureNumberOf(ErrorCode error, Operation operation) {
    bool full = error == ENOSPC || error == EDQUOT;
    switch (operation) {
        case Operation::OpeningToRead:
            if (error == ENOENT) return kFileNotFound;
            return full ? kDiskFull : kPathFileAccessError;
        case Operation::OpeningToWrite:
            if (error == ENOENT) return kPathNotFound;
            return full ? kDiskFull : kPathFileAccessError;
        case Operation::Reading: return kDeviceIoError;
        // A file-size limit (ulimit -f) is a full disk as far as this file goes.
        case Operation::Writing: return full || error == EFBIG ? kDiskFull : kDeviceIoError;
    }
    return kDeviceIoError;
}

std::string SystemMessage(ErrorCode error) { return std::strerror(error); }

}  // namespace scrubwell::systemfile
