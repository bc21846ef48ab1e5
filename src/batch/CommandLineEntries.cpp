#include "CommandLineEntries.h"

#include <string>

#include "TextToInteger.h"

namespace scrubwell::batch {

namespace {

// One past the last slot the list file filled. A read entry may have an
// empty name (and so end the list for matching); the entries of the command
// line still come after it, not in its place.
template <typename Table, typename IsEmpty>
size_t FirstFreeSlot(const Table& table, IsEmpty isEmpty) {
    size_t end = table.size();
    while (end > 0 && isEmpty(table[end - 1])) --end;
    return end;
}

Failure TableFull(const char* section, const std::string& argument) {
    return Failure::Make(kSubscriptOutOfRange, std::string("more than 501 ") + section + " at " + argument);
}

Status AddItems(const std::vector<std::string>& codes, ItemTable& items) {
    size_t slot = FirstFreeSlot(items, [](const FilterItem& item) { return item.Name.empty() && item.Code.empty(); });
    for (const std::string& code : codes) {
        if (slot >= items.size()) return TableFull("items", "--item=" + code);
        items[slot++] = FilterItem{code, code};
    }
    return std::nullopt;
}

Status AddRectangles(const std::vector<RectangleArgument>& arguments, RectangleTable& rectangles) {
    size_t slot = FirstFreeSlot(rectangles, [](const FilterRectangle& rectangle) {
        return rectangle == FilterRectangle{};
    });
    for (const RectangleArgument& argument : arguments) {
        if (slot >= rectangles.size()) return TableFull("rectangles", argument.Argument);
        FilterRectangle rectangle{argument.Name};
        int32_t* fields[] = {&rectangle.X1, &rectangle.Y1, &rectangle.X2, &rectangle.Y2};
        for (size_t i = 0; i < argument.X1Y1X2Y2.size(); ++i) {
            const std::string& text = argument.X1Y1X2Y2[i];
            Result<int32_t> number = TextToInteger(text);
            if (!number) {
                return Failure::Make(number.failure().Number,
                                     "\"" + text.substr(0, 80) + "\" in " + argument.Argument);
            }
            *fields[i] = number.value();
        }
        rectangles[slot++] = std::move(rectangle);
    }
    return std::nullopt;
}

// Each entry is its own display name, as an --item code is.
Status AddProperties(const std::vector<std::string>& entries, PropertyTable& properties) {
    size_t slot = FirstFreeSlot(properties, [](const FilterProperty& property) { return property == FilterProperty{}; });
    for (const std::string& entry : entries) {
        if (slot >= properties.size()) return TableFull("properties", "--property=" + entry);
        properties[slot++] = FilterProperty{entry, entry};
    }
    return std::nullopt;
}

}  // namespace

Status AddCommandLineEntries(const BatchOptions& options, FilterTables& filters, StatusSink& status) {
    Status failed = AddItems(options.ItemCodes, filters.MutableItemList());
    if (!failed) failed = AddRectangles(options.Rectangles, filters.RectangleList);
    if (!failed && !options.PropertyEntries.empty()) failed = AddProperties(options.PropertyEntries, filters.MutablePropertyList());
    if (failed) status.ReportFailure(*failed, FailingPart::ListLoading);
    return failed;
}

}  // namespace scrubwell::batch
