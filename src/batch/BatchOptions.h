#pragma once
// The command line of scrubwell-batch.

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace scrubwell::batch {

// A --rect=NAME:X1,Y1,X2,Y2 as given: the numbers are converted later, the
// way a list file's are, so a bad one fails like a bad list file.
struct RectangleArgument {
    std::string Name;
    std::array<std::string, 4> X1Y1X2Y2;
    std::string Argument;  // the whole option, for failure descriptions
};

struct BatchOptions {
    std::string InputFileName;   // "-": standard input
    std::string OutputFileName;  // "-": standard output
    std::optional<std::string> ListFileName;
    std::vector<std::string> ItemCodes;  // --item, after the list's items
    std::vector<RectangleArgument> Rectangles;  // --rect, after the list's rectangles
    std::optional<bool> ItemsEqual;       // set when --items is given
    std::optional<bool> RectanglesIn;     // set when --rectangles is given
    std::optional<std::string> FacetText; // as typed, blanks and all
    bool FacetEqual = true;
    bool ContentsFollow = true;
    std::string RemovedFileName;  // empty: the removed objects go nowhere
    std::optional<std::string> ReportFileName;  // "-": standard output
    bool DryRun = false;  // judge only: nothing is written but the report
    bool Quiet = false;
    std::optional<bool> Progress;  // unset: while standard error is a terminal
    bool ShowHelp = false;
    bool ShowVersion = false;
};

struct UsageError {
    std::string Message;
};

std::variant<BatchOptions, UsageError> ParseBatchOptions(int argc, const char* const* argv);

// The --help text, and the version line of --version.
extern const char* const kBatchUsage;
extern const char* const kBatchVersionLine;

}  // namespace scrubwell::batch
