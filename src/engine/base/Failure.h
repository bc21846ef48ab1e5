#pragma once
// A failure is a value: a number from the table below and a description that
// names the file and line where that helps. Callers decide how to show it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace scrubwell {

enum FailureNumber : int32_t {
    kFileNotFound = 53,
    kPathFileAccessError = 75,
    kPathNotFound = 76,
    kFileAlreadyOpen = 55,
    kInputPastEndOfFile = 62,
    kTypeMismatch = 13,
    kOverflow = 6,
    kSubscriptOutOfRange = 9,
    kOutOfMemory = 7,
    kDiskFull = 61,
    kDeviceIoError = 57,
    kBadFileNameOrNumber = 52,
    kInternalError = 51,
    // A wait in a system call cut short by a halt from outside (see HaltSignal.h).
    kUserInterrupt = 18,
    // Not one of the classic numbers: a file read in two passes, or read
    // while it was written, gives decisions of one file applied to another.
    kInputChanged = 77,
};

// The standard text of a failure number ("File not found" for 53).
std::string_view FailureText(int32_t number);

struct Failure {
    int32_t Number = 0;
    std::string Description;

    // Description is the standard text, then ": " and the detail when given.
    static Failure Make(int32_t number, std::string_view detail = {});
};

// The closing line of a three-line failure report names the part that failed.
enum class FailingPart {
    FilterEngine,
    ItemLoader,
    ListLoading,
    ListSaving,
    OptionsLoading,
    OptionsSaving,
};

std::string_view FailingPartLine(FailingPart part);

// The three lines, in the order they are appended to the status log.
std::array<std::string, 3> FailureReportLines(const Failure& failure, FailingPart part);

}  // namespace scrubwell
