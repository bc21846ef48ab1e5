/*
 * Keeps the open files of the program under small numbers and passes each request on to the reader
 * or writer behind a number. Opening records the identity of what was really opened, and a file to
 * be written is compared with the identities of those already open, so input and output cannot be
 * one file. A request on a number that is not open, or open the other way, gets a failure where
 * the return type can carry one, otherwise null, false, 0 or an empty value. Close is the call
 * that reports whether a writer's last bytes arrived.
 */
#include "FileTable.h"

#include <utility>

#include "LineReader.h"
#include "LineWriter.h"
#include "StandardStreams.h"
#include "SystemFile.h"

namespace scrubwell {

struct FileTable::OpenFile {
    // As the caller gave it, so "-" stays "-" here; only the reader's and writer's descriptions
    // name the stream.
    std::string Path;
    systemfile::Identity Identity;
    std::unique_ptr<LineReader> Reader;  // exactly one of the two is set
    std::unique_ptr<LineWriter> Writer;
};

namespace {

// The direction is passed on because the failure number is looked up from the system error and the
// operation together.
Failure OpenFailure(systemfile::ErrorCode error, const std::string& path, bool forWrite) {
    std::string detail = path + " (" + systemfile::SystemMessage(error) + ")";
    using systemfile::Operation;
    return Failure::Make(systemfile::FailureNumberOf(error, forWrite ? Operation::OpeningToWrite : Operation::OpeningToRead),
                         detail);
}

// Also the answer when the number is open in the other direction, such as ReadLine on an output
// file.
Failure NotOpen(int32_t fileNumber) {
    return Failure::Make(kBadFileNameOrNumber, "file number " + std::to_string(fileNumber) + " is not open");
}

}  // namespace

// Constructor and destructor are defined here, where OpenFile is complete; the slots own OpenFile
// objects through unique_ptr, which cannot destroy an incomplete type.
FileTable::FileTable() = default;
FileTable::~FileTable() { CloseAll(); }

// Number n lives in slot n - 1, so 0 names no file and callers can use it for "none". A closed
// slot holds a null pointer and gives the same answer as a number out of range. The result stays
// valid only until that number is closed.
FileTable::OpenFile* FileTable::Find(int32_t fileNumber) const {
    if (fileNumber < 1 || static_cast<size_t>(fileNumber) > slots_.size()) return nullptr;
    return slots_[static_cast<size_t>(fileNumber) - 1].get();
}

// Takes the lowest free slot: with 1, 2 and 3 open, closing 2 makes the next open return 2 again.
// A number kept after its close may therefore come to mean another file.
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

// Makes no comparison with the files already open, so one file can be open for reading under two
// numbers, each with its own reader.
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
    // Judged on the opened handle, and for standard input too: redirected from a disk file it
    // passes, fed by a pipe it is refused. No reader owns the handle yet, so it is closed by hand.
    if (neverWait_ && !identity.Regular) {
        systemfile::Close(fd);
        return Failure::Make(kPathFileAccessError, path +
                                                       " is a pipe or a device, not a file on a disk; reading it "
                                                       "could hold the window up (scrubwell-batch reads pipes)");
    }
    auto file = std::make_unique<OpenFile>();
    file->Path = path;
    file->Identity = identity;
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
    if (path != kStandardStreamName && SameAsAnOpenFile(systemfile::IdentityOfPath(path))) return alreadyOpen();
    // Standard output, by "-" or by any name of its file, is written through
    // the stream itself. Opened by name (/dev/stdout on a redirect) it would
    // get a file position of its own at 0 and be emptied, so the output would
    // overwrite, or be overwritten by, whatever else goes to that stream;
    // through a copy of its handle the bytes land at its position, after
    // anything already written there, and the redirect alone decides ('>' or
    // '>>') whether the file was emptied.
    const bool throughStandardOutput = NamesStandardOutput(path);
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
    // Emptying waits until the identity check on the opened file has passed; otherwise a file
    // reached by another name while it is being read would already have lost its contents. For
    // standard output the 0 counts as no error and nothing is emptied.
    if (systemfile::ErrorCode emptying = throughStandardOutput ? 0 : systemfile::EmptyOpenedFile(fd)) {
        systemfile::Close(fd);
        return OpenFailure(emptying, path, true);
    }
    auto file = std::make_unique<OpenFile>();
    file->Path = path;
    file->Identity = identity;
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

// True only for a regular file open for reading, as a pipe or device cannot be counted on to give
// the same bytes twice.
bool FileTable::CanReadAgain(int32_t fileNumber) const {
    OpenFile* file = Find(fileNumber);
    return file && file->Reader && file->Identity.Regular;
}

// Leaves the line unread. False also stands for a number not open for reading, so callers ask
// AtEnd first to hear of a failure.
bool FileTable::NextLineBeginsWith(int32_t fileNumber, char first) const {
    OpenFile* file = Find(fileNumber);
    return file && file->Reader && file->Reader->NextByteIs(first);
}

Result<bool> FileTable::SkipPrefix(int32_t fileNumber, std::string_view prefix) {
    OpenFile* file = Find(fileNumber);
    if (!file || !file->Reader) return NotOpen(fileNumber);
    return file->Reader->SkipPrefix(prefix);
}

// An empty Status means success; a value is the failure, which is why callers write "if (Status
// failed = ...)".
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

// The table keeps ownership: the pointer dies when the number is closed and must not be kept past
// that. Null for an output file as well as for a number that is not open.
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

Status FileTable::Close(int32_t fileNumber) {
    OpenFile* file = Find(fileNumber);
    if (!file) return NotOpen(fileNumber);
    ++closings_;
    // Taken out of the table first, so the number is free even when the writer's close below
    // fails; the file object itself is destroyed on return.
    std::unique_ptr<OpenFile> closing = std::move(slots_[static_cast<size_t>(fileNumber) - 1]);
    // Bytes still held by the writer may fail to be written only now, so its result goes to the
    // caller. Closing a reader has nothing to report.
    if (closing->Writer) return closing->Writer->Close();
    closing->Reader->Close();
    return std::nullopt;
}

// Results of closing writers are dropped here, so a caller that must know its output is complete
// uses Close by number first. Afterwards numbering starts at 1 again.
void FileTable::CloseAll() {
    ++closings_;
    for (auto& slot : slots_) {
        if (slot && slot->Writer) slot->Writer->Close();
        slot.reset();
    }
    slots_.clear();
}

bool FileTable::IsOpen(int32_t fileNumber) const { return Find(fileNumber) != nullptr; }

// 0 when the number is not open for reading.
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
