#pragma once
// The program's open text files, by file number. A new number is the lowest
// one not in use, counting from 1. Reading hands out views into a large
// buffer; writing goes through one. Every line written ends with CR LF.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Result.h"
#include "SystemFile.h"

namespace scrubwell {

class LineReader;
class LineWriter;

class FileTable {
public:
    FileTable();
    ~FileTable();
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;

    // "-" reads standard input from where it stands.
    Result<int32_t> OpenForRead(const std::string& path);
    // For a program whose one thread must never wait (the window's): inputs
    // are opened without waiting for a writer, and one that is not a file on
    // a disk (a pipe, a socket, a device, standard input on a terminal) is
    // refused with 75 before anything reads it; so is a file to write that is
    // a pipe, a socket or a device, since opening a pipe to write waits for a
    // reader.
    void SetNeverWait(bool neverWait) { neverWait_ = neverWait; }
    // The buffer of each reader opened from now on (see LineReader); the
    // fuzzer makes it small, so that blocks run over its end.
    void SetReaderBufferBytes(size_t bytes) { readerBufferBytes_ = bytes; }
    // The file of an open input once more, by its name, from its start, on a
    // number of its own. Refused as changed (77) when the name now names
    // another file than the one that number has open.
    Result<int32_t> OpenAgainForRead(int32_t fileNumber);
    // Refused as changed (77) when a regular input's size or last write
    // differs from when it was first opened; pipes and devices always pass.
    Status CheckUnchanged(int32_t fileNumber) const;

    // How a regular file is written: emptied and written under its name, or
    // (ThroughReplacement) written under a new name beside it and put in its
    // place by Close, so that a failure or a kill leaves it as it was.
    enum class Writing { InPlace, ThroughReplacement };
    // Refused with 55 when the path is the same file (device and inode, or
    // volume and file index) as one that is open; then nothing is created or
    // emptied. "-", or a name of the file standard output is open on, writes
    // through standard output at its own position and empties nothing (see
    // StandardStreams.h).
    Result<int32_t> OpenForWrite(const std::string& path, Writing writing = Writing::InPlace);

    // The view stays valid until the next operation on that file number.
    Result<std::string_view> ReadLine(int32_t fileNumber);
    Result<bool> AtEnd(int32_t fileNumber);
    // Whether the next line begins with 'first', without reading it; false
    // at the end. Call after AtEnd, which brings the next bytes in.
    bool NextLineBeginsWith(int32_t fileNumber, char first) const;
    // At the start of an input: uses up 'prefix' when the file begins with it.
    Result<bool> SkipPrefix(int32_t fileNumber, std::string_view prefix);
    Status WriteLine(int32_t fileNumber, std::string_view text);
    // Bytes that already hold their line ends.
    Status WriteRaw(int32_t fileNumber, std::string_view bytes);
    // Hands everything buffered for that file to the system.
    Status Flush(int32_t fileNumber);
    // Closing a file being written flushes it first; a failure to do so is
    // reported, the file is closed regardless. A replacement is put in place
    // (its temporary file removed when that fails).
    Status Close(int32_t fileNumber);
    // Closes without finishing: a replacement's temporary file is removed and
    // the file it was to replace stays as it was.
    void Discard(int32_t fileNumber);
    // Closes every file, keeping what was written so far: a replacement is
    // put in place as by Close.
    void CloseAll();
    // Closes every file as Discard does: a failure that closes everything
    // leaves no half-written replacement in place.
    void DiscardAll();

    bool IsOpen(int32_t fileNumber) const;
    // Grows with every close: a reader or writer fetched before is still the
    // same while this has not changed.
    uint64_t Closings() const { return closings_; }
    // Whether opening that input's path again gives its bytes again: true for
    // a regular file, false for a pipe, a terminal or a device.
    bool CanReadAgain(int32_t fileNumber) const;
    // The reader of an open input, for the object reader's block reads; null
    // when that number is not open for reading. Fetch it anew after events
    // have run, since they may close files.
    LineReader* ReaderOf(int32_t fileNumber) const;
    // The writer of an open output, for writing a run of blocks at once;
    // null when that number is not open for writing. Fetch it anew after
    // events have run.
    LineWriter* WriterOf(int32_t fileNumber) const;
    // Number of the last line read from that file, for failure descriptions.
    int64_t LineNumber(int32_t fileNumber) const;
    std::string PathOf(int32_t fileNumber) const;
    // Which file that number has open (all zero when it is not open).
    systemfile::Identity IdentityOf(int32_t fileNumber) const;

private:
    struct OpenFile;
    OpenFile* Find(int32_t fileNumber) const;
    int32_t Insert(std::unique_ptr<OpenFile> file);
    Result<int32_t> OpenReplacement(const std::string& path, const systemfile::Identity& named);
    std::unique_ptr<OpenFile> Take(int32_t fileNumber);
    static void Drop(OpenFile& file);
    static std::string ReaderNameOf(const std::string& path);
    static bool WouldWaitToWrite(const std::string& path);
    bool SameAsAnOpenFile(const systemfile::Identity& identity) const;

    std::vector<std::unique_ptr<OpenFile>> slots_;  // slot i holds number i+1
    uint64_t closings_ = 0;
    bool neverWait_ = false;
    size_t readerBufferBytes_ = size_t{1} << 20;
};

}  // namespace scrubwell
