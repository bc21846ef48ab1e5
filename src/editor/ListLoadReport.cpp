/*
 * Builds the load messages as text and leaves showing them to the caller.
 */
#include "ListLoadReport.h"

#include <QStringList>

#include "EditorTableSlots.h"
#include "ProgramState.h"

namespace scrubwell::gui {

QString LoadedListLine(const RectangleTable& rectangles, const ItemTable& items, const QString& path) {
    // The path goes in last: each arg call fills the lowest marker left, so a "%1" inside a path
    // stays as it is.
    return QStringLiteral("Loaded %1 items and %2 rectangles from %3.")
        .arg(FilledSlotCount(items))
        .arg(FilledSlotCount(rectangles))
        .arg(path);
}

QString FailureReportText(const Failure& failure, FailingPart part) {
    QStringList lines;
    for (const std::string& line : FailureReportLines(failure, part)) lines << FromEngineText(line);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace scrubwell::gui
