/*
 * Explains on an error stream why a run may have matched or found nothing, without stopping it.
 * One check compares the bounds of the rectangles in the filter table; the other reopens the
 * input, samples its start and guesses a cause from the bytes. When the sample cannot be had, the
 * second check falls back to a general hint, so its warning is printed either way.
 */
#include "RunWarnings.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "StandardStreams.h"
#include "SystemFile.h"

namespace scrubwell::batch {

namespace {

constexpr std::string_view kWarning = "scrubwell-batch: warning: ";

void WriteWarning(const std::string& text, std::FILE* err) {
    // A string_view need not end in a zero byte, so its length is passed as the precision, which
    // printf takes as an int.
    std::fprintf(err, "%.*s%s\n", static_cast<int>(kWarning.size()), kWarning.data(), text.c_str());
    std::fflush(err);
}

std::string Bound(const char* low, int32_t lowValue, const char* high, int32_t highValue) {
    return std::string(low) + " " + std::to_string(lowValue) + " is greater than " + high + " " +
           std::to_string(highValue);
}

// The first bytes of an input that can be read again (a regular file, also
// as standard input); nothing for a pipe or a device, which would lose them.
std::optional<std::string> FirstBytesOf(const std::string& path) {
    bool standard = path == kStandardStreamName;
    systemfile::Identity identity = standard ? systemfile::IdentityOfStandardStream(systemfile::StandardStream::Input)
                                             : systemfile::IdentityOfPath(path);
    // Asked before opening, since opening a named pipe can itself wait for a writer.
    if (!identity.Regular) return std::nullopt;
    systemfile::Handle handle = systemfile::kNoHandle;
    systemfile::ErrorCode opened = standard ? systemfile::OpenStandardStream(systemfile::StandardStream::Input,
                                                                             handle, identity)
                                            : systemfile::OpenForReading(path, handle, identity);
    if (opened != 0) return std::nullopt;
    std::string bytes(size_t{64} << 10, '\0');
    size_t got = 0;
    systemfile::ErrorCode read = systemfile::Read(handle, bytes.data(), bytes.size(), got);
    systemfile::Close(handle);
    if (read != 0) return std::nullopt;
    // Cuts off the unread rest of the 64 KiB buffer; its zero bytes would otherwise make a short
    // file look like UTF-16.
    bytes.resize(got);
    return bytes;
}

std::string LikelyCause(std::string_view bytes) {
    // Must come first: with no bytes the test on zeros below would compare 0 >= 0 and report
    // UTF-16.
    if (bytes.empty()) return "it is empty";
    size_t zeros = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
    bool utf16Mark = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    // Latin text in UTF-16 has a zero in every other byte.
    if (utf16Mark || zeros * 3 >= bytes.size()) {
        return "it looks like UTF-16 text; save it as 8-bit text (ANSI or UTF-8)";
    }
    if (zeros != 0) return "it holds zero bytes, as a binary file does, not a world file";
    // A single line feed anywhere in the sample rules this cause out.
    if (bytes.find('\n') == std::string_view::npos && bytes.find('\r') != std::string_view::npos) {
        return "its lines end with a carriage return alone, so it reads as one line; give it CR LF or LF line ends";
    }
    return "no line of it opens an object with a header in square brackets before \"[EOF]\"";
}

}  // namespace

void WarnOfEmptyRectangles(const RectangleTable& rectangles, std::FILE* err) {
    for (const FilterRectangle& rectangle : rectangles) {
        if (rectangle.Name.empty()) return;  // the end of the list, as the run sees it
        std::string reason;
        // Equal bounds draw no warning, as they still hold one coordinate.
        if (rectangle.X1 > rectangle.X2) reason = Bound("X1", rectangle.X1, "X2", rectangle.X2);
        if (rectangle.Y1 > rectangle.Y2) {
            // Bounds 5,9,3,2 give "X1 5 is greater than X2 3 and Y1 9 is greater than Y2 2".
            reason += (reason.empty() ? "" : " and ") + Bound("Y1", rectangle.Y1, "Y2", rectangle.Y2);
        }
        if (reason.empty()) continue;
        WriteWarning("the rectangle \"" + rectangle.Name + "\" matches nothing: " + reason + ".", err);
    }
}

void WarnOfNoObject(const std::string& inputFileName, std::FILE* err) {
    std::optional<std::string> bytes = FirstBytesOf(inputFileName);
    std::string cause = bytes ? LikelyCause(*bytes)
                              : "UTF-16 text, binary data or carriage returns alone as line ends give this";
    std::string name = inputFileName == kStandardStreamName ? "standard input" : inputFileName;
    WriteWarning("no object was found in " + name + "; " + cause + ".", err);
}

}  // namespace scrubwell::batch
