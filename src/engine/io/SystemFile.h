#pragma once
// The operating system's side of the line files: opening, reading, writing
// and closing, what makes two names the same file, and what a system error
// means in the failure table. One implementation per system (SystemFilePosix,
// SystemFileWindows); nothing above this header names a system call.
//
// Paths are UTF-8. Calls answer 0 or the system's error code (errno, or
// GetLastError()), which FailureNumberOf and SystemMessage put into words.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace scrubwell::systemfile {

// A descriptor, or a Windows HANDLE's value. An open file's handle is never
// negative, so "handle < 0" means closed.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

using ErrorCode = int;

// Device and inode, or volume serial number and file index: the same for
// every name of one file (another spelling, a short name, a link).
struct Identity {
    uint64_t Volume = 0;
    uint64_t Index = 0;
    bool Known = false;  // false for what has no such number, such as a pipe on Windows
    // A file on a disk, which gives its bytes again when opened again (not a
    // pipe, a terminal or a device).
    bool Regular = false;

    bool SameFileAs(const Identity& other) const {
        return Known && other.Known && Volume == other.Volume && Index == other.Index;
    }
};

// An existing file for reading from its start, in binary; a folder is refused.
ErrorCode OpenForReading(const std::string& path, Handle& handle, Identity& identity);
// The same for a thread that must never wait: a named pipe with no writer
// does not hold the open up, as it would above. Reading what this opened
// could still wait unless it is Regular; such a thread reads nothing else.
ErrorCode OpenForReadingAtOnce(const std::string& path, Handle& handle, Identity& identity);

// What a path names, told without opening it (opening a named pipe to read
// waits for a writer).
enum class FileKind { Missing, Regular, Folder, Pipe, Socket, Device };
FileKind KindOfPath(const std::string& path);
// Creates the file when it is missing, and leaves what it holds: the caller
// empties it (EmptyOpenedFile) once it knows the file may be written.
ErrorCode OpenForWriting(const std::string& path, Handle& handle, Identity& identity);
// The identity of what the path names now, without opening it for use.
Identity IdentityOfPath(const std::string& path);

enum class StandardStream { Input, Output };
// A handle of its own on the program's standard input or output, so that
// closing it leaves the stream open; it reads or writes at the stream's own
// position. A regular file as standard input is opened anew from where the
// stream stands, so two such handles read it independently (twice, when
// contents follow their holder).
ErrorCode OpenStandardStream(StandardStream stream, Handle& handle, Identity& identity);
Identity IdentityOfStandardStream(StandardStream stream);
// Empties a regular file just opened for writing; devices are left alone.
ErrorCode EmptyOpenedFile(Handle handle);

// What a regular file's bytes look like from outside: a file read twice, or
// read while it is judged, must show the same both times.
struct FileState {
    uint64_t Size = 0;
    int64_t ModifiedNanoseconds = 0;  // the last write, on the system's own scale
    bool operator==(const FileState&) const = default;
};
ErrorCode StateOf(Handle handle, FileState& state);

// A regular output written under a name of its own beside the final one and
// put in its place when done: the final name holds either what it held or
// the whole new file, never a part. A temporary file left behind (the program
// was killed) says by its name that it is partial.
struct Replacement {
    std::string TemporaryPath;  // FinalPath + ".partial-" + six letters or digits
    std::string FinalPath;      // the path, or the file a symbolic link there points to
    Identity Folder;            // of FinalPath's folder
    std::string Name;           // FinalPath's last part
    // Two replacements of one file that does not exist yet have no file
    // identity to compare: their folder and name tell.
    bool SameTargetAs(const Replacement& other) const;
};
// A new name beside 'finalPath' for its temporary file; another on every call.
inline std::string PartialNameFor(const std::string& finalPath) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string name = finalPath + ".partial-";
    for (int letter = 0; letter < 6; ++letter) name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}
// Whether 'path' is written through a replacement: it names a regular file
// or nothing. Pipes, terminals and devices are written in place.
bool IsReplaceable(const std::string& path);
// Creates the temporary file (never an existing name, nor through a link
// planted there) with the permissions of any new file.
ErrorCode CreateReplacement(const std::string& path, Replacement& replacement, Handle& handle, Identity& identity);
// Everything written reaches the disk (so that a power cut after the rename
// finds it whole).
ErrorCode SyncToDisk(Handle handle);
// Has the system begin putting those bytes of a regular file on the disk,
// without waiting for it, so that a SyncToDisk later has less to wait for.
// Nothing where the system has no such call, or for what is not a file.
void StartWritingBack(Handle handle, uint64_t offset, uint64_t bytes);
// Renames the closed temporary file over the final name.
ErrorCode PutInPlace(const Replacement& replacement);
void RemoveTemporary(const Replacement& replacement);

// The processors this process may run on (at least 1).
unsigned UsableProcessors();

// Moves a file opened for reading to 'offset' bytes from its start.
ErrorCode SeekTo(Handle handle, uint64_t offset);
// Moves it 'bytes' further on from where it stands.
ErrorCode SeekAhead(Handle handle, uint64_t bytes);
// Reads what is there, up to 'room' bytes; 'got' is 0 only at the end.
// Open, Read and WriteAll wait as long as it takes, unless a halt signal cuts
// the wait short (see HaltSignal.h).
ErrorCode Read(Handle handle, char* into, size_t room, size_t& got);
// 'written' tells how many bytes reached the system, also when it fails.
ErrorCode WriteAll(Handle handle, const char* data, size_t size, size_t& written);
ErrorCode Close(Handle handle);

// Opens 'path' for reading once more and keeps the handle only while it is
// still the file of 'expected': the name may have been given to another file
// since (a rename over it). 'sameFile' tells; another file's handle is closed.
// Every handle a run opens on its input again comes through here. It never
// waits in the open: the path may name a pipe by now, which would hold the
// caller (a reader ahead, the run it waits for, the window) until a writer came.
inline ErrorCode OpenAgainForReading(const std::string& path, const Identity& expected, Handle& handle,
                                     bool& sameFile) {
    Identity identity;
    ErrorCode error = OpenForReadingAtOnce(path, handle, identity);
    sameFile = error == 0 && identity.SameFileAs(expected);
    if (error == 0 && !sameFile) {
        Close(handle);
        handle = kNoHandle;
    }
    return error;
}

enum class Operation { OpeningToRead, OpeningToWrite, Reading, Writing };

// The failure number for an error of that operation.
int32_t FailureNumberOf(ErrorCode error, Operation operation);
// The system's own words for the error.
std::string SystemMessage(ErrorCode error);

}  // namespace scrubwell::systemfile
