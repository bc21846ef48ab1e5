#include "FileTable.h"

#include <optional>
#include <utility>

#include "LineReader.h"
#include "LineWriter.h"
#include "StandardStreams.h"
#include "SystemFile.h"

namespace scrubwell {

struct FileTable::OpenFile {
    std::string Path;
    // Of the file in hand; for a replacement, of the file it replaces (none
    // when there is none yet).
    systemfile::Identity Identity;
    systemfile::Handle Handle = systemfile::kNoHandle;
    // A regular input's size and last write when the run first opened it.
    std::optional<systemfile::FileState> StateWhenOpened;
    // Set for an output that reaches its name only when closed.
    std::optional<systemfile::Replacement> Replacement;
    std::unique_ptr<LineReader> Reader;  // exactly one of the two is set
    std::unique_ptr<LineWriter> Writer;
};

namespace {

Failure OpenFailure(systemfile::ErrorCode error, const std::string& path, bool forWrite) {
    std::string detail = path + " (" + systemfile::SystemMessage(error) + ")";
    using systemfile::Operation;
    return Failure::Make(systemfile::FailureNumberOf(error, forWrite ? Operation::OpeningToWrite : Operation::OpeningToRead),
                         detail);
}

Failure InputChanged(const std::string& path) { return Failure::Make(kInputChanged, path); }

Failure NotOpen(int32_t fileNumber) {
    return Failure::Make(kBadFileNameOrNumber, "file number " + std::to_string(fileNumber) + " is not open");
}

}  // namespace

FileTable::FileTable() = default;
// A replacement still open was never finished: what it replaces stays.
FileTable::~FileTable() { DiscardAll(); }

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

bool FileTable::SameAsAnOpenFile(const systemfile::Identity& identity) const {
    for (const auto& slot : slots_) {
        if (slot && slot->Identity.SameFileAs(identity)) return true;
    }
    return false;
}

// Descriptions name the stream, not its "-".
std::string FileTable::ReaderNameOf(const std::string& path) {
    return path == kStandardStreamName ? "standard input" : path;
}

Result<int32_t> FileTable::OpenForRead(const std::string& path) {
    if (path.empty()) return Failure::Make(kBadFileNameOrNumber, "no file name given");
    systemfile::Handle fd = systemfile::kNoHandle;
    systemfile::Identity identity;
    systemfile::ErrorCode error = path == kStandardStreamName
                                      ? systemfile::OpenStandardStream(systemfile::StandardStream::Input, fd, identity)
                                  : neverWait_ ? systemfile::OpenForReadingAtOnce(path, fd, identity)
                                               : systemfile::OpenForReading(path, fd, identity);
    if (error) {
        return OpenFailure(error, path, false);
    }
    if (neverWait_ && !identity.Regular) {
        systemfile::Close(fd);
        return Failure::Make(kPathFileAccessError, path +
                                                       " is a pipe or a device, not a file on a disk; reading it "
                                                       "could hold the window up (scrubwell-batch reads pipes)");
    }
    auto file = std::make_unique<OpenFile>();
    file->Path = path;
    file->Identity = identity;
    file->Handle = fd;
    if (identity.Regular) {
        systemfile::FileState state;
        if (systemfile::StateOf(fd, state) == 0) file->StateWhenOpened = state;
    }
    file->Reader = std::make_unique<LineReader>(fd, ReaderNameOf(path), readerBufferBytes_);
    return Insert(std::move(file));
}

Result<int32_t> FileTable::OpenAgainForRead(int32_t fileNumber) {
    OpenFile* original = Find(fileNumber);
    if (!original || !original->Reader) return NotOpen(fileNumber);
    const std::string path = original->Path;
    systemfile::Handle fd = systemfile::kNoHandle;
    bool sameFile = false;
    // Standard input has no name to open again: a regular file behind it is
    // opened anew through the stream itself, and must still be that file.
    systemfile::ErrorCode error = 0;
    if (path == kStandardStreamName) {
        systemfile::Identity identity;
        error = systemfile::OpenStandardStream(systemfile::StandardStream::Input, fd, identity);
        sameFile = error == 0 && identity.SameFileAs(original->Identity);
        if (error == 0 && !sameFile) systemfile::Close(fd);
    } else {
        error = systemfile::OpenAgainForReading(path, original->Identity, fd, sameFile);
    }
    if (error) return OpenFailure(error, path, false);
    if (!sameFile) return InputChanged(path);
    auto file = std::make_unique<OpenFile>();
    file->Path = path;
    file->Identity = original->Identity;
    file->Handle = fd;
    // Judged against the first opening: a change in between is a change.
    file->StateWhenOpened = original->StateWhenOpened;
    file->Reader = std::make_unique<LineReader>(fd, ReaderNameOf(path), readerBufferBytes_);
    return Insert(std::move(file));
}

Status FileTable::CheckUnchanged(int32_t fileNumber) const {
    OpenFile* file = Find(fileNumber);
    if (!file || !file->Reader) return NotOpen(fileNumber);
    if (!file->StateWhenOpened) return std::nullopt;
    systemfile::FileState now;
    if (systemfile::StateOf(file->Handle, now) != 0 || now != *file->StateWhenOpened) return InputChanged(file->Path);
    return std::nullopt;
}

// What is not a file on a disk or a folder (whose open fails at once).
bool FileTable::WouldWaitToWrite(const std::string& path) {
    const systemfile::FileKind kind = systemfile::KindOfPath(path);
    return kind == systemfile::FileKind::Pipe || kind == systemfile::FileKind::Socket ||
           kind == systemfile::FileKind::Device;
}

Result<int32_t> FileTable::OpenForWrite(const std::string& path, Writing writing) {
    if (path.empty()) return Failure::Make(kBadFileNameOrNumber, "no file name given");
    auto alreadyOpen = [&path] { return Failure::Make(kFileAlreadyOpen, path + " is the same file as one that is open"); };
    // Judged before anything is created or emptied, and again on what was
    // actually opened, so no spelling or link of an open file gets through.
    // ("-" is not looked up: a file of that name is not what it writes to.)
    const systemfile::Identity named =
        path == kStandardStreamName ? systemfile::Identity{} : systemfile::IdentityOfPath(path);
    if (SameAsAnOpenFile(named)) return alreadyOpen();
    // Standard output, by "-" or by any name of its file, is written through
    // the stream itself. Opened by name (/dev/stdout on a redirect) it would
    // get a file position of its own at 0 and be emptied, so the output would
    // overwrite, or be overwritten by, whatever else goes to that stream;
    // through a copy of its handle the bytes land at its position, after
    // anything already written there, and the redirect alone decides ('>' or
    // '>>') whether the file was emptied.
    const bool throughStandardOutput = NamesStandardOutput(path);
    if (neverWait_ && !throughStandardOutput && WouldWaitToWrite(path)) {
        return Failure::Make(kPathFileAccessError, path +
                                                       " is a pipe or a device, not a file on a disk; writing it "
                                                       "could hold the window up (scrubwell-batch writes pipes)");
    }
    if (!throughStandardOutput && writing == Writing::ThroughReplacement && systemfile::IsReplaceable(path)) {
        return OpenReplacement(path, named);
    }
    systemfile::Handle fd = systemfile::kNoHandle;
    systemfile::Identity identity;
    systemfile::ErrorCode error = throughStandardOutput
                                      ? systemfile::OpenStandardStream(systemfile::StandardStream::Output, fd, identity)
                                      : systemfile::OpenForWriting(path, fd, identity);
    if (error) {
        return OpenFailure(error, path, true);
    }
    if (SameAsAnOpenFile(identity)) {
        systemfile::Close(fd);
        return alreadyOpen();
    }
    if (systemfile::ErrorCode emptying = throughStandardOutput ? 0 : systemfile::EmptyOpenedFile(fd)) {
        systemfile::Close(fd);
        return OpenFailure(emptying, path, true);
    }
    auto file = std::make_unique<OpenFile>();
    file->Path = path;
    file->Identity = identity;
    file->Handle = fd;
    file->Writer = std::make_unique<LineWriter>(fd, path == kStandardStreamName ? "standard output" : path);
    return Insert(std::move(file));
}

// Nothing is written to the file at the path until the close: the same-file
// check on the path has been made, and the new file can be no open one.
Result<int32_t> FileTable::OpenReplacement(const std::string& path, const systemfile::Identity& named) {
    systemfile::Replacement replacement;
    systemfile::Handle fd = systemfile::kNoHandle;
    systemfile::Identity created;
    if (systemfile::ErrorCode error = systemfile::CreateReplacement(path, replacement, fd, created)) {
        return OpenFailure(error, path, true);
    }
    for (const auto& slot : slots_) {
        if (slot && slot->Replacement && slot->Replacement->SameTargetAs(replacement)) {
            systemfile::Close(fd);
            systemfile::RemoveTemporary(replacement);
            return Failure::Make(kFileAlreadyOpen, path + " is the same file as one that is open");
        }
    }
    auto file = std::make_unique<OpenFile>();
    file->Path = path;
    file->Identity = named;
    file->Handle = fd;
    file->Replacement = std::move(replacement);
    file->Writer = std::make_unique<LineWriter>(fd, path, true);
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
    return file && file->Reader && file->Identity.Regular;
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

LineWriter* FileTable::WriterOf(int32_t fileNumber) const {
    OpenFile* file = Find(fileNumber);
    return file ? file->Writer.get() : nullptr;
}

Status FileTable::Flush(int32_t fileNumber) {
    OpenFile* file = Find(fileNumber);
    if (!file || !file->Writer) return NotOpen(fileNumber);
    return file->Writer->Flush();
}

std::unique_ptr<FileTable::OpenFile> FileTable::Take(int32_t fileNumber) {
    if (!Find(fileNumber)) return nullptr;
    ++closings_;
    return std::move(slots_[static_cast<size_t>(fileNumber) - 1]);
}

Status FileTable::Close(int32_t fileNumber) {
    std::unique_ptr<OpenFile> closing = Take(fileNumber);
    if (!closing) return NotOpen(fileNumber);
    if (closing->Reader) {
        closing->Reader->Close();
        return std::nullopt;
    }
    if (!closing->Replacement) return closing->Writer->Close();
    Status failed = closing->Writer->FlushToDisk();
    Status closed = closing->Writer->Close();
    if (!failed) failed = closed;
    if (!failed) {
        if (systemfile::ErrorCode error = systemfile::PutInPlace(*closing->Replacement)) {
            failed = Failure::Make(systemfile::FailureNumberOf(error, systemfile::Operation::Writing),
                                   systemfile::SystemMessage(error) + " putting " + closing->Replacement->TemporaryPath +
                                       " in place of " + closing->Path);
        }
    }
    if (failed) systemfile::RemoveTemporary(*closing->Replacement);
    return failed;
}

void FileTable::Discard(int32_t fileNumber) {
    std::unique_ptr<OpenFile> closing = Take(fileNumber);
    if (closing) Drop(*closing);
}

void FileTable::Drop(OpenFile& file) {
    if (file.Reader) {
        file.Reader->Close();
        return;
    }
    file.Writer->Close();
    if (file.Replacement) systemfile::RemoveTemporary(*file.Replacement);
}

void FileTable::CloseAll() {
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        if (slots_[slot]) Close(static_cast<int32_t>(slot + 1));
    }
    ++closings_;
    slots_.clear();
}

void FileTable::DiscardAll() {
    ++closings_;
    for (auto& slot : slots_) {
        if (slot) Drop(*slot);
        slot.reset();
    }
    slots_.clear();
}

bool FileTable::IsOpen(int32_t fileNumber) const { return Find(fileNumber) != nullptr; }

int64_t FileTable::LineNumber(int32_t fileNumber) const {
    OpenFile* file = Find(fileNumber);
    return file && file->Reader ? file->Reader->LineNumber() : 0;
}

systemfile::Identity FileTable::IdentityOf(int32_t fileNumber) const {
    OpenFile* file = Find(fileNumber);
    return file ? file->Identity : systemfile::Identity{};
}

std::string FileTable::PathOf(int32_t fileNumber) const {
    OpenFile* file = Find(fileNumber);
    return file ? file->Path : std::string();
}

}  // namespace scrubwell
