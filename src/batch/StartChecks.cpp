#include "StartChecks.h"

#include <filesystem>
#include <system_error>

#include "Failure.h"
#include "StandardStreams.h"

namespace scrubwell::batch {

namespace {

namespace fs = std::filesystem;

bool IsStandardStream(const std::string& path) { return path == kStandardStreamName; }

// Whether --removed (or --report) and the other name lead to one file. "-" is standard
// input as the input and standard output as an output, so it is judged
// through the file that stream is open on.
bool SameFile(const std::string& removed, const std::string& other, bool otherIsInput) {
    if (other.empty()) return false;
    bool removedIsStream = IsStandardStream(removed);
    if (IsStandardStream(other)) {
        if (removedIsStream) return !otherIsInput;
        return otherIsInput ? NamesStandardInput(removed) : NamesStandardOutput(removed);
    }
    if (removedIsStream) return NamesStandardOutput(other);
    if (removed == other) return true;
    // The same place by another spelling or through links, also for a file
    // not yet created; a hard link only shows as the same file once both exist.
    std::error_code error;
    auto place = [&error](const std::string& path) { return fs::weakly_canonical(fs::absolute(path, error), error); };
    fs::path removedPlace = place(removed);
    if (!error && removedPlace == place(other) && !error) return true;
    return fs::exists(removed, error) && fs::exists(other, error) && fs::equivalent(removed, other, error);
}

Status ConflictOf(const std::string& name, const std::string& other, bool otherIsInput, const char* what) {
    if (!SameFile(name, other, otherIsInput)) return std::nullopt;
    return Failure::Make(kFileAlreadyOpen, name + " is the same file as the " + what + " " + other);
}

}  // namespace

std::optional<std::string> ContentsRefusal(const BatchOptions& options) {
    if (!options.ContentsFollow || options.InputFileName.empty()) return std::nullopt;
    std::string reason;
    if (IsStandardStream(options.InputFileName)) {
        reason = "standard input";
    } else {
        std::error_code error;
        fs::file_status status = fs::status(options.InputFileName, error);
        if (error || !fs::exists(status) || fs::is_regular_file(status) || fs::is_directory(status)) {
            return std::nullopt;
        }
        reason = options.InputFileName + " is not a regular file and";
    }
    return "scrubwell-batch: " + reason +
           " cannot be read twice, which --contents=follow needs; give --contents=own-lines to judge every "
           "object by its own lines.";
}

Status RemovedFileConflict(const BatchOptions& options) {
    const std::string& removed = options.RemovedFileName;
    if (removed.empty()) return std::nullopt;
    if (Status conflict = ConflictOf(removed, options.InputFileName, true, "input")) return conflict;
    return ConflictOf(removed, options.OutputFileName, false, "output");
}

Status ReportFileConflict(const BatchOptions& options) {
    if (!options.ReportFileName) return std::nullopt;
    const std::string& report = *options.ReportFileName;
    if (Status conflict = ConflictOf(report, options.InputFileName, true, "input")) return conflict;
    // A dry run writes no output, so its name is free.
    if (!options.DryRun) {
        if (Status conflict = ConflictOf(report, options.OutputFileName, false, "output")) return conflict;
    }
    return ConflictOf(report, options.RemovedFileName, false, "removed objects' file");
}

std::optional<std::string> DryRunRefusal(const BatchOptions& options) {
    if (!options.DryRun || options.RemovedFileName.empty()) return std::nullopt;
    return "scrubwell-batch: --removed cannot be given with --dry-run, which writes no world file.";
}

}  // namespace scrubwell::batch
