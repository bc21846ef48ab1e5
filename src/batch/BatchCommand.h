#pragma once

#include <cstdio>

#include "ExitCodes.h"

namespace scrubwell::batch {

// The whole front end, given its arguments and streams; returns the exit
// code. 'errIsTerminal' decides the progress line when no option does.
int RunBatch(int argc, const char* const* argv, std::FILE* out, std::FILE* err, bool errIsTerminal);

}  // namespace scrubwell::batch
