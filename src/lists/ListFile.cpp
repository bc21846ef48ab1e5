/*
 * Loads and saves the two filter tables as a text file of tagged sections. Reading empties the
 * tables, then one line cursor passes through the items section and on into the rectangles
 * section, so the second starts where the first stopped and their order in the file is fixed.
 * Writing keeps the same order and takes the first empty item code or rectangle name as the end of
 * that table. Failures travel up as return values, and the two public functions report them once,
 * at the end.
 */
#include "ListFile.h"

#include <string>
#include <string_view>

#include "TextToInteger.h"

namespace scrubwell {

namespace {

constexpr std::string_view kItemsOpen = "<ITEMS>";
constexpr std::string_view kItemsClose = "</ITEMS>";
constexpr std::string_view kRectanglesOpen = "<RECTANGLES>";
constexpr std::string_view kRectanglesClose = "</RECTANGLES>";

// Tells tags from data by the first character alone, so where a name is expected a line starting
// with '<' is skipped. An empty line counts as data.
bool BeginsWithTag(std::string_view line) { return !line.empty() && line.front() == '<'; }

// One open list file being read: every read tests for the end first, so a
// file that stops early fails with "Input past end of file".
class ListLines {
public:
    ListLines(fileHandler& handler, int32_t fileNumber) : handler_(handler), fileNumber_(fileNumber) {}

    Result<std::string> Next() {
        Result<bool> atEnd = handler_.AtEnd(fileNumber_);
        if (!atEnd) return atEnd.failure();
        if (atEnd.value()) {
            return Failure::Make(kInputPastEndOfFile, "after line " + std::to_string(LineNumber()) + " of " +
                                                          handler_.GetFileName());
        }
        Result<std::string_view> line = handler_.GetNextLine(fileNumber_);
        if (!line) return line.failure();
        // Copied, so the text can be moved into a table and outlast the next read.
        return std::string(line.value());
    }

    Result<int32_t> NextCoordinate() {
        Result<std::string> line = Next();
        if (!line) return line.failure();
        Result<int32_t> number = TextToInteger(line.value());
        if (!number) {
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

Failure TableFull(const char* section, int64_t lineNumber, const std::string& path) {
    return Failure::Make(kSubscriptOutOfRange, std::string("more than 501 ") + section + " at line " +
                                                   std::to_string(lineNumber) + " of " + path);
}

Status ReadItems(ListLines& lines, ItemTable& items, const std::string& path) {
    int32_t slot = 0;
    Result<std::string> current = lines.Next();
    for (;;) {
        if (!current) return current.failure();
        // Only an exact match ends the section. Any other tag, the opening one included, is passed
        // over, so an absent opening tag is no error.
        if (current.value() == kItemsClose) return std::nullopt;
        if (!BeginsWithTag(current.value())) {
            // Tested when a further name turns up, so a table filled to its last slot still loads
            // if the closing tag comes next.
            if (slot >= kTableSlots) return TableFull("items", lines.LineNumber(), path);
            FilterItem& item = items[static_cast<size_t>(slot)];
            item.Name = std::move(current.value());
            // The line after a name is its code whatever it holds, even one starting with '<'. The
            // name is already stored, so a failure here keeps it.
            Result<std::string> code = lines.Next();
            if (!code) return code.failure();
            item.Code = std::move(code.value());
            ++slot;
        }
        current = lines.Next();
    }
}

// The four lines come in the order X1, X2, Y1, Y2, not as corner pairs: 10, 50, 20, 60 make X1 10,
// X2 50, Y1 20 and Y2 60.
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
            if (slot >= kTableSlots) return TableFull("rectangles", lines.LineNumber(), path);
            FilterRectangle& rectangle = rectangles[static_cast<size_t>(slot)];
            rectangle.Name = std::move(current.value());
            // The name is in its slot by now, so a failure at the third coordinate keeps the name,
            // X1 and X2.
            if (Status failed = ReadRectangle(lines, rectangle)) return failed;
            ++slot;
        }
        current = lines.Next();
    }
}

Status WriteTables(fileHandler& out, int32_t fileNumber, const RectangleTable& rectangles, const ItemTable& items) {
    auto write = [&](std::string_view text) { return out.WriteNextLine(text, fileNumber); };
    if (Status failed = write(kItemsOpen)) return failed;
    for (const FilterItem& item : items) {
        // An empty code ends the list even if items follow; the rectangles below stop at an empty
        // name instead.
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

Status ReadListFile(const std::string& path, RectangleTable& rectangles, ItemTable& items, fileHandler& readHandler,
                    StatusSink& status) {
    // Done before the open, so a path that cannot be opened leaves both tables empty rather than
    // holding the previous list.
    EmptyTable(rectangles);
    EmptyTable(items);
    readHandler.SetFileName(path);
    Result<int32_t> opened = readHandler.OpenFile();
    Status failed;
    if (!opened) {
        failed = opened.failure();
    } else {
        ListLines lines(readHandler, opened.value());
        failed = ReadItems(lines, items, path);
        if (!failed) failed = ReadRectangles(lines, rectangles, path);
        readHandler.CloseFile(opened.value());
    }
    if (failed) status.ReportFailure(*failed, FailingPart::ListLoading);
    return failed;
}

Status WriteListFile(const std::string& path, const RectangleTable& rectangles, const ItemTable& items,
                     fileHandler& writeHandler, StatusSink& status) {
    writeHandler.SetFileName(path);
    Result<int32_t> opened = writeHandler.OpenFileForWrite();
    Status failed;
    if (!opened) {
        failed = opened.failure();
    } else {
        failed = WriteTables(writeHandler, opened.value(), rectangles, items);
        Status closed = writeHandler.CloseWriteFile(opened.value());
        // The first failure is the one kept: a failed close counts only when every line was
        // written.
        if (!failed) failed = closed;
    }
    if (failed) status.ReportFailure(*failed, FailingPart::ListSaving);
    return failed;
}

}  // namespace scrubwell
