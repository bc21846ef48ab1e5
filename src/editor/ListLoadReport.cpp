/*
 * Words the outcome of a list load for the user, from counts of filled slots on success and from
 * the engine's report lines on failure.
 */
#include "ListLoadReport.h"

#include <QStringList>

#include "EditorTableSlots.h"
#include "ProgramState.h"

namespace scrubwell::gui {

QString LoadedListLine(const RectangleTable& rectangles, const ItemTable& items, const PropertyTable& properties,
                       const QString& path) {
    const int32_t propertyCount = FilledSlotCount(properties);
    if (propertyCount == 0) {
        return QStringLiteral("Loaded %1 items and %2 rectangles from %3.")
            .arg(FilledSlotCount(items))
            .arg(FilledSlotCount(rectangles))
            .arg(path);
    }
    // The path is filled in last, here and above, because a later arg call would replace a marker
    // such as %1 inside a file name.
    return QStringLiteral("Loaded %1 items, %2 rectangles and %3 properties from %4.")
        .arg(FilledSlotCount(items))
        .arg(FilledSlotCount(rectangles))
        .arg(propertyCount)
        .arg(path);
}

QString FailureReportText(const Failure& failure, FailingPart part) {
    QStringList lines;
    for (const std::string& line : FailureReportLines(failure, part)) lines << FromEngineText(line);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace scrubwell::gui
