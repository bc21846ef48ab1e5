#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "Failure.h"
#include "HaltSignal.h"
#include "SystemFile.h"

#include <thread>

namespace scrubwell::systemfile {

namespace {

HANDLE AsHandle(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

ErrorCode LastError() { return static_cast<ErrorCode>(::GetLastError()); }

// The UTF-8 name as Windows' wide-character one; empty when the bytes are
// not UTF-8, which the open then reports as a bad name.
std::wstring WideName(const std::string& path) {
    if (path.empty()) return {};
    int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                                       nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), wide.data(),
                          length);
    return wide;
}

// Files on a disk have a volume serial number and a file index; pipes and
// devices have none, and nothing else can be the same file as them.
ErrorCode IdentityOfHandle(HANDLE file, Identity& identity) {
    identity = Identity{};
    if (::GetFileType(file) != FILE_TYPE_DISK) return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) return LastError();
    identity.Volume = info.dwVolumeSerialNumber;
    identity.Index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.Known = true;
    identity.Regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    return 0;
}

// No text mode exists at this level: the bytes go in and come out as they are.
ErrorCode OpenAndIdentify(const std::string& path, DWORD access, DWORD sharing, DWORD disposition, DWORD flags,
                          Handle& handle, Identity& identity) {
    std::wstring wide = WideName(path);
    if (wide.empty()) return ERROR_INVALID_NAME;
    HANDLE file = ::CreateFileW(wide.c_str(), access, sharing, nullptr, disposition, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LastError();
    if (ErrorCode error = IdentityOfHandle(file, identity)) {
        ::CloseHandle(file);
        return error;
    }
    handle = reinterpret_cast<Handle>(file);
    return 0;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// ReadFile and WriteFile take a 32-bit count.
constexpr size_t kMostPerCall = size_t{1} << 30;

}  // namespace

// A folder cannot be opened without FILE_FLAG_BACKUP_SEMANTICS: it is refused
// with access denied, as the POSIX side refuses it.
ErrorCode OpenForReading(const std::string& path, Handle& handle, Identity& identity) {
    return OpenAndIdentify(path, GENERIC_READ, kShareAll, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, handle, identity);
}

// Opening a named pipe here never waits: with no free instance it fails at
// once (ERROR_PIPE_BUSY).
ErrorCode OpenForReadingAtOnce(const std::string& path, Handle& handle, Identity& identity) {
    return OpenForReading(path, handle, identity);
}

// Others may read the file while it is written, but not write it too.
ErrorCode OpenForWriting(const std::string& path, Handle& handle, Identity& identity) {
    return OpenAndIdentify(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, handle,
                           identity);
}

// Opening for no access at all meets no sharing rule, so even a file another
// program holds without sharing can be identified.
Identity IdentityOfPath(const std::string& path) {
    std::wstring wide = WideName(path);
    if (wide.empty()) return Identity{};
    HANDLE file = ::CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE) return Identity{};
    Identity identity;
    IdentityOfHandle(file, identity);
    ::CloseHandle(file);
    return identity;
}

// Asked of a handle opened for no access at all, which reads nothing.
FileKind KindOfPath(const std::string& path) {
    std::wstring wide = WideName(path);
    if (wide.empty()) return FileKind::Missing;
    HANDLE file = ::CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE) return FileKind::Missing;
    FileKind kind = FileKind::Device;
    switch (::GetFileType(file)) {
        case FILE_TYPE_PIPE: kind = FileKind::Pipe; break;
        case FILE_TYPE_DISK: {
            BY_HANDLE_FILE_INFORMATION info{};
            const bool folder = ::GetFileInformationByHandle(file, &info) &&
                                (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            kind = folder ? FileKind::Folder : FileKind::Regular;
            break;
        }
        default: break;
    }
    ::CloseHandle(file);
    return kind;
}

