#pragma once
// The --item, --rect and --property entries, added after those a list file
// gave. They go into the same tables with the same limit of 501 entries.

#include <optional>
#include <string>

#include "BatchOptions.h"
#include "FilterTables.h"

namespace scrubwell::batch {

// The complaint for a usage error when a table has no room left for an
// entry ("more than 501 items at --item=CODE"), or nothing.
std::optional<std::string> AddCommandLineEntries(const BatchOptions& options, FilterTables& filters);

}  // namespace scrubwell::batch
