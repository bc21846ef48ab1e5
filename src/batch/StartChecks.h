#pragma once
// What the front end refuses before the Run command starts: an input that
// cannot be read twice when contents follow their holder, a removed-objects
// or report file that is the input or an output, and a dry run that is
// asked to write.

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

// The same for --report, which also must not be the removed objects' file;
// checked before the run, since the report is written after it.
Status ReportFileConflict(const BatchOptions& options);

// The refusal text when --dry-run comes with --removed, which would write.
std::optional<std::string> DryRunRefusal(const BatchOptions& options);

}  // namespace scrubwell::batch
