#pragma once
// What the editing commands make of the text boxes: the empty-field check,
// the records the boxes describe, and what a selected record shows in them.
// Each record's texts come in the order of its half's boxes: a rectangle's
// name, X1, Y1, X2, Y2; an item's display name and code; a property entry's
// name and KEY=PATTERN.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "FilterTables.h"

namespace scrubwell::gui {

inline const QString kNoticeTitle = QStringLiteral("Shiz....");
inline const QString kFieldsEmptyText = QStringLiteral("You didn't fill out all the fields");
inline const QString kCoordinatesText = QStringLiteral("Coordinates must be whole numbers.");
inline const QString kPropertyEntryText =
    QStringLiteral("A property reads KEY=PATTERN: a key without blanks, then = and the pattern.");
inline const QString kListFullText = QStringLiteral("The list is full: it holds 501 entries.");

// True when any text is the empty string; a text of blanks is not empty.
bool AnyFieldEmpty(const QStringList& texts);

// Names and codes cross to the engine as 8-bit text, exactly as typed.
std::string ToEngineText(const QString& text);

// The record the texts describe, or nothing when they make none: a
// coordinate that is no 32-bit whole number, a property that is not
// KEY=PATTERN. Names, codes and patterns are stored as typed.
std::optional<FilterRectangle> RectangleFromFields(const QStringList& texts);
std::optional<FilterItem> ItemFromFields(const QStringList& texts);
std::optional<FilterProperty> PropertyFromFields(const QStringList& texts);

// What selecting the record's row shows in its half's boxes; coordinates as
// plain decimals.
QStringList FieldTextsOf(const FilterRectangle& rectangle);
QStringList FieldTextsOf(const FilterItem& item);
QStringList FieldTextsOf(const FilterProperty& property);

}  // namespace scrubwell::gui
