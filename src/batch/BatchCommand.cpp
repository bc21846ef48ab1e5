#include "BatchCommand.h"

#include <string>
#include <variant>

#include "BatchHost.h"
#include "BatchOptions.h"
#include "EngineContext.h"
#include "FilterRun.h"
#include "ListFile.h"
#include "RunCommand.h"

namespace scrubwell::batch {

namespace {

RunRequest RequestFrom(const BatchOptions& options) {
    RunRequest request;
    request.InputFileName = options.InputFileName;
    request.OutputFileName = options.OutputFileName;
    request.FacetChecked = options.FacetText.has_value();
    request.FacetText = options.FacetText.value_or(std::string());
    request.FacetIn = options.FacetEqual;
    request.RectanglesChecked = options.RectanglesIn.has_value();
    request.RectanglesIn = options.RectanglesIn.value_or(false);
    request.ItemsChecked = options.ItemsEqual.has_value();
    request.ItemsEqual = options.ItemsEqual.value_or(false);
    return request;
}

}  // namespace

int RunBatch(int argc, const char* const* argv, std::FILE* out, std::FILE* err, bool showProgress) {
    auto parsed = ParseBatchOptions(argc, argv);
    if (auto* usage = std::get_if<UsageError>(&parsed)) {
        std::fprintf(err, "scrubwell-batch: %s\n\n%s", usage->Message.c_str(), kBatchUsage);
        return kExitRefused;
    }
    const BatchOptions& options = std::get<BatchOptions>(parsed);
    if (options.ShowHelp) {
        std::fputs(kBatchUsage, out);
        return kExitDone;
    }

    EngineContext engine;
    BatchHost host(out, err, showProgress);
    if (options.ListFileName) {
        if (ReadListFile(*options.ListFileName, engine.Filters.RectangleList, engine.Filters.MutableItemList(),
                         engine.ReadHandler, host)) {
            return kExitFailure;
        }
    }
    FilterRun run(engine, host);
    host.Attach(&run);
    RunOutcome outcome = ExecuteRunCommand(RequestFrom(options), run, engine.Filters, host);
    host.FinishProgress();
    return ExitCodeOf(outcome);
}

}  // namespace scrubwell::batch
