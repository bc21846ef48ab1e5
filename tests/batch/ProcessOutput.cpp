/*
 * Turns the captured text of a finished run into lines for the tests to compare, and offers a
 * one-call way to start a run and wait for its result.
 */
#include "BatchProcess.h"

namespace scrubwell::testing {

// A final newline adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives "a",
// "", "b".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> ProcessResult::StdoutLines() const { return SplitLines(Stdout); }
std::vector<std::string> ProcessResult::StderrLines() const { return SplitLines(Stderr); }

ProcessResult RunBatchProcess(const std::vector<std::string>& arguments, const SpawnOptions& options) {
    BatchProcess process(arguments, options);
    return process.Finish();
}

}  // namespace scrubwell::testing
