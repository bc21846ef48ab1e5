#pragma once

#include <cstdio>

namespace scrubwell::batch {

enum ExitCode { kExitDone = 0, kExitFailure = 1, kExitRefused = 2, kExitHalted = 130 };

// The whole front end, given its arguments and streams; returns the exit code.
int RunBatch(int argc, const char* const* argv, std::FILE* out, std::FILE* err, bool showProgress);

}  // namespace scrubwell::batch
