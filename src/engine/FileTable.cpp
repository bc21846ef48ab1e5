#include "FileTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "LineReader.h"
#include "LineWriter.h"
#include "StandardStreams.h"

namespace scrubwell {

struct FileTable::OpenFile {
    std::string Path;
    uint64_t Device = 0;
    uint64_t Inode = 0;
    bool Regular = false;
    std::unique_ptr<LineReader> Reader;  // exactly one of the two is set
    std::unique_ptr<LineWriter> Writer;
};

namespace {

Failure OpenFailure(int error, const std::string& path, bool forWrite) {
    std::string detail = path + " (" + std::strerror(error) + ")";
    if (error == ENOENT) return Failure::Make(forWrite ? kPathNotFound : kFileNotFound, detail);
    if (error == ENOSPC || error == EDQUOT) return Failure::Make(kDiskFull, detail);
    return Failure::Make(kPathFileAccessError, detail);
}

// A copy of a standard stream's descriptor, so closing the file leaves the
// stream itself open.
int DuplicateStream(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

Failure NotOpen(int32_t fileNumber) {
    return Failure::Make(kBadFileNameOrNumber, "file number " + std::to_string(fileNumber) + " is not open");
}

}  // namespace

FileTable::FileTable() = default;
FileTable::~FileTable() { CloseAll(); }

FileTable::OpenFile* FileTable::Find(int32_t fileNumber) const {
    if (fileNumber < 1 || static_cast<size_t>(fileNumber) > slots_.size()) return nullptr;
    return slots_[static_cast<size_t>(fileNumber) - 1].get();
}

int32_t FileTable::Insert(std::unique_ptr<OpenFile> file) {
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i]) {
            slots_[i] = std::move(file);
            return static_cast<int32_t>(i + 1);
        }
    }
    slots_.push_back(std::move(file));
    return static_cast<int32_t>(slots_.size());
}

bool FileTable::SameAsAnOpenFile(uint64_t device, uint64_t inode) const {
    for (const auto& slot : slots_) {
        if (slot && slot->Device == device && slot->Inode == inode) return true;
    }
    return false;
}

Result<int32_t> FileTable::OpenForRead(const std::string& path) {
    if (path.empty()) return Failure::Make(kBadFileNameOrNumber, "no file name given");
    int fd = path == kStandardStreamName ? DuplicateStream(STDIN_FILENO) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return OpenFailure(errno, path, false);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return OpenFailure(error, path, false);
    }
    auto file = std::make_unique<OpenFile>();
    file->Path = path;
    file->Device = info.st_dev;
    file->Inode = info.st_ino;
    file->Regular = S_ISREG(info.st_mode);
    // Descriptions name the stream, not its "-".
    file->Reader = std::make_unique<LineReader>(fd, path == kStandardStreamName ? "standard input" : path);
    return Insert(std::move(file));
}

Result<int32_t> FileTable::OpenForWrite(const std::string& path) {
    if (path.empty()) return Failure::Make(kBadFileNameOrNumber, "no file name given");
    auto alreadyOpen = [&path] { return Failure::Make(kFileAlreadyOpen, path + " is the same file as one that is open"); };
    // Judged before anything is created or emptied, and again on what was
    // actually opened, so no spelling or link of an open file gets through.
    // ("-" is not looked up: a file of that name is not what it writes to.)
    struct stat before {};
    if (path != kStandardStreamName && ::stat(path.c_str(), &before) == 0 &&
        SameAsAnOpenFile(before.st_dev, before.st_ino)) {
        return alreadyOpen();
    }
    // Standard output, by "-" or by any name of its file, is written through
    // descriptor 1 itself. Opened by name (/dev/stdout on a redirect) it would
    // get a file position of its own at 0 and be emptied, so the output would
    // overwrite, or be overwritten by, whatever else goes to that descriptor;
    // through a copy of it the bytes land at its position, after anything
    // already written there, and the redirect alone decides ('>' or '>>')
    // whether the file was emptied.
    bool throughStandardOutput = NamesStandardOutput(path);
    int fd = throughStandardOutput ? DuplicateStream(STDOUT_FILENO)
                                   : ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return OpenFailure(errno, path, true);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        ::close(fd);
        return OpenFailure(error, path, true);
    }
    if (SameAsAnOpenFile(info.st_dev, info.st_ino)) {
        ::close(fd);
        return alreadyOpen();
    }
    // Devices such as /dev/null and /dev/full cannot be truncated; only regular files are emptied.
    if (!throughStandardOutput && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
        int error = errno;
        ::close(fd);
        return OpenFailure(error, path, true);
    }
    auto file = std::make_unique<OpenFile>();
    file->Path = path;
    file->Device = info.st_dev;
    file->Inode = info.st_ino;
    file->Writer = std::make_unique<LineWriter>(fd, path == kStandardStreamName ? "standard output" : path);
    return Insert(std::move(file));
}

