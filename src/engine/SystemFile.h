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
// position.
ErrorCode OpenStandardStream(StandardStream stream, Handle& handle, Identity& identity);
Identity IdentityOfStandardStream(StandardStream stream);
// Empties a regular file just opened for writing; devices are left alone.
ErrorCode EmptyOpenedFile(Handle handle);

// The processors this process may run on (at least 1).
unsigned UsableProcessors();

// Moves a file opened for reading to 'offset' bytes from its start.
ErrorCode SeekTo(Handle handle, uint64_t offset);
// Reads what is there, up to 'room' bytes; 'got' is 0 only at the end.
ErrorCode Read(Handle handle, char* into, size_t room, size_t& got);
// 'written' tells how many bytes reached the system, also when it fails.
ErrorCode WriteAll(Handle handle, const char* data, size_t size, size_t& written);
ErrorCode Close(Handle handle);

enum class Operation { OpeningToRead, OpeningToWrite, Reading, Writing };

// The failure number for an error of that operation.
int32_t FailureNumberOf(ErrorCode error, Operation operation);
// The system's own words for the error.
std::string SystemMessage(ErrorCode error);

}  // namespace scrubwell::systemfile
