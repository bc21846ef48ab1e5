#pragma once
// What ends a run from outside it: Ctrl-C, and on POSIX also SIGTERM (sent by
// timeout, systemd, kill) and SIGHUP (a terminal that closes). Each halts the
// run at the next object, as the window's Halt button does, also while the
// run waits for an idle input pipe or for a reader of its output. A second
// one during the halt ends the program at once, saying so on standard error.

namespace scrubwell::batch {

// Once, at the start of main. A SIGHUP that the caller ignores (nohup) stays
// ignored.
void InstallHaltSignals();

}  // namespace scrubwell::batch
