#include "CommandLineEntries.h"

#include <string>

namespace scrubwell::batch {

namespace {

// One past the last slot the list file filled. A read entry may have an
// empty name (and so end the list for matching); the entries of the command
// line still come after it, not in its place.
template <typename Table, typename IsEmpty>
size_t FirstFreeSlot(const Table& table, IsEmpty isEmpty) {
    // Searching from the end skips over gaps: with slots 0 and 2 in use the result is 3. An empty
    // table gives 0, a full one its size, which the callers refuse.
    size_t end = table.size();
    while (end > 0 && isEmpty(table[end - 1])) --end;
    return end;
}

std::string TableFull(const char* section, const std::string& argument) {
    return std::string("more than 501 ") + section + " at " + argument;
}

std::optional<std::string> AddItems(const std::vector<std::string>& codes, ItemTable& items) {
    size_t slot = FirstFreeSlot(items, [](const FilterItem& item) { return item.Name.empty() && item.Code.empty(); });
    for (const std::string& code : codes) {
        if (slot >= items.size()) return TableFull("items", "--item=" + code);
        items[slot++] = FilterItem{code, code};
    }
    return std::nullopt;
}

std::optional<std::string> AddRectangles(const std::vector<RectangleArgument>& arguments,
                                         RectangleTable& rectangles) {
    size_t slot = FirstFreeSlot(rectangles, [](const FilterRectangle& rectangle) {
        return rectangle == FilterRectangle{};
    });
    for (const RectangleArgument& argument : arguments) {
        if (slot >= rectangles.size()) return TableFull("rectangles", argument.Argument);
        const auto& [x1, y1, x2, y2] = argument.X1Y1X2Y2;
        rectangles[slot++] = FilterRectangle{argument.Name, x1, y1, x2, y2};
    }
    return std::nullopt;
}

// Each entry is its own display name, as an --item code is.
std::optional<std::string> AddProperties(const std::vector<std::string>& entries, PropertyTable& properties) {
    size_t slot = FirstFreeSlot(properties, [](const FilterProperty& property) { return property == FilterProperty{}; });
    for (const std::string& entry : entries) {
        if (slot >= properties.size()) return TableFull("properties", "--property=" + entry);
        properties[slot++] = FilterProperty{entry, entry};
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> AddCommandLineEntries(const BatchOptions& options, FilterTables& filters) {
    std::optional<std::string> full = AddItems(options.ItemCodes, filters.MutableItemList());
    if (!full) full = AddRectangles(options.Rectangles, filters.MutableRectangleList());
    // Only entries that are there move the list's version.
    if (!full && !options.PropertyEntries.empty()) {
        full = AddProperties(options.PropertyEntries, filters.MutablePropertyList());
    }
    return full;
}

}  // namespace scrubwell::batch
