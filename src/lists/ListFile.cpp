/*
 * Loads and saves a filter list as a text file of tagged sections: items, then rectangles, then
 * properties. Reading pulls lines through one ListLines, so each section goes on where the one
 * before it stopped, and the writers must keep the same order of sections and fields. The helpers
 * only return their failures; ReadListFile and WriteListFile close the file and report the first
 * failure once. Tables fill from slot 0 without gaps, and writing stops at the first slot that
 * counts as empty.
 */
#include "ListFile.h"

#include <string>
#include <string_view>

#include "TextToInteger.h"

namespace scrubwell {

namespace {

// Closing tags and the properties' opening tag are compared exactly. A closing tag in another case
// is skipped like any other line that begins with '<', and reading runs on past it.
constexpr std::string_view kItemsOpen = "<ITEMS>";
constexpr std::string_view kItemsClose = "</ITEMS>";
constexpr std::string_view kRectanglesOpen = "<RECTANGLES>";
constexpr std::string_view kRectanglesClose = "</RECTANGLES>";
constexpr std::string_view kPropertiesOpen = "<PROPERTIES>";
constexpr std::string_view kPropertiesClose = "</PROPERTIES>";

// An empty line is no tag: inside a section it is taken as a name, and the line after it as that
// entry's value.
bool BeginsWithTag(std::string_view line) { return !line.empty() && line.front() == '<'; }

// One open list file being read: every read tests for the end first, so a
// file that stops early fails with "Input past end of file".
class ListLines {
public:
    ListLines(fileHandler& handler, int32_t fileNumber) : handler_(handler), fileNumber_(fileNumber) {}

    Result<bool> AtEnd() { return handler_.AtEnd(fileNumber_); }

    // Gives an owned copy, so a name stays intact while the lines after it are read.
    Result<std::string> Next() {
        Result<bool> atEnd = AtEnd();
        if (!atEnd) return atEnd.failure();
        if (atEnd.value()) {
            return Failure::Make(kInputPastEndOfFile, "after line " + std::to_string(LineNumber()) + " of " +
                                                          handler_.GetFileName());
        }
        Result<std::string_view> line = handler_.GetNextLine(fileNumber_);
        if (!line) return line.failure();
        return std::string(line.value());
    }

    Result<int32_t> NextCoordinate() {
        Result<std::string> line = Next();
        if (!line) return line.failure();
        Result<int32_t> number = TextToInteger(line.value());
        if (!number) {
            // Keeps the number of the conversion's failure but names the line and place instead,
            // quoting at most 80 characters so that a very long line cannot swamp the report.
            return Failure::Make(number.failure().Number, "\"" + line.value().substr(0, 80) + "\" at line " +
                                                              std::to_string(LineNumber()) + " of " +
                                                              handler_.GetFileName());
        }
        return number;
    }

