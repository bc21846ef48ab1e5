#pragma once
// A halt asked for from outside the program: Ctrl-C, SIGTERM or SIGHUP on
// POSIX, the console's Ctrl-C on Windows. Raised from a signal handler or the
// console's own thread, so it is one lock-free atomic and nothing else.
//
// Once raised, a system call that waits (an open of a named pipe, a read of
// an idle pipe, a write to a full one) and is interrupted gives up instead of
// waiting on, with the failure kUserInterrupt, which the run takes as its
// halt. Without it raised, an interrupted call simply starts again.

#include <atomic>

namespace scrubwell {

namespace halt_signal {
// Seen here so that the check, made once per object, is a load and no call.
inline std::atomic<int> raised{0};
static_assert(std::atomic<int>::is_always_lock_free, "raised from a signal handler");
}  // namespace halt_signal

// Safe in a signal handler. The first number raised is kept; 0 means none.
void RaiseHaltSignal(int signalNumber);
// The signal that asked for the halt, or 0.
int HaltSignalNumber();
inline bool HaltSignalRaised() { return halt_signal::raised.load() != 0; }
// For a program that runs more than once in one process (the tests).
void LowerHaltSignal();

}  // namespace scrubwell