Result<std::string_view> FileTable::ReadLine(int32_t fileNumber) {
    OpenFile* file = Find(fileNumber);
    if (!file || !file->Reader) return NotOpen(fileNumber);
    return file->Reader->ReadLine();
}

Result<bool> FileTable::AtEnd(int32_t fileNumber) {
    OpenFile* file = Find(fileNumber);
    if (!file || !file->Reader) return NotOpen(fileNumber);
    return file->Reader->AtEnd();
}

bool FileTable::CanReadAgain(int32_t fileNumber) const {
    OpenFile* file = Find(fileNumber);
    return file && file->Reader && file->Regular;
}

bool FileTable::NextLineBeginsWith(int32_t fileNumber, char first) const {
    OpenFile* file = Find(fileNumber);
    return file && file->Reader && file->Reader->NextByteIs(first);
}

Result<bool> FileTable::SkipPrefix(int32_t fileNumber, std::string_view prefix) {
    OpenFile* file = Find(fileNumber);
    if (!file || !file->Reader) return NotOpen(fileNumber);
    return file->Reader->SkipPrefix(prefix);
}

Status FileTable::WriteLine(int32_t fileNumber, std::string_view text) {
    OpenFile* file = Find(fileNumber);
    if (!file || !file->Writer) return NotOpen(fileNumber);
    return file->Writer->WriteLine(text);
}

Status FileTable::WriteRaw(int32_t fileNumber, std::string_view bytes) {
    OpenFile* file = Find(fileNumber);
    if (!file || !file->Writer) return NotOpen(fileNumber);
    return file->Writer->WriteRaw(bytes);
}

LineReader* FileTable::ReaderOf(int32_t fileNumber) const {
    OpenFile* file = Find(fileNumber);
    return file ? file->Reader.get() : nullptr;
}

Status FileTable::Flush(int32_t fileNumber) {
    OpenFile* file = Find(fileNumber);
    if (!file || !file->Writer) return NotOpen(fileNumber);
    return file->Writer->Flush();
}

Status FileTable::Close(int32_t fileNumber) {
    OpenFile* file = Find(fileNumber);
    if (!file) return NotOpen(fileNumber);
    std::unique_ptr<OpenFile> closing = std::move(slots_[static_cast<size_t>(fileNumber) - 1]);
    if (closing->Writer) return closing->Writer->Close();
    closing->Reader->Close();
    return std::nullopt;
}

void FileTable::CloseAll() {
    for (auto& slot : slots_) {
        if (slot && slot->Writer) slot->Writer->Close();
        slot.reset();
    }
    slots_.clear();
}

bool FileTable::IsOpen(int32_t fileNumber) const { return Find(fileNumber) != nullptr; }

int64_t FileTable::LineNumber(int32_t fileNumber) const {
    OpenFile* file = Find(fileNumber);
    return file && file->Reader ? file->Reader->LineNumber() : 0;
}

std::string FileTable::PathOf(int32_t fileNumber) const {
    OpenFile* file = Find(fileNumber);
    return file ? file->Path : std::string();
}

}  // namespace scrubwell
