/*
 * Sets up the files of a batch test and builds the lines its output is compared with. The
 * constructor writes the inputs, and Expand puts their paths into the arguments before a run.
 * ValidatedLines gives the opening lines that ExpectCompletedRun extends with the statistics,
 * while Report and Starting make the entries that ExpectErrorLines takes. Both checkers compare
 * line by line, so the order of the expected lines matters.
 */
#include "BatchFiles.h"

#include <optional>

#include <regex>

namespace scrubwell::testing {

const char* const kFilterEngineLine = "Error in filter engine.  Pffft....";
const char* const kItemLoaderLine = "Error in item loader.  Pffft....";
const char* const kListLoadingLine = "Error in list loading module.  Pffft....";

// A null list text writes no list file, yet "{list}" still expands to its path.
BatchFiles::BatchFiles(const std::string& worldText, const char* listText) : inputBytes_(worldText) {
    WriteBytes(Input(), worldText);
    if (listText != nullptr) WriteBytes(List(), listText);
}

std::vector<std::string> BatchFiles::Expand(const std::vector<std::string>& arguments) const {
    const std::pair<std::string, std::string> replacements[] = {
        {"{in}", Input()}, {"{out}", Output()}, {"{list}", List()}, {"{tmp}", Folder()}};
    std::vector<std::string> expanded;
    for (std::string argument : arguments) {
        for (const auto& [placeholder, path] : replacements) {
            // The search starts over after each replacement, so "{in}:{in}" has both places
            // filled. The loop ends only because no path contains its own placeholder.
            for (size_t at = argument.find(placeholder); at != std::string::npos; at = argument.find(placeholder)) {
                argument.replace(at, placeholder.size(), path);
            }
        }
        expanded.push_back(argument);
    }
    return expanded;
}

std::vector<std::string> ValidatedLines(const std::string& facetLine, const std::string& rectangleLine,
                                        const std::string& itemLine, bool contentsFollow) {
    std::vector<std::string> lines{"Scanning filter options...", facetLine, rectangleLine, itemLine};
    if (contentsFollow) lines.emplace_back("Contents follow their holder.");
    lines.emplace_back("Passed validation.");
    return lines;
}

void ExpectCompletedRun(const std::vector<std::string>& stdoutLines, const std::vector<std::string>& before,
                        int removed, int processed, std::optional<int> wentWithHolder) {
    std::vector<std::string> expected = before;
    expected.push_back("Processing file...");
    expected.push_back("Removed " + std::to_string(removed) + " items.");
    // Tests whether a number is present, not its value: 0 still expects "0 of them went with their
    // holder.", and only an empty optional drops the line.
    if (wentWithHolder) expected.push_back(std::to_string(*wentWithHolder) + " of them went with their holder.");
    // This marker and the next keep the places of two lines whose numbers vary; the loop below
    // matches a pattern there instead of the text.
    expected.push_back("(rate)");
    expected.push_back("(elapsed)");
    expected.push_back("Processed " + std::to_string(processed) + " items.");
    // A different count ends the check here, which keeps the indexing below within both vectors.
    ASSERT_EQ(stdoutLines.size(), expected.size()) << ::testing::PrintToString(stdoutLines);
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == "(rate)") {
            EXPECT_TRUE(std::regex_match(stdoutLines[i], std::regex("Averaged [0-9]+ objects a second\\.")))
                << stdoutLines[i];
        } else if (expected[i] == "(elapsed)") {
            EXPECT_TRUE(std::regex_match(stdoutLines[i], std::regex("Completed in [0-9]+ seconds\\.")))
                << stdoutLines[i];
        } else {
            EXPECT_EQ(stdoutLines[i], expected[i]) << "stdout line " << i;
        }
    }
}

std::string ManyItemsList(int count) {
    std::string text = "<ITEMS>\n";
    // Each item takes two lines, so a count of 2 gives "Item 0", "i_0", "Item 1", "i_1".
    for (int i = 0; i < count; ++i) text += "Item " + std::to_string(i) + "\ni_" + std::to_string(i) + "\n";
    return text + "</ITEMS>\n<RECTANGLES>\n</RECTANGLES>\n";
}

std::string ManyRectanglesList(int count) {
    std::string text = "<ITEMS>\n</ITEMS>\n<RECTANGLES>\n";
    // Five lines for each rectangle, a name and four numbers; only the name differs between them.
    for (int i = 0; i < count; ++i) text += "Far " + std::to_string(i) + "\n9000\n9001\n9000\n9001\n";
    return text + "</RECTANGLES>\n";
}

ErrorLine Starting(std::string text) { return ErrorLine{std::move(text), false}; }

void ExpectErrorLines(const std::vector<std::string>& actual, const std::vector<ErrorLine>& expected) {
    ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i].WholeLine) {
            EXPECT_EQ(actual[i], expected[i].Text) << "stderr line " << i;
        } else {
            // An actual line shorter than the expected beginning is compared whole and fails, as
            // substr stops at its end.
            EXPECT_EQ(actual[i].substr(0, expected[i].Text.size()), expected[i].Text) << "stderr line " << i;
        }
    }
}

std::vector<ErrorLine> Report(const std::string& descriptionStart, int number, const std::string& partLine) {
    // Only the description is matched by its beginning; the other two entries keep WholeLine at
    // its default of true.
    return {Starting("Oops description: " + descriptionStart), {"Oops number: " + std::to_string(number)},
            {partLine}};
}

std::string NoObjectWarning(const std::string& input, const std::string& cause) {
    return "scrubwell-batch: warning: no object was found in " + input + "; " + cause + ".\n";
}

const char* const kNoHeaderCause =
    "no line of it opens an object with a header in square brackets before \"[EOF]\"";

}  // namespace scrubwell::testing
