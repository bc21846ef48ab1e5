#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Failure.h"
#include "HaltSignal.h"
#include "SystemFile.h"

namespace scrubwell::systemfile {

namespace {

Identity IdentityOf(const struct stat& info) {
    return Identity{info.st_dev, info.st_ino, true, S_ISREG(info.st_mode)};
}

int DescriptorOf(StandardStream stream) { return stream == StandardStream::Input ? STDIN_FILENO : STDOUT_FILENO; }

// A call that a signal cut short starts again, unless the signal asked for a
// halt: then the wait ends, and the run halts (see HaltSignal.h).
bool GoOnAfter(int error) { return error == EINTR && !HaltSignalRaised(); }

// Opens, then asks what was opened, so the identity is that of the file in
// hand and not of whatever the name points at a moment later.
ErrorCode OpenAndIdentify(const std::string& path, int flags, Handle& handle, Identity& identity,
                          bool refuseFolder) {
    // A halt asked for before the open or read began (while the run was busy)
    // cuts nothing short, and the call might wait for good on a pipe: once it
    // is asked for, none begins. Writes still do, so a halted output gets its
    // last lines.
    if (HaltSignalRaised()) return EINTR;
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && GoOnAfter(errno));
    if (fd < 0) return errno;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || (refuseFolder && S_ISDIR(info.st_mode))) {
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
    return OpenAndIdentify(path, O_WRONLY | O_CREAT | O_CLOEXEC, handle, identity, false);
}

Identity IdentityOfPath(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Identity{};
    return IdentityOf(info);
}

namespace {

// A regular file given as standard input is opened anew, at the place the
// stream stands, so that each handle keeps a position of its own and a run
// can read it twice; a duplicate would share one position. False when that
// cannot be done, and a duplicate serves.
bool ReopenStandardInput(const struct stat& standard, Handle& handle, Identity& identity) {
    off_t place = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (place < 0) return false;
    int fd = ::open("/proc/self/fd/0", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_dev != standard.st_dev || info.st_ino != standard.st_ino ||
        ::lseek(fd, place, SEEK_SET) != place) {
        ::close(fd);
        return false;
    }
    handle = fd;
    identity = IdentityOf(info);
    return true;
}

}  // namespace

ErrorCode OpenStandardStream(StandardStream stream, Handle& handle, Identity& identity) {
    struct stat standard {};
    if (stream == StandardStream::Input && ::fstat(STDIN_FILENO, &standard) == 0 && S_ISREG(standard.st_mode) &&
        ReopenStandardInput(standard, handle, identity)) {
        return 0;
    }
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

ErrorCode StateOf(Handle handle, FileState& state) {
    struct stat info {};
    if (::fstat(static_cast<int>(handle), &info) != 0) return errno;
    state.Size = static_cast<uint64_t>(info.st_size);
    state.ModifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return 0;
}

bool Replacement::SameTargetAs(const Replacement& other) const {
    return Folder.SameFileAs(other.Folder) && Name == other.Name;
}

bool IsReplaceable(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

namespace {

// A link is followed to its file, which is what gets replaced: the link
// itself stays a link.
std::string FinalPathOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return path;
    return resolved;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

ErrorCode CreateReplacement(const std::string& path, Replacement& replacement, Handle& handle, Identity& identity) {
    replacement.FinalPath = FinalPathOf(path);
    const std::string folder = FolderOf(replacement.FinalPath);
    replacement.Folder = IdentityOfPath(folder);
    replacement.Name = replacement.FinalPath.substr(replacement.FinalPath.find_last_of('/') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        replacement.TemporaryPath = PartialNameFor(replacement.FinalPath);
        // O_EXCL makes a new file or nothing: a link planted at the name is
        // not followed.
        ErrorCode error = OpenAndIdentify(replacement.TemporaryPath,
                                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, handle, identity, false);
        if (error == EEXIST) continue;
        // The file it replaces keeps its permissions (a server's group may
        // read it), as it did when it was written in place.
        struct stat previous {};
        if (error == 0 && ::stat(replacement.FinalPath.c_str(), &previous) == 0 && S_ISREG(previous.st_mode)) {
            ::fchmod(static_cast<int>(handle), previous.st_mode & 07777);
        }
        return error;
    }
    return EEXIST;
}

ErrorCode SyncToDisk(Handle handle) { return ::fsync(static_cast<int>(handle)) == 0 ? 0 : errno; }

void StartWritingBack(Handle handle, uint64_t offset, uint64_t bytes) {
#if defined(__linux__)
    // A pipe or a device refuses it (ESPIPE, EINVAL): that is no fault.
    (void)::sync_file_range(static_cast<int>(handle), static_cast<off64_t>(offset), static_cast<off64_t>(bytes),
                            SYNC_FILE_RANGE_WRITE);
#else
    (void)handle;
    (void)offset;
    (void)bytes;
#endif
}

ErrorCode PutInPlace(const Replacement& replacement) {
    if (::rename(replacement.TemporaryPath.c_str(), replacement.FinalPath.c_str()) != 0) return errno;
    // The rename itself lives in the folder.
    int folder = ::open(FolderOf(replacement.FinalPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return 0;
}

void RemoveTemporary(const Replacement& replacement) { ::unlink(replacement.TemporaryPath.c_str()); }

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
    unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}

ErrorCode SeekTo(Handle handle, uint64_t offset) {
    if (::lseek(static_cast<int>(handle), static_cast<off_t>(offset), SEEK_SET) < 0) return errno;
    return 0;
}

ErrorCode SeekAhead(Handle handle, uint64_t bytes) {
    if (::lseek(static_cast<int>(handle), static_cast<off_t>(bytes), SEEK_CUR) < 0) return errno;
    return 0;
}

ErrorCode Read(Handle handle, char* into, size_t room, size_t& got) {
    if (HaltSignalRaised()) return EINTR;  // as in OpenAndIdentify
    for (;;) {
        ssize_t read = ::read(static_cast<int>(handle), into, room);
        if (read >= 0) {
            got = static_cast<size_t>(read);
            return 0;
        }
        if (!GoOnAfter(errno)) return errno;
    }
}

ErrorCode WriteAll(Handle handle, const char* data, size_t size, size_t& written) {
    written = 0;
    while (size > 0) {
        ssize_t put = ::write(static_cast<int>(handle), data, size);
        if (put < 0) {
            if (GoOnAfter(errno)) continue;
            return errno;
        }
        written += static_cast<size_t>(put);
        data += put;
        size -= static_cast<size_t>(put);
    }
    return 0;
}

ErrorCode Close(Handle handle) { return ::close(static_cast<int>(handle)) == 0 ? 0 : errno; }

int32_t FailureNumberOf(ErrorCode error, Operation operation) {
    if (error == EINTR) return kUserInterrupt;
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
