#pragma once
// The --item, --rect and --property entries, added after those a list file gave. They
// go into the same tables with the same limit and are converted and refused
// the way a list file's entries are, so a command line fails as a list file
// holding the same entries would.

#include "BatchOptions.h"
#include "FilterTables.h"
#include "Result.h"
#include "StatusSink.h"

namespace scrubwell::batch {

// A failure (a number that does not convert, more than 501 entries in a
// table) is reported to 'status' with the list-loading line and returned.
Status AddCommandLineEntries(const BatchOptions& options, FilterTables& filters, StatusSink& status);

}  // namespace scrubwell::batch
