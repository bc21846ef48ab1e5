/*
 * Puts failures into words. Make joins the standard text of a number with the caller's detail, and
 * FailureReportLines later turns that failure and the failing part into the lines of a report.
 * Nothing is stored, and the functions that return views point at string literals, which live as
 * long as the program.
 */
#include "Failure.h"

#include <string>

namespace scrubwell {

std::string_view FailureText(int32_t number) {
    switch (number) {
        case kFileNotFound: return "File not found";
        case kPathFileAccessError: return "Path/File access error";
        case kPathNotFound: return "Path not found";
        case kFileAlreadyOpen: return "File already open";
        case kInputPastEndOfFile: return "Input past end of file";
        case kTypeMismatch: return "Type mismatch";
        case kOverflow: return "Overflow";
        case kSubscriptOutOfRange: return "Subscript out of range";
        case kOutOfMemory: return "Out of memory";
        case kDiskFull: return "Disk full";
        case kDeviceIoError: return "Device I/O error";
        case kBadFileNameOrNumber: return "Bad file name or number";
        case kInternalError: return "Internal error";
        case kUserInterrupt: return "User interrupt occurred";
        case kInputChanged: return "The input changed while it was read";
        // Any number outside the table gets this text, so a description is never without words.
        default: return "Application-defined or object-defined error";
    }
}

Failure Failure::Make(int32_t number, std::string_view detail) {
    Failure failure;
    failure.Number = number;
    failure.Description = FailureText(number);
    // Make(kFileNotFound, "a.txt") gives "File not found: a.txt"; without a detail the colon is
    // left out too.
    if (!detail.empty()) {
        failure.Description += ": ";
        failure.Description += detail;
    }
    return failure;
}

std::string_view FailingPartLine(FailingPart part) {
    switch (part) {
        case FailingPart::FilterEngine: return "Error in filter engine.  Pffft....";
        case FailingPart::ItemLoader: return "Error in item loader.  Pffft....";
        case FailingPart::ListLoading: return "Error in list loading module.  Pffft....";
        case FailingPart::ListSaving: return "Error in list saving module.  Pffft....";
        case FailingPart::OptionsLoading: return "Error in options loading module.  Pffft....";
        case FailingPart::OptionsSaving: return "Error in options saving module.  Pffft....";
    }
    // Reached just for a value that is none of the named parts; the switch has no default, so a
    // compiler can warn when a new part lacks its line.
    return {};
}

std::array<std::string, 3> FailureReportLines(const Failure& failure, FailingPart part) {
    // A sign position before the number: a blank for 0 and up, the minus sign otherwise.
    std::string numberLine = "Oops number:";
    // 53 gives "Oops number: 53" and -5 gives "Oops number:-5", so the digits start in the same
    // column.
    if (failure.Number >= 0) numberLine += ' ';
    numberLine += std::to_string(failure.Number);
    std::string descriptionLine = "Oops description: ";
    descriptionLine += failure.Description;
    // The description comes before the number, though the number line is built first.
    return {descriptionLine, numberLine, std::string(FailingPartLine(part))};
}

}  // namespace scrubwell
