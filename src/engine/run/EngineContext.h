#pragma once
// The engine's program-wide pieces: the open files, the two line-file objects
// through which every file is read and written, and the filter list.

#include "FileTable.h"
#include "FilterTables.h"
#include "fileHandler.h"

namespace scrubwell {

struct EngineContext {
    FileTable Files;
    fileHandler ReadHandler{Files};
    fileHandler WriteHandler{Files};
    FilterTables Filters;
};

}  // namespace scrubwell
