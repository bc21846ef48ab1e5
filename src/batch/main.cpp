// The entry point: the halt signals (HaltSignals.h), then the run. On
// Windows also the command line in UTF-8 and standard output and error in
// binary, so a calling script sees the same bytes as on Linux.

#include <cstdio>

#include "BatchCommand.h"
#include "BrokenPipeSignals.h"
#include "HaltSignals.h"

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <string>
#include <vector>

namespace {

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
    scrubwell::batch::InstallHaltSignals();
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

int main(int argc, char** argv) {
    // A reader that went away or a file-size limit fails the write, which is
    // reported, instead of ending the program without a word.
    scrubwell::IgnoreBrokenPipeSignals();
    scrubwell::batch::InstallHaltSignals();
    return scrubwell::batch::RunBatch(argc, argv, stdout, stderr, isatty(STDERR_FILENO) != 0);
}

#endif
