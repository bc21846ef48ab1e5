/*
 * Turns a run request into a started run or an early end. The command first asks the host about
 * the files, then moves it to its running state, checks the chosen filters one after another, logs
 * a summary and hands over to the filter run. Options are built up locally and reach the run only
 * when every check has passed, while the facet number goes into the shared filter tables. A
 * refusal after the host was switched over switches it back.
 */
#include "RunCommand.h"

#include <optional>

#include "TextToInteger.h"

namespace scrubwell {

RefusalMessage RefusalMessageOf(Refusal refusal) {
    switch (refusal) {
        case Refusal::NoFiles:
            return {"You need to pick a file to load and save in order to run a report.", "Not Enuf Info"};
        case Refusal::NoFacet:
            return {"You didn't specify a Facet, but you chose to use it as a filter.", "nooOOO!!!"};
        case Refusal::NoRectangles:
            return {"You didn't specify any rectangles, but you chose to use them as a filter.", "nooOOO!!!"};
        case Refusal::NoItems:
            return {"You didn't specify any items, but you chose to use them as a filter.", "nooOOO!!!"};
        case Refusal::NoProperties:
            return {"You didn't specify any properties, but you chose to use them as a filter.", "nooOOO!!!"};
        case Refusal::NoFilter:
            return {"You didn't chose any filters.", "Is teh duh...."};
    }
    // Reached only by a value outside the enumerators; both text and title are then empty.
    return {};
}

// Shows the facet as typed, not the converted number: an equal filter on "1" gives "Filtering
// Facets where value is equal to 1."
std::string FacetSummaryLine(const RunOptions& options, const std::string& facetText) {
    if (!options.UseFacet) return "Not filtering Facets....";
    return std::string(options.FacetEqual ? "Filtering Facets where value is equal to "
                                          : "Filtering Facets where value is NOT equal to ") +
           facetText + ".";
}

std::string RectangleSummaryLine(const RunOptions& options) {
    if (!options.UseRectangles) return "Not filtering rectangles....";
    return options.RectanglesIn ? "Filtering rectangles where value is equal to list values."
                                : "Filtering rectangles where value is NOT equal to list values.";
}

std::string ItemSummaryLine(const RunOptions& options) {
    if (!options.UseItems) return "Not filtering items....";
    return options.ItemsEqual ? "Filtering item where value is equal to list values."
                              : "Filtering item where value is NOT equal to list values.";
}

std::string PropertySummaryLine(const RunOptions& options) {
    if (!options.UseProperties) return {};
    return options.PropertiesEqual ? "Filtering properties where value is equal to list values."
                                   : "Filtering properties where value is NOT equal to list values.";
}

namespace {

// For refusals after the editor was disabled and halt enabled: it reverses both and the idle flag.
// Lines already in the status log stay.
RunOutcome Refuse(RunCommandHost& host, Refusal refusal) {
    host.ShowRefusal(refusal);
    if (refusal == Refusal::NoFacet) host.FocusFacetText();
    host.SetIdleFlag(true);
    host.SetEditorEnabled(true);
    host.SetHaltEnabled(false);
    return RunOutcome::Refused;
}

// Both names given, and files of a kind the host can take.
bool FilesAccepted(const RunRequest& request, RunCommandHost& host) {
    // An empty output name is refused only when the run would write: input "a" with no output
    // passes as a dry run and gets NoFiles otherwise.
    if (request.InputFileName.empty() || (request.OutputFileName.empty() && !request.DryRun)) {
        host.ShowRefusal(Refusal::NoFiles);
        return false;
    }
    if (!host.AcceptsInput(request.InputFileName)) return false;
    if (request.DryRun) return true;
    // The removed objects' file is optional, so an empty name skips its check; a given one is
    // asked about only once the output is accepted.
    return host.AcceptsOutput(request.OutputFileName) &&
           (request.RemovedFileName.empty() || host.AcceptsOutput(request.RemovedFileName));
}

// The filters the request turns on, each with its list or number checked;
// an outcome when the command ends here.
std::optional<RunOutcome> ChooseFilters(const RunRequest& request, FilterRun& run, FilterTables& filters,
                                        RunCommandHost& host, RunOptions& options) {
    // The checks stop at the first fault, so their order decides what the user is told: with both
    // the rectangle and item lists empty, only NoRectangles is shown.
    if (request.FacetChecked) {
        if (request.FacetText.empty()) return Refuse(host, Refusal::NoFacet);
        Result<int32_t> facet = TextToInteger(request.FacetText);
        if (!facet) {
            Failure failure = facet.failure();
            failure.Description += " is not a facet number";
            // Text that is present but does not convert ends as Failed through the run's own
            // handling, unlike empty text, which is a refusal.
            run.Fail(failure);
            return RunOutcome::Failed;
        }
        // This outlives the command: if a later check refuses, the tables keep the new number
        // although the options are dropped.
        filters.FacetNumber = facet.value();
        options.UseFacet = true;
        options.FacetEqual = request.FacetIn;
    }
    if (request.RectanglesChecked) {
        // A list counts as empty when its first entry has no name, so entry 0 must exist even
        // then.
        if (filters.RectangleList()[0].Name.empty()) return Refuse(host, Refusal::NoRectangles);
        options.UseRectangles = true;
        options.RectanglesIn = request.RectanglesIn;
    }
    if (request.ItemsChecked) {
        if (filters.ItemList()[0].Name.empty()) return Refuse(host, Refusal::NoItems);
        options.UseItems = true;
        options.ItemsEqual = request.ItemsEqual;
    }
    if (request.PropertiesChecked) {
        if (filters.PropertyList()[0].Name.empty()) return Refuse(host, Refusal::NoProperties);
        options.UseProperties = true;
        options.PropertiesEqual = request.PropertiesEqual;
    }
    // A ticked filter with a fault has already returned, so this catches a request with no filter
    // ticked.
    if (!options.UseFacet && !options.UseRectangles && !options.UseItems && !options.UseProperties) {
        return Refuse(host, Refusal::NoFilter);
    }
    return std::nullopt;
}

}  // namespace

RunOutcome ExecuteRunCommand(const RunRequest& request, FilterRun& run, FilterTables& filters, RunCommandHost& host) {
    // Leaves before any host call, so the state of the run in progress is not disturbed.
    if (run.Running()) return RunOutcome::Refused;
    host.SetIdleFlag(false);
    // The editor and halt states are still untouched here, so only the idle flag has to be put
    // back.
    if (!FilesAccepted(request, host)) {
        host.SetIdleFlag(true);
        return RunOutcome::Refused;
    }
    host.ClearStatus();
    host.AppendStatus("Scanning filter options...");
    host.SetEditorEnabled(false);
    host.SetHaltEnabled(true);

    RunOptions options;
    if (std::optional<RunOutcome> ended = ChooseFilters(request, run, filters, host, options)) return *ended;
    host.AppendStatus(FacetSummaryLine(options, request.FacetText));
    host.AppendStatus(RectangleSummaryLine(options));
    host.AppendStatus(ItemSummaryLine(options));
    if (options.UseProperties) host.AppendStatus(PropertySummaryLine(options));
    // Set after the filter checks because it is no filter: on its own it does not save a request
    // from NoFilter.
    options.ContentsFollow = request.ContentsFollow;
    if (options.ContentsFollow) host.AppendStatus("Contents follow their holder.");
    host.AppendStatus("Passed validation.");
    // A halt asked for while no run was going belongs to no run.
    run.HaltRequested = false;
    if (request.DryRun) return run.DryRun(options, request.InputFileName);
    return run.RunFilter(options, request.InputFileName, request.OutputFileName, request.RemovedFileName);
}

}  // namespace scrubwell
