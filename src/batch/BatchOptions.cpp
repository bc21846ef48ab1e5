#include "BatchOptions.h"

#include <string_view>

namespace scrubwell::batch {

const char* const kBatchUsage =
    "Usage: scrubwell-batch --input=FILE --output=FILE [--list=FILE.LST]\n"
    "                       [--items=equal|not-equal] [--rectangles=in|not-in]\n"
    "                       [--facet=NUMBER [--facet-sense=in|not-in]]\n"
    "\n"
    "Copies the world file FILE to the output, leaving out every object that all\n"
    "of the chosen filters select. The input is never changed.\n"
    "\n"
    "  --input=FILE          world file to read\n"
    "  --output=FILE         world file to write (created or replaced)\n"
    "  --list=FILE.LST       list file with the item codes and rectangles\n"
    "  --items=equal         remove objects whose item code is in the list\n"
    "  --items=not-equal     remove objects whose item code is not in the list\n"
    "  --rectangles=in       remove objects inside a rectangle of the list\n"
    "  --rectangles=not-in   remove objects outside every rectangle of the list\n"
    "  --facet=NUMBER        filter by facet (map) number\n"
    "  --facet-sense=in      remove objects on that facet (the default)\n"
    "  --facet-sense=not-in  remove objects on any other facet\n"
    "  --help                show this text\n"
    "\n"
    "Each option also takes its value as the next argument (--input FILE).\n"
    "Exit status: 0 done, 1 failure, 2 refused or bad usage, 130 halted (Ctrl-C).\n";

namespace {

std::optional<bool> Sense(std::string_view value, std::string_view yes, std::string_view no) {
    if (value == yes) return true;
    if (value == no) return false;
    return std::nullopt;
}

bool IsKnownOption(std::string_view name) {
    for (std::string_view known : {"--input", "--output", "--list", "--items", "--rectangles", "--facet",
                                   "--facet-sense"}) {
        if (name == known) return true;
    }
    return false;
}

}  // namespace

std::variant<BatchOptions, UsageError> ParseBatchOptions(int argc, const char* const* argv) {
    BatchOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            options.ShowHelp = true;
            continue;
        }
        if (argument.substr(0, 2) != "--") return UsageError{"unexpected argument \"" + std::string(argument) + "\""};
        std::string_view name = argument.substr(0, argument.find('='));
        // An unknown option is named as such, not as one missing its value.
        if (!IsKnownOption(name)) return UsageError{"unknown option " + std::string(name)};
        std::string value;
        if (size_t equals = argument.find('='); equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else {
            if (i + 1 >= argc) return UsageError{std::string(name) + " needs a value"};
            value = argv[++i];
        }
        auto badValue = [&] { return UsageError{"bad value \"" + value + "\" for " + std::string(name)}; };
        if (name == "--input") {
            options.InputFileName = value;
        } else if (name == "--output") {
            options.OutputFileName = value;
        } else if (name == "--list") {
            options.ListFileName = value;
        } else if (name == "--items") {
            options.ItemsEqual = Sense(value, "equal", "not-equal");
            if (!options.ItemsEqual) return badValue();
        } else if (name == "--rectangles") {
            options.RectanglesIn = Sense(value, "in", "not-in");
            if (!options.RectanglesIn) return badValue();
        } else if (name == "--facet") {
            options.FacetText = value;
        } else if (name == "--facet-sense") {
            std::optional<bool> sense = Sense(value, "in", "not-in");
            if (!sense) return badValue();
            options.FacetEqual = *sense;
        } else {
            return UsageError{"unknown option " + std::string(name)};
        }
    }
    return options;
}

}  // namespace scrubwell::batch
