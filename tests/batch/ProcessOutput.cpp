/*
 * Turns a finished child's captured text into lines and decides when a child is started again.
 * RunBatchProcess builds a fresh BatchProcess for every attempt, and RunUntilItRan repeats it only
 * while the result's NeverRan flag is set.
 */
#include "BatchProcess.h"

#include <iostream>

namespace scrubwell::testing {

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // Text without a final newline still yields its last line, and a final newline adds no
        // empty one: "a\n\nb" and "a\n\nb\n" both give three lines.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> ProcessResult::StdoutLines() const { return SplitLines(Stdout); }
std::vector<std::string> ProcessResult::StderrLines() const { return SplitLines(Stderr); }

bool LooksNeverRan(const ProcessResult& result) {
    return result.ExitCode == -1 && result.TermSignal == 0 && !result.TimedOut && result.Stdout.empty() &&
           result.Stderr.empty();
}

ProcessResult RunUntilItRan(const std::function<ProcessResult()>& run, int attempts) {
    ProcessResult result = run();
    // The first run is attempt 1, so attempts = 3 allows two restarts.
    for (int attempt = 2; attempt <= attempts && result.NeverRan; ++attempt) {
        std::cerr << "The child process never ran (exit status -1, no output); starting it again, attempt " << attempt
                  << " of " << attempts << ".\n";
        result = run();
    }
    return result;
}

ProcessResult RunBatchProcess(const std::vector<std::string>& arguments, const SpawnOptions& options) {
    return RunUntilItRan([&] {
        BatchProcess process(arguments, options);
        return process.Finish();
    });
}

}  // namespace scrubwell::testing
