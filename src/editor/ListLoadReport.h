#pragma once
// What a list load tells the user: one status line for a list read whole,
// shared by the main window's "L&oad a List" and the editor's load; and the
// failure report as the text of one message box, for the editor, whose
// window covers the main window's status log.

#include <QString>

#include "Failure.h"
#include "FilterTables.h"

namespace scrubwell::gui {

inline const QString kListNotLoadedTitle = QStringLiteral("List not loaded");

// "Loaded 2 items and 5 rectangles from /w/towns.LST.", counting filled
// slots; a list with property entries says "Loaded 2 items, 5 rectangles and
// 3 properties from ...".
QString LoadedListLine(const RectangleTable& rectangles, const ItemTable& items, const PropertyTable& properties,
                       const QString& path);

// The three report lines, one per line of the text.
QString FailureReportText(const Failure& failure, FailingPart part);

}  // namespace scrubwell::gui
