#include "EditorFields.h"

#include <array>

#include "ProgramState.h"
#include "PropertyMatch.h"
#include "TextToInteger.h"

namespace scrubwell::gui {

bool AnyFieldEmpty(const QStringList& texts) {
    for (const QString& text : texts) {
        if (text.isEmpty()) return true;
    }
    return false;
}

std::string ToEngineText(const QString& text) { return text.toLocal8Bit().toStdString(); }

std::optional<FilterRectangle> RectangleFromFields(const QStringList& texts) {
    FilterRectangle rectangle;
    rectangle.Name = ToEngineText(texts.value(0));
    const std::array<int32_t*, 4> coordinates{&rectangle.X1, &rectangle.Y1, &rectangle.X2, &rectangle.Y2};
    for (size_t i = 0; i < coordinates.size(); ++i) {
        Result<int32_t> number = TextToInteger(ToEngineText(texts.value(static_cast<qsizetype>(i) + 1)));
        if (!number) return std::nullopt;
        *coordinates[i] = number.value();
    }
    return rectangle;
}

std::optional<FilterItem> ItemFromFields(const QStringList& texts) {
    return FilterItem{ToEngineText(texts.value(0)), ToEngineText(texts.value(1))};
}

std::optional<FilterProperty> PropertyFromFields(const QStringList& texts) {
    FilterProperty property{ToEngineText(texts.value(0)), ToEngineText(texts.value(1))};
    if (!SplitPropertyEntry(property.Entry)) return std::nullopt;
    return property;
}

QStringList FieldTextsOf(const FilterRectangle& rectangle) {
    return {FromEngineText(rectangle.Name), QString::number(rectangle.X1), QString::number(rectangle.Y1),
            QString::number(rectangle.X2), QString::number(rectangle.Y2)};
}

QStringList FieldTextsOf(const FilterItem& item) { return {FromEngineText(item.Name), FromEngineText(item.Code)}; }

QStringList FieldTextsOf(const FilterProperty& property) {
    return {FromEngineText(property.Name), FromEngineText(property.Entry)};
}

}  // namespace scrubwell::gui
