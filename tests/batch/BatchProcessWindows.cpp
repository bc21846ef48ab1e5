#include "BatchProcess.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <iterator>
#include <string>

namespace scrubwell::testing {

namespace {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

// One argument as the C runtime's command-line parser reads it back:
// quoted when it is empty or holds a blank or a quote; backslashes are
// doubled only before a quote.
std::wstring Quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// The path CMake gave may be a POSIX one when the tests run under Wine; the
// full path of it is then the same file on the drive that maps the root.
std::wstring BatchProgram() {
    std::wstring given = Wide(SCRUBWELL_BATCH_PATH);
    wchar_t full[MAX_PATH * 4];
    DWORD length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
    return length > 0 && length < std::size(full) ? std::wstring(full, length) : given;
}

BOOL WINAPI IgnoreInterrupt(DWORD event) { return event == CTRL_C_EVENT; }

// Ctrl-C reaches the processes that share a console. The test makes one of
// its own, which the child inherits, and lets the event pass it by.
void GiveTheTestAConsole() {
    static bool done = false;
    if (done) return;
    done = true;
    ::FreeConsole();
    ::AllocConsole();
    ::SetConsoleCtrlHandler(IgnoreInterrupt, TRUE);
}

void DrainInto(HANDLE pipe, std::string* sink) {
    char chunk[65536];
    DWORD got = 0;
    while (::ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) sink->append(chunk, got);
    ::CloseHandle(pipe);
}

bool InheritablePipe(HANDLE& readEnd, HANDLE& writeEnd) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return false;
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    return true;
}

}  // namespace

BatchProcess::BatchProcess(const std::vector<std::string>& arguments, const SpawnOptions& options) {
    if (options.StderrOnTerminal) return;  // no pseudo-terminal here
    GiveTheTestAConsole();
    HANDLE stdoutRead = nullptr, stdoutWrite = nullptr, stderrRead = nullptr, stderrWrite = nullptr;
    if (!InheritablePipe(stdoutRead, stdoutWrite)) return;
    if (!InheritablePipe(stderrRead, stderrWrite)) {
        ::CloseHandle(stdoutRead);
        ::CloseHandle(stdoutWrite);
        return;
    }
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nothing = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                   0, nullptr);

    std::wstring program = BatchProgram();
    std::wstring commandLine = Quoted(program);
    for (const std::string& argument : arguments) commandLine += L" " + Quoted(Wide(argument));
    std::wstring folder = Wide(options.WorkingDirectory);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = stdoutWrite;
    startup.hStdError = stderrWrite;
    PROCESS_INFORMATION started{};
    // A start that fails on a busy Wine is tried again; nothing ran yet.
    for (int attempt = 1; attempt <= 3 && process_ == nullptr; ++attempt) {
        if (attempt > 1) ::Sleep(100);
        if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
            ::CloseHandle(started.hThread);
            process_ = started.hProcess;
        }
    }
    // The child holds its own copies; the readers see the end when it exits.
    ::CloseHandle(stdoutWrite);
    ::CloseHandle(stderrWrite);
    if (nothing != INVALID_HANDLE_VALUE) ::CloseHandle(nothing);
    stdoutReader_ = std::thread(DrainInto, stdoutRead, &stdout_);
    stderrReader_ = std::thread(DrainInto, stderrRead, &stderr_);
}

BatchProcess::~BatchProcess() {
    if (process_ != nullptr) {
        ::TerminateProcess(process_, 1);
        ::WaitForSingleObject(process_, INFINITE);
        ::CloseHandle(process_);
    }
    if (stdoutReader_.joinable()) stdoutReader_.join();
    if (stderrReader_.joinable()) stderrReader_.join();
}

bool BatchProcess::Started() const { return process_ != nullptr; }

void BatchProcess::Interrupt() const {
    if (process_ != nullptr) ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
}

ProcessResult BatchProcess::Finish(std::chrono::seconds limit) {
    ProcessResult result;
    if (process_ == nullptr) {
        result.NeverRan = true;
        return result;
    }
    DWORD waited = ::WaitForSingleObject(process_, static_cast<DWORD>(limit.count() * 1000));
    if (waited != WAIT_OBJECT_0) {
        result.TimedOut = true;
        ::TerminateProcess(process_, 1);
        ::WaitForSingleObject(process_, INFINITE);
    }
    stdoutReader_.join();
    stderrReader_.join();
    DWORD code = 0;
    if (!result.TimedOut && ::GetExitCodeProcess(process_, &code)) result.ExitCode = static_cast<int>(code);
    ::CloseHandle(process_);
    process_ = nullptr;
    result.Stdout = std::move(stdout_);
    result.Stderr = std::move(stderr_);
    result.NeverRan = LooksNeverRan(result);
    return result;
}

}  // namespace scrubwell::testing