namespace {

HANDLE StandardHandleOf(StandardStream stream) {
    return ::GetStdHandle(stream == StandardStream::Input ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
}

}  // namespace

namespace {

// A file on a disk given as standard input is opened anew, at the place the
// stream stands, so each handle keeps a file pointer of its own and a run can
// read it twice; a duplicate would share one. Null when that cannot be done.
HANDLE ReopenStandardInput(HANDLE standard) {
    if (::GetFileType(standard) != FILE_TYPE_DISK) return nullptr;
    LARGE_INTEGER place{};
    LARGE_INTEGER none{};
    if (!::SetFilePointerEx(standard, none, &place, FILE_CURRENT)) return nullptr;
    HANDLE own = ::ReOpenFile(standard, GENERIC_READ, kShareAll, FILE_FLAG_SEQUENTIAL_SCAN);
    if (own == INVALID_HANDLE_VALUE) return nullptr;
    if (!::SetFilePointerEx(own, place, nullptr, FILE_BEGIN)) {
        ::CloseHandle(own);
        return nullptr;
    }
    return own;
}

}  // namespace

ErrorCode OpenStandardStream(StandardStream stream, Handle& handle, Identity& identity) {
    HANDLE own = stream == StandardStream::Input ? ReopenStandardInput(StandardHandleOf(stream)) : nullptr;
    HANDLE process = ::GetCurrentProcess();
    if (own == nullptr &&
        !::DuplicateHandle(process, StandardHandleOf(stream), process, &own, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        return LastError();
    }
    if (ErrorCode error = IdentityOfHandle(own, identity)) {
        ::CloseHandle(own);
        return error;
    }
    handle = reinterpret_cast<Handle>(own);
    return 0;
}

Identity IdentityOfStandardStream(StandardStream stream) {
    Identity identity;
    HANDLE standard = StandardHandleOf(stream);
    if (standard != nullptr && standard != INVALID_HANDLE_VALUE) IdentityOfHandle(standard, identity);
    return identity;
}

ErrorCode EmptyOpenedFile(Handle handle) {
    HANDLE file = AsHandle(handle);
    if (::GetFileType(file) != FILE_TYPE_DISK) return 0;
    // Just opened, so the file pointer is at the start.
    if (!::SetEndOfFile(file)) return LastError();
    return 0;
}

ErrorCode StateOf(Handle handle, FileState& state) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(AsHandle(handle), &info)) return LastError();
    state.Size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    state.ModifiedNanoseconds = static_cast<int64_t>(
        (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
    return 0;
}

// Names on a Windows disk differ in letter case only as spellings of one file.
bool Replacement::SameTargetAs(const Replacement& other) const {
    if (!Folder.SameFileAs(other.Folder)) return false;
    std::wstring mine = WideName(Name), theirs = WideName(other.Name);
    return ::CompareStringOrdinal(mine.c_str(), static_cast<int>(mine.size()), theirs.c_str(),
                                  static_cast<int>(theirs.size()), TRUE) == CSTR_EQUAL;
}

// What exists must be a file on a disk (not NUL, CON, a pipe or a folder);
// what does not is created through a replacement.
bool IsReplaceable(const std::string& path) {
    std::wstring wide = WideName(path);
    if (wide.empty()) return false;
    HANDLE file = ::CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ErrorCode error = LastError();
        return error == ERROR_FILE_NOT_FOUND;
    }
    Identity identity;
    IdentityOfHandle(file, identity);
    ::CloseHandle(file);
    return identity.Known && identity.Regular;
}

namespace {

size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/:"); }

}  // namespace

ErrorCode CreateReplacement(const std::string& path, Replacement& replacement, Handle& handle, Identity& identity) {
    replacement.FinalPath = path;
    size_t separator = LastSeparator(path);
    std::string folder = separator == std::string::npos ? "." : path.substr(0, separator + 1);
    replacement.Folder = IdentityOfPath(folder);
    replacement.Name = separator == std::string::npos ? path : path.substr(separator + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        replacement.TemporaryPath = PartialNameFor(path);
        // CREATE_NEW makes a new file or nothing, also where a link stands.
        ErrorCode error = OpenAndIdentify(replacement.TemporaryPath, GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, handle, identity);
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return error;
    }
    return ERROR_FILE_EXISTS;
}

ErrorCode SyncToDisk(Handle handle) { return ::FlushFileBuffers(AsHandle(handle)) ? 0 : LastError(); }

void StartWritingBack(Handle, uint64_t, uint64_t) {}

// MoveFileEx, unlike rename(), replaces a file that exists.
ErrorCode PutInPlace(const Replacement& replacement) {
    std::wstring from = WideName(replacement.TemporaryPath), to = WideName(replacement.FinalPath);
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return LastError();
    }
    return 0;
}

