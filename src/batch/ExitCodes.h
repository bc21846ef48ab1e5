#pragma once
// The exit status of a run from the command line.

#include "FilterRun.h"

namespace scrubwell::batch {

enum ExitCode { kExitDone = 0, kExitFailure = 1, kExitRefused = 2, kExitHalted = 130 };

inline int ExitCodeOf(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Completed: return kExitDone;
        case RunOutcome::Halted: return kExitHalted;
        case RunOutcome::Refused: return kExitRefused;
        case RunOutcome::Failed:
        case RunOutcome::Abandoned: return kExitFailure;
    }
    return kExitFailure;
}

}  // namespace scrubwell::batch
