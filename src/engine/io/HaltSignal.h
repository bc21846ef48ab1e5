#pragma once
// A halt asked for from outside the program: Ctrl-C, SIGTERM or SIGHUP on
// POSIX, the console's Ctrl-C on Windows. Raised from a signal handler or the
// console's own thread, so it is one lock-free atomic and nothing else.
//
// Once raised, a system call that waits (an open of a named pipe, a read of
// an idle pipe, a write to a full one) and is interrupted gives up instead of
// waiting on, with the failure kUserInterrupt, which the run takes as its
// halt. Without it raised, an interrupted call simply starts again.

namespace scrubwell {

// Safe in a signal handler. The first number raised is kept; 0 means none.
void RaiseHaltSignal(int signalNumber);
// The signal that asked for the halt, or 0.
int HaltSignalNumber();
bool HaltSignalRaised();
// For a program that runs more than once in one process (the tests).
void LowerHaltSignal();

}  // namespace scrubwell