void RemoveTemporary(const Replacement& replacement) {
    std::wstring wide = WideName(replacement.TemporaryPath);
    ::DeleteFileW(wide.c_str());
}

unsigned UsableProcessors() {
    unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}

ErrorCode SeekTo(Handle handle, uint64_t offset) {
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(AsHandle(handle), distance, nullptr, FILE_BEGIN)) return LastError();
    return 0;
}

ErrorCode SeekAhead(Handle handle, uint64_t bytes) {
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(bytes);
    if (!::SetFilePointerEx(AsHandle(handle), distance, nullptr, FILE_CURRENT)) return LastError();
    return 0;
}

namespace {

// The console's Ctrl-C cancels the main thread's waiting read or write
// (CancelSynchronousIo); that ends the wait only when it asked for a halt.
bool GoOnAfter(ErrorCode error) { return error == ERROR_OPERATION_ABORTED && !HaltSignalRaised(); }

}  // namespace

ErrorCode Read(Handle handle, char* into, size_t room, size_t& got) {
    // A halt asked for before the read began would cancel nothing, and the
    // read might wait for good on an idle pipe.
    if (HaltSignalRaised()) return ERROR_OPERATION_ABORTED;
    DWORD read = 0;
    DWORD asked = static_cast<DWORD>(room < kMostPerCall ? room : kMostPerCall);
    while (!::ReadFile(AsHandle(handle), into, asked, &read, nullptr)) {
        ErrorCode error = LastError();
        if (GoOnAfter(error)) continue;
        // A pipe whose writer has closed it has reached its end.
        if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) return error;
        read = 0;
        break;
    }
    got = read;
    return 0;
}

ErrorCode WriteAll(Handle handle, const char* data, size_t size, size_t& written) {
    written = 0;
    while (size > 0) {
        DWORD put = 0;
        DWORD offered = static_cast<DWORD>(size < kMostPerCall ? size : kMostPerCall);
        if (!::WriteFile(AsHandle(handle), data, offered, &put, nullptr)) {
            if (GoOnAfter(LastError())) continue;
            return LastError();
        }
        if (put == 0) return ERROR_WRITE_FAULT;
        written += put;
        data += put;
        size -= put;
    }
    return 0;
}

ErrorCode Close(Handle handle) { return ::CloseHandle(AsHandle(handle)) ? 0 : LastError(); }

int32_t FailureNumberOf(ErrorCode error, Operation operation) {
    switch (error) {
        case ERROR_OPERATION_ABORTED: return kUserInterrupt;
        case ERROR_FILE_NOT_FOUND: return kFileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH: return kPathNotFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return kPathFileAccessError;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return kDiskFull;
        default: break;
    }
    bool opening = operation == Operation::OpeningToRead || operation == Operation::OpeningToWrite;
    return opening ? kPathFileAccessError : kDeviceIoError;
}

std::string SystemMessage(ErrorCode error) {
    wchar_t* text = nullptr;
    DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message;
    if (length > 0 && text != nullptr) {
        int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        message.resize(static_cast<size_t>(bytes > 0 ? bytes : 0));
        ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), message.data(), bytes, nullptr, nullptr);
    }
    if (text != nullptr) ::LocalFree(text);
    // The system's texts end with a line end, which a one-line description cannot hold.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
        message.pop_back();
    }
    if (message.empty()) message = "system error " + std::to_string(error);
    return message;
}

}  // namespace scrubwell::systemfile
