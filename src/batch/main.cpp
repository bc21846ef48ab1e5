// The entry point: Ctrl-C as the halt button, then the run. On Windows also
// the command line in UTF-8 and standard output and error in binary, so a
// calling script sees the same bytes as on Linux.

#include <cstdio>

#include "BatchCommand.h"
#include "BatchHost.h"
#include "BrokenPipeSignals.h"

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI OnConsoleControl(DWORD event) {
    static std::atomic<bool> halted{false};
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    // A second Ctrl-C ends the program the ordinary way.
    if (halted.exchange(true)) return FALSE;
    scrubwell::batch::BatchHost::RequestHalt();
    return TRUE;
}

std::string Utf8(const wchar_t* text) {
    int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return {};
    std::string utf8(static_cast<size_t>(bytes - 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

// The arguments main receives are in the ANSI code page, which cannot hold
// every file name; the wide command line can.
std::vector<std::string> Utf8Arguments() {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide != nullptr && i < count; ++i) arguments.push_back(Utf8(wide[i]));
    if (wide != nullptr) ::LocalFree(wide);
    return arguments;
}

bool StandardErrorIsConsole() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace

int main() {
    // A process started in a new process group, or by one that ignored
    // Ctrl-C, inherits the ignoring; the halt button must work regardless.
    ::SetConsoleCtrlHandler(nullptr, FALSE);
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> arguments = Utf8Arguments();
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return scrubwell::batch::RunBatch(static_cast<int>(arguments.size()), argv.data(), stdout, stderr,
                                      StandardErrorIsConsole());
}

#else

#include <unistd.h>

#include <csignal>

namespace {

void OnInterrupt(int) {
    scrubwell::batch::BatchHost::RequestHalt();
    // A second Ctrl-C ends the program the ordinary way.
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that went away or a file-size limit fails the write, which is
    // reported, instead of ending the program without a word.
    scrubwell::IgnoreBrokenPipeSignals();
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    return scrubwell::batch::RunBatch(argc, argv, stdout, stderr, isatty(STDERR_FILENO) != 0);
}

#endif
