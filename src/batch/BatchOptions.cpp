/*
 * Turns argv into one BatchOptions, or into a UsageError for the first argument that does not fit,
 * in a single pass from left to right. Each argument is cut at its first '=', its name is looked
 * up in the flag table and then in the table of options with a value, and the matching setter
 * writes into the shared BatchOptions. Only form is checked: numbers, file names and combinations
 * of options stay as typed for later steps. A repeated option overwrites its earlier value, except
 * --item and --rect, which add up.
 */
#include "BatchOptions.h"

#include <string_view>

namespace scrubwell::batch {

namespace {

// The empty result keeps a misspelled word apart from a plain "no", so the caller can refuse it.
std::optional<bool> Sense(std::string_view value, std::string_view yes, std::string_view no) {
    if (value == yes) return true;
    if (value == no) return false;
    return std::nullopt;
}

constexpr std::string_view kFlags[] = {"--help", "-h", "--version", "--quiet", "--progress", "--no-progress", "--dry-run"};
// A name listed here also needs a branch in SetValued: without one its value would be accepted and
// dropped, since that function ends in true.
constexpr std::string_view kValued[] = {"--input",       "--output",   "--list",    "--item",
                                        "--rect",        "--items",    "--rectangles", "--facet",
                                        "--facet-sense", "--contents", "--removed", "--report"};

template <size_t N>
bool IsOneOf(std::string_view name, const std::string_view (&names)[N]) {
    for (std::string_view known : names) {
        if (name == known) return true;
    }
    return false;
}

void SetFlag(std::string_view name, BatchOptions& options) {
    if (name == "--help" || name == "-h") options.ShowHelp = true;
    if (name == "--version") options.ShowVersion = true;
    if (name == "--quiet") options.Quiet = true;
    // Progress has three states: the later of the two flags wins, and with neither it stays unset.
    if (name == "--progress") options.Progress = true;
    if (name == "--no-progress") options.Progress = false;
    if (name == "--dry-run") options.DryRun = true;
}

// NAME:X1,Y1,X2,Y2. The name is all before the last colon, so a name may
// hold colons itself; the numbers stay text until they are converted.
std::optional<RectangleArgument> SplitRectangle(const std::string& value) {
    // A colon at position 0 is refused because an empty name marks the end of the rectangle list.
    size_t colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    RectangleArgument rectangle;
    rectangle.Name = value.substr(0, colon);
    rectangle.Argument = "--rect=" + value;
    std::string_view numbers = std::string_view(value).substr(colon + 1);
    for (size_t i = 0; i < rectangle.X1Y1X2Y2.size(); ++i) {
        size_t comma = numbers.find(',');
        bool last = i + 1 == rectangle.X1Y1X2Y2.size();
        // The first three numbers must have a comma after them and the fourth must not: "1,2,3"
        // fails at the third, "1,2,3,4,5" at the fourth. Empty fields pass, so "1,,3,4" is split
        // with an empty Y1.
        if (last != (comma == std::string_view::npos)) return std::nullopt;
        rectangle.X1Y1X2Y2[i] = std::string(numbers.substr(0, comma));
        if (!last) numbers.remove_prefix(comma + 1);
    }
    return rectangle;
}

// Stores one option's value; false when the value is not one the option takes.
bool SetValued(std::string_view name, const std::string& value, BatchOptions& options) {
    if (name == "--input") {
        options.InputFileName = value;
    } else if (name == "--output") {
        options.OutputFileName = value;
    } else if (name == "--list") {
        options.ListFileName = value;
    } else if (name == "--item") {
        // An entry made from an empty code could not be told from a free slot of the item table.
        if (value.empty()) return false;
        options.ItemCodes.push_back(value);
    } else if (name == "--rect") {
        std::optional<RectangleArgument> rectangle = SplitRectangle(value);
        if (!rectangle) return false;
        options.Rectangles.push_back(std::move(*rectangle));
    } else if (name == "--items") {
        options.ItemsEqual = Sense(value, "equal", "not-equal");
        return options.ItemsEqual.has_value();
    } else if (name == "--rectangles") {
        options.RectanglesIn = Sense(value, "in", "not-in");
        return options.RectanglesIn.has_value();
    } else if (name == "--facet") {
        options.FacetText = value;
    } else if (name == "--facet-sense") {
        // FacetEqual is a plain bool that cannot hold "not understood", so the result is tested
        // before it is stored.
        std::optional<bool> sense = Sense(value, "in", "not-in");
        if (!sense) return false;
        options.FacetEqual = *sense;
    } else if (name == "--contents") {
        std::optional<bool> follow = Sense(value, "follow", "own-lines");
        if (!follow) return false;
        options.ContentsFollow = *follow;
    } else if (name == "--removed") {
        options.RemovedFileName = value;
    } else if (name == "--report") {
        if (value.empty()) return false;
        options.ReportFileName = value;
    }
    return true;
}

}  // namespace

std::variant<BatchOptions, UsageError> ParseBatchOptions(int argc, const char* const* argv) {
    BatchOptions options;
    for (int i = 1; i < argc; ++i) {
        // An empty argument is refused here too, since its first character is not "-".
        std::string_view argument = argv[i];
        // "-" alone is a file name, and only ever the value of an option.
        if (argument.substr(0, 1) != "-" || argument == "-") {
            return UsageError{"unexpected argument \"" + std::string(argument) + "\""};
        }
        // Only the first '=' splits, so --input=a=b gives the value "a=b".
        size_t equals = argument.find('=');
        std::string_view name = argument.substr(0, equals);
        if (IsOneOf(name, kFlags)) {
            if (equals != std::string_view::npos) return UsageError{std::string(name) + " takes no value"};
            SetFlag(name, options);
            continue;
        }
        // An unknown option is named as such, not as one missing its value.
        if (!IsOneOf(name, kValued)) return UsageError{"unknown option " + std::string(name)};
        std::string value;
        if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else {
            if (i + 1 >= argc) return UsageError{std::string(name) + " needs a value"};
            // The next argument is taken whatever it looks like, and the increment keeps the loop
            // from parsing it again as an option.
            value = argv[++i];
        }
        if (!SetValued(name, value, options)) {
            std::string complaint = "bad value \"" + value + "\" for " + std::string(name);
            if (name == "--rect") complaint += " (NAME:X1,Y1,X2,Y2)";
            return UsageError{complaint};
        }
    }
    return options;
}

}  // namespace scrubwell::batch
