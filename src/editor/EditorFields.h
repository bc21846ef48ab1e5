#pragma once
// What the editing commands make of the text boxes: the empty-field check,
// the coordinates as numbers, and names as the engine stores them.

#include <QString>
#include <initializer_list>
#include <optional>
#include <string>

#include "FilterTables.h"

namespace scrubwell::gui {

inline const QString kNoticeTitle = QStringLiteral("Shiz....");
inline const QString kFieldsEmptyText = QStringLiteral("You didn't fill out all the fields");
inline const QString kCoordinatesText = QStringLiteral("Coordinates must be whole numbers.");
inline const QString kListFullText = QStringLiteral("The list is full: it holds 501 entries.");

// True when any text is the empty string; a text of blanks is not empty.
bool AnyFieldEmpty(std::initializer_list<QString> texts);

// Names and codes cross to the engine as 8-bit text, exactly as typed.
std::string ToEngineText(const QString& text);

// The record the rectangle boxes describe, or nothing when a coordinate does
// not convert to a 32-bit whole number.
std::optional<FilterRectangle> RectangleFromFields(const QString& name, const QString& x1, const QString& y1,
                                                   const QString& x2, const QString& y2);

FilterItem ItemFromFields(const QString& displayName, const QString& code);

}  // namespace scrubwell::gui
