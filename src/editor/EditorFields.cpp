/*
 * Turns the texts of the boxes into engine records without touching a widget, so the functions
 * keep no state and show no message. Names are only converted; coordinates must also parse as
 * numbers.
 */
#include "EditorFields.h"

#include <array>

#include "TextToInteger.h"

namespace scrubwell::gui {

bool AnyFieldEmpty(std::initializer_list<QString> texts) {
    for (const QString& text : texts) {
        if (text.isEmpty()) return true;
    }
    return false;
}

std::string ToEngineText(const QString& text) { return text.toLocal8Bit().toStdString(); }

std::optional<FilterRectangle> RectangleFromFields(const QString& name, const QString& x1, const QString& y1,
                                                   const QString& x2, const QString& y2) {
    FilterRectangle rectangle;
    rectangle.Name = ToEngineText(name);
    // Each text is paired with the member it fills, so one loop converts all four.
    const std::array<std::pair<const QString*, int32_t*>, 4> coordinates{{
        {&x1, &rectangle.X1},
        {&y1, &rectangle.Y1},
        {&x2, &rectangle.X2},
        {&y2, &rectangle.Y2},
    }};
    for (const auto& [text, field] : coordinates) {
        Result<int32_t> number = TextToInteger(ToEngineText(*text));
        // The first bad coordinate drops the whole record; no half-filled rectangle gets out.
        if (!number) return std::nullopt;
        *field = number.value();
    }
    return rectangle;
}

FilterItem ItemFromFields(const QString& displayName, const QString& code) {
    return FilterItem{ToEngineText(displayName), ToEngineText(code)};
}

}  // namespace scrubwell::gui
