#pragma once
// One test's files: a temporary folder with the world file and, when a case
// gives one, a list file; command lines are written with placeholders for
// their paths, and the status lines of a run are checked here.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BatchProcess.h"
#include "TestFiles.h"
#include "WorldFixture.h"

namespace scrubwell::testing {

class BatchFiles {
public:
    explicit BatchFiles(const std::string& worldText = WorldFileText(), const char* listText = kTorchAndTownList);

    std::string Folder() const { return dir_.Path().string(); }
    std::string Input() const { return dir_.File("world.scp"); }
    std::string Output() const { return dir_.File("clean.scp"); }
    std::string List() const { return dir_.File("filter.lst"); }
    const std::string& InputBytes() const { return inputBytes_; }
    bool OutputExists() const { return std::filesystem::exists(Output()); }

    // "{in}", "{out}", "{list}" and "{tmp}" in each argument become the paths.
    std::vector<std::string> Expand(const std::vector<std::string>& arguments) const;

    ProcessResult Run(const std::vector<std::string>& arguments, const SpawnOptions& options = {}) const {
        return RunBatchProcess(Expand(arguments), options);
    }

private:
    TempDir dir_;
    std::string inputBytes_;
};

// The lines the Run command logs before the run: the scan line, the three
// summary lines, the contents line when contents follow their holder (the
// default), and "Passed validation.".
std::vector<std::string> ValidatedLines(const std::string& facetLine, const std::string& rectangleLine,
                                        const std::string& itemLine, bool contentsFollow = true);

// Checks the lines of a completed run: 'before' (the validated lines), then
// "Processing file..." and the statistics lines, with the line of objects
// that went with their holder unless 'wentWithHolder' is none (contents judged
// by their own lines). The rate and the elapsed time depend on the clock, so
// only their form is checked.
void ExpectCompletedRun(const std::vector<std::string>& stdoutLines, const std::vector<std::string>& before,
                        int removed, int processed, std::optional<int> wentWithHolder = 0);

// One expected line of standard error: whole, or only its beginning (for
// descriptions, whose detail names the system's wording of the cause).
struct ErrorLine {
    std::string Text;
    bool WholeLine = true;
};
ErrorLine Starting(std::string text);

void ExpectErrorLines(const std::vector<std::string>& actual, const std::vector<ErrorLine>& expected);

// The three lines of a failure report.
std::vector<ErrorLine> Report(const std::string& descriptionStart, int number, const std::string& partLine);

// List files of 'count' items (i_0, i_1, ...) or rectangles (far from every
// object of the world file), to fill the tables to their limit.
std::string ManyItemsList(int count);
std::string ManyRectanglesList(int count);

// The warning line of a completed run that found no object in 'input', with
// the likely cause it names.
std::string NoObjectWarning(const std::string& input, const std::string& cause);
// The cause named for a world in which no line opens an object.
extern const char* const kNoHeaderCause;

extern const char* const kFilterEngineLine;
extern const char* const kItemLoaderLine;
extern const char* const kListLoadingLine;

}  // namespace scrubwell::testing
