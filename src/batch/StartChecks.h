#pragma once
// What the front end refuses before the Run command starts: an input that
// cannot be read twice when contents follow their holder, and a removed-
// objects file that is the input or the output.

#include <optional>
#include <string>

#include "BatchOptions.h"
#include "Result.h"

namespace scrubwell::batch {

// The refusal text, or nothing when the input can be read as asked. Only an
// input that exists and is neither a regular file nor a folder is refused
// here; a missing or unreadable one is the run's own failure to report.
std::optional<std::string> ContentsRefusal(const BatchOptions& options);

// 55 (File already open), as the engine fails an output that is the input,
// when --removed names the input or the output: by the same spelling, by
// one that leads to the same place, or as the same file under another name.
Status RemovedFileConflict(const BatchOptions& options);

}  // namespace scrubwell::batch
