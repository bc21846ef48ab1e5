#pragma once
// List files (*.LST): an items section of name and code lines, then a
// rectangles section of name, X1, X2, Y1, Y2 lines, then, when the list has
// property entries, a properties section of name and KEY=PATTERN lines.

#include <string>

#include "FilterTables.h"
#include "Result.h"
#include "StatusSink.h"
#include "fileHandler.h"

namespace scrubwell {

// Empties the tables, then fills them from the file. A failure is reported to
// 'status' with the list-loading line, the file is closed, and the tables keep
// what was read before it; the failure is also returned.
Status ReadListFile(const std::string& path, RectangleTable& rectangles, ItemTable& items,
                    PropertyTable& properties, fileHandler& readHandler, StatusSink& status);

// Creates or replaces the file and writes the tables; a failure is reported
// with the list-saving line and returned.
Status WriteListFile(const std::string& path, const RectangleTable& rectangles, const ItemTable& items,
                     const PropertyTable& properties, fileHandler& writeHandler, StatusSink& status);

}  // namespace scrubwell
