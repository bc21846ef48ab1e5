#pragma once

#include <cstdio>

#include "ExitCodes.h"

namespace scrubwell::batch {

// The whole front end, given its arguments and streams; returns the exit code.
int RunBatch(int argc, const char* const* argv, std::FILE* out, std::FILE* err, bool showProgress);

}  // namespace scrubwell::batch
