#pragma once
// The exit status of a run from the command line.

#include "FilterRun.h"

namespace scrubwell::batch {

enum ExitCode { kExitDone = 0, kExitFailure = 1, kExitRefused = 2, kExitHalted = 130 };

// A halt exits as shells report a program ended by that signal: 128 and the
// signal's number (130 Ctrl-C, 129 SIGHUP, 143 SIGTERM); 130 when no signal
// is known (a halt the window's button gave).
inline int ExitCodeOf(RunOutcome outcome, int haltSignal = 0) {
    switch (outcome) {
        case RunOutcome::Completed: return kExitDone;
        case RunOutcome::Halted: return haltSignal > 0 ? 128 + haltSignal : kExitHalted;
        case RunOutcome::Refused: return kExitRefused;
        case RunOutcome::Failed:
        case RunOutcome::Abandoned: return kExitFailure;
    }
    return kExitFailure;
}

}  // namespace scrubwell::batch