    int64_t LineNumber() const { return handler_.Files().LineNumber(fileNumber_); }

private:
    fileHandler& handler_;
    int32_t fileNumber_;
};

// The limit is spelled out in the text, so a change to kTableSlots has to be made here too.
Failure TableFull(const char* section, int64_t lineNumber, const std::string& path) {
    return Failure::Make(kSubscriptOutOfRange, std::string("more than 501 ") + section + " at line " +
                                                   std::to_string(lineNumber) + " of " + path);
}

// The opening tag is not required: it is skipped like any line that begins with '<'. Every other
// line is a name, and the line after it is the code, whatever it begins with. With "A", "B" and
// the closing tag, slot 0 gets the name A and the code B. A file that ends before the closing tag
// is a failure.
Status ReadItems(ListLines& lines, ItemTable& items, const std::string& path) {
    int32_t slot = 0;
    Result<std::string> current = lines.Next();
    for (;;) {
        if (!current) return current.failure();
        if (current.value() == kItemsClose) return std::nullopt;
        if (!BeginsWithTag(current.value())) {
            // Tested only when another name turns up, so a table filled to its last slot still
            // loads if the closing tag follows.
            if (slot >= kTableSlots) return TableFull("items", lines.LineNumber(), path);
            FilterItem& item = items[static_cast<size_t>(slot)];
            item.Name = std::move(current.value());
            Result<std::string> code = lines.Next();
            if (!code) return code.failure();
            item.Code = std::move(code.value());
            ++slot;
        }
        current = lines.Next();
    }
}

// The order in the file is X1, X2, Y1, Y2, not corner by corner: 10, 20, 30, 40 gives X from 10 to
// 20 and Y from 30 to 40. WriteTables has to keep the same order.
Status ReadRectangle(ListLines& lines, FilterRectangle& rectangle) {
    // Stored one by one, so a failure keeps the coordinates read before it.
    for (int32_t* field : {&rectangle.X1, &rectangle.X2, &rectangle.Y1, &rectangle.Y2}) {
        Result<int32_t> number = lines.NextCoordinate();
        if (!number) return number.failure();
        *field = number.value();
    }
    return std::nullopt;
}

Status ReadRectangles(ListLines& lines, RectangleTable& rectangles, const std::string& path) {
    int32_t slot = 0;
    Result<std::string> current = lines.Next();
    for (;;) {
        if (!current) return current.failure();
        if (current.value() == kRectanglesClose) return std::nullopt;
        if (!BeginsWithTag(current.value())) {
            // As with items, only an entry beyond the last slot fails, here before its coordinates
            // are read.
            if (slot >= kTableSlots) return TableFull("rectangles", lines.LineNumber(), path);
            FilterRectangle& rectangle = rectangles[static_cast<size_t>(slot)];
            rectangle.Name = std::move(current.value());
            if (Status failed = ReadRectangle(lines, rectangle)) return failed;
            ++slot;
        }
        current = lines.Next();
    }
}

// Earlier releases wrote nothing after the rectangles and read nothing
// there, so whatever stands there is passed over until the properties'
// opening tag: only that tag tells the section from such text. A file that
// ends before it has no properties.
Status ReadProperties(ListLines& lines, PropertyTable& properties, const std::string& path) {
    for (;;) {
        // Asked here rather than left to Next, which would turn the end of the file into a
        // failure; before the opening tag the end is a normal result.
        Result<bool> atEnd = lines.AtEnd();
        if (!atEnd) return atEnd.failure();
        if (atEnd.value()) return std::nullopt;
        Result<std::string> line = lines.Next();
        if (!line) return line.failure();
        if (line.value() == kPropertiesOpen) break;
    }
    // From here on the section has begun, so the closing tag is required and an early end of the
    // file fails.
    int32_t slot = 0;
    Result<std::string> current = lines.Next();
    for (;;) {
        if (!current) return current.failure();
        if (current.value() == kPropertiesClose) return std::nullopt;
        if (!BeginsWithTag(current.value())) {
            if (slot >= kTableSlots) return TableFull("properties", lines.LineNumber(), path);
            FilterProperty& property = properties[static_cast<size_t>(slot)];
            property.Name = std::move(current.value());
            Result<std::string> entry = lines.Next();
            if (!entry) return entry.failure();
            property.Entry = std::move(entry.value());
            ++slot;
        }
        current = lines.Next();
    }
}

// Written only when there are entries, so a list without any is byte for
// byte what earlier releases wrote.
Status WriteProperties(fileHandler& out, int32_t fileNumber, const PropertyTable& properties) {
    // The first empty name ends the table, so slot 0 alone tells whether there is anything to
    // write.
    if (properties[0].Name.empty()) return std::nullopt;
    auto write = [&](std::string_view text) { return out.WriteNextLine(text, fileNumber); };
    if (Status failed = write(kPropertiesOpen)) return failed;
    for (const FilterProperty& property : properties) {
        if (property.Name.empty()) break;
        if (Status failed = write(property.Name)) return failed;
        if (Status failed = write(property.Entry)) return failed;
    }
    return write(kPropertiesClose);
}

Status WriteTables(fileHandler& out, int32_t fileNumber, const RectangleTable& rectangles, const ItemTable& items) {
    auto write = [&](std::string_view text) { return out.WriteNextLine(text, fileNumber); };
    if (Status failed = write(kItemsOpen)) return failed;
    for (const FilterItem& item : items) {
        // Items end at the first empty code, while rectangles and properties end at the first
        // empty name. An item with a code but no name is therefore still written.
        if (item.Code.empty()) break;
        if (Status failed = write(item.Name)) return failed;
        if (Status failed = write(item.Code)) return failed;
    }
    if (Status failed = write(kItemsClose)) return failed;
    if (Status failed = write(kRectanglesOpen)) return failed;
    for (const FilterRectangle& rectangle : rectangles) {
        if (rectangle.Name.empty()) break;
        if (Status failed = write(rectangle.Name)) return failed;
        for (int32_t coordinate : {rectangle.X1, rectangle.X2, rectangle.Y1, rectangle.Y2}) {
            if (Status failed = write(std::to_string(coordinate))) return failed;
        }
    }
    return write(kRectanglesClose);
}

}  // namespace

// The tables are emptied before the file is opened, so a failed load does not leave the previous
// list in place. A failure further on leaves the entries read up to that point, and the caller has
// to go by the returned status.
Status ReadListFile(const std::string& path, RectangleTable& rectangles, ItemTable& items, PropertyTable& properties,
                    fileHandler& readHandler, StatusSink& status) {
    EmptyTable(rectangles);
    EmptyTable(items);
    EmptyTable(properties);
    readHandler.SetFileName(path);
    Result<int32_t> opened = readHandler.OpenFile();
    // A Status that holds a value means failure, the reverse of a Result; each later section runs
    // only while this is still empty.
    Status failed;
    if (!opened) {
        failed = opened.failure();
    } else {
        ListLines lines(readHandler, opened.value());
        failed = ReadItems(lines, items, path);
        if (!failed) failed = ReadRectangles(lines, rectangles, path);
        if (!failed) failed = ReadProperties(lines, properties, path);
        // Reached after a failed section too, so the file does not stay open.
        readHandler.CloseFile(opened.value());
    }
    if (failed) status.ReportFailure(*failed, FailingPart::ListLoading);
    return failed;
}

Status WriteListFile(const std::string& path, const RectangleTable& rectangles, const ItemTable& items,
                     const PropertyTable& properties, fileHandler& writeHandler, StatusSink& status) {
    writeHandler.SetFileName(path);
    Result<int32_t> opened = writeHandler.OpenFileForWrite();
    Status failed;
    if (!opened) {
        failed = opened.failure();
    } else {
        failed = WriteTables(writeHandler, opened.value(), rectangles, items);
        if (!failed) failed = WriteProperties(writeHandler, opened.value(), properties);
        // Closed even when writing failed. A failure to close also fails the save, but it does not
        // replace an earlier one, which is nearer the cause.
        Status closed = writeHandler.CloseWriteFile(opened.value());
        if (!failed) failed = closed;
    }
    if (failed) status.ReportFailure(*failed, FailingPart::ListSaving);
    return failed;
}

}  // namespace scrubwell
