#include "HaltSignals.h"

#include "HaltSignal.h"

namespace scrubwell::batch {

namespace {

// Written with one system call from a handler, which may not use stdio.
constexpr char kSecondSignal[] =
    "scrubwell-batch: a second halt signal ends the program at once; the output may end in the middle of an "
    "object.\n";

}  // namespace

}  // namespace scrubwell::batch

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <csignal>

namespace scrubwell::batch {

namespace {

HANDLE mainThread = nullptr;

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    if (HaltSignalRaised()) {
        DWORD written = 0;
        ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), kSecondSignal, sizeof kSecondSignal - 1, &written, nullptr);
        return FALSE;  // the ordinary end of the program
    }
    RaiseHaltSignal(SIGINT);
    // A read of an idle pipe would wait for data before the run could halt.
    if (mainThread != nullptr) ::CancelSynchronousIo(mainThread);
    return TRUE;
}

}  // namespace

void InstallHaltSignals() {
    HANDLE process = ::GetCurrentProcess();
    ::DuplicateHandle(process, ::GetCurrentThread(), process, &mainThread, 0, FALSE, DUPLICATE_SAME_ACCESS);
    // A process started in a new process group, or by one that ignored
    // Ctrl-C, inherits the ignoring; the halt button must work regardless.
    ::SetConsoleCtrlHandler(nullptr, FALSE);
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

}  // namespace scrubwell::batch

#else

#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace scrubwell::batch {

namespace {

void OnHaltSignal(int number) {
    if (!HaltSignalRaised()) {
        RaiseHaltSignal(number);
        return;
    }
    ssize_t ignored = ::write(STDERR_FILENO, kSecondSignal, sizeof kSecondSignal - 1);
    (void)ignored;
    // Ended by the signal itself, as it would have been without a handler.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(number, &standard, nullptr);
    ::raise(number);
}

}  // namespace

void InstallHaltSignals() {
    struct sigaction action {};
    action.sa_handler = OnHaltSignal;
    // One handler at a time, whichever of the signals comes.
    sigemptyset(&action.sa_mask);
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, number);
    // No SA_RESTART: a read or open that waits must come back with EINTR, so
    // the run can halt at once instead of when data arrives.
    action.sa_flags = 0;
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        ::sigaction(number, nullptr, &before);
        if (number == SIGHUP && before.sa_handler == SIG_IGN) continue;
        ::sigaction(number, &action, nullptr);
    }
}

}  // namespace scrubwell::batch

#endif
