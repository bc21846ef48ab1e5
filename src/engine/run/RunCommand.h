#pragma once
// The Run command: checks the files and filter choices, refuses what cannot
// run, logs the summary and performs the filter run. The window and the batch
// front end both go through it, so they refuse and report alike.

#include <string>
#include <string_view>

#include "FilterRun.h"

namespace scrubwell {

// The filter choices as the user set them, before any check.
struct RunRequest {
    std::string InputFileName;
    std::string OutputFileName;
    bool FacetChecked = false;
    bool FacetIn = false;
    std::string FacetText;  // as typed
    bool RectanglesChecked = false;
    bool RectanglesIn = false;
    bool ItemsChecked = false;
    bool ItemsEqual = false;
    bool PropertiesChecked = false;
    bool PropertiesEqual = false;
    // Held objects (CONT=) are judged with what holds them; off gives each
    // object's own lines alone, as older releases did.
    bool ContentsFollow = true;
    // Where the removed objects go as a world file of their own; empty: nowhere.
    // The braces spare designated initialisers that leave it out a GCC 12 warning.
    std::string RemovedFileName{};
    // Judge without writing (FilterRun::DryRun): no output file is needed,
    // and none, nor the removed objects' file, is written.
    bool DryRun = false;
};

enum class Refusal { NoFiles, NoFacet, NoRectangles, NoItems, NoProperties, NoFilter };

struct RefusalMessage {
    std::string_view Text;
    std::string_view Title;
};

RefusalMessage RefusalMessageOf(Refusal refusal);

class RunCommandHost : public RunHost {
public:
    // A refusal is told before anything else happens (information box, OK).
    virtual void ShowRefusal(Refusal refusal) = 0;
    // The facet text was empty: the cursor goes to it.
    virtual void FocusFacetText() {}
    // Empties the status log before the summary.
    virtual void ClearStatus() {}
    // Whether the run may open this input. A host that refuses one tells the
    // user itself; the command then ends as it does without file names.
    virtual bool AcceptsInput(const std::string& inputFileName) {
        (void)inputFileName;
        return true;
    }
    // The same for a file the run would write (the output, the removed objects).
    virtual bool AcceptsOutput(const std::string& outputFileName) {
        (void)outputFileName;
        return true;
    }
};

// The summary lines, in the order they are appended.
std::string FacetSummaryLine(const RunOptions& options, const std::string& facetText);
std::string RectangleSummaryLine(const RunOptions& options);
std::string ItemSummaryLine(const RunOptions& options);
// Empty while the property filter is off: no line is appended then.
std::string PropertySummaryLine(const RunOptions& options);

RunOutcome ExecuteRunCommand(const RunRequest& request, FilterRun& run, FilterTables& filters, RunCommandHost& host);

}  // namespace scrubwell
