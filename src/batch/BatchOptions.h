#pragma once
// The command line of scrubwell-batch.

#include <optional>
#include <string>
#include <variant>

namespace scrubwell::batch {

struct BatchOptions {
    std::string InputFileName;
    std::string OutputFileName;
    std::optional<std::string> ListFileName;
    std::optional<bool> ItemsEqual;       // set when --items is given
    std::optional<bool> RectanglesIn;     // set when --rectangles is given
    std::optional<std::string> FacetText; // as typed, blanks and all
    bool FacetEqual = true;
    bool ShowHelp = false;
};

struct UsageError {
    std::string Message;
};

std::variant<BatchOptions, UsageError> ParseBatchOptions(int argc, const char* const* argv);

extern const char* const kBatchUsage;

}  // namespace scrubwell::batch
