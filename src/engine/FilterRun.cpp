#include "FilterRun.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace scrubwell {

FilterRun::FilterRun(EngineContext& engine, RunHost& host)
    : engine_(engine), host_(host), reader_(engine.ReadHandler, engine.WriteHandler, host) {
    reader_.SetAbandonFlag(&abandoned_);
}

bool FilterRun::SelectsForRemoval(const RunOptions& options, const WorldObject& object) const {
    const FilterTables& filters = engine_.Filters;
    // Each enabled filter selects in its own sense; the object goes only when
    // all of them agree.
    if (options.UseItems && filters.IsInItemList(object.ItemCode) != options.ItemsEqual) return false;
    if (options.UseRectangles && filters.IsInRectangleList(object) != options.RectanglesIn) return false;
    if (options.UseFacet && filters.IsOnFacet(object) != options.FacetEqual) return false;
    return options.UseItems || options.UseRectangles || options.UseFacet;
}

void FilterRun::Fail(const Failure& failure) {
    endedProcessedCount_ = ProcessedCount;
    ProcessedCount = 0;
    host_.SetEditorEnabled(true);
    host_.SetHaltEnabled(false);
    host_.SetIdleFlag(true);
    FileTable& files = engine_.Files;
    if (inputFileNumber_ && files.IsOpen(inputFileNumber_)) files.Close(inputFileNumber_);
    if (outputFileNumber_ && files.IsOpen(outputFileNumber_)) files.Close(outputFileNumber_);
    inputFileNumber_ = outputFileNumber_ = 0;
    host_.ReportFailure(failure, FailingPart::FilterEngine);
}

FilterRun::Flow FilterRun::OpenFiles(const std::string& inputFileName, const std::string& outputFileName) {
    engine_.ReadHandler.SetFileName(inputFileName);
    engine_.WriteHandler.SetFileName(outputFileName);
    // The input first: when it cannot be opened the output is left untouched.
    Result<int32_t> input = engine_.ReadHandler.OpenFile();
    if (!input) {
        Fail(input.failure());
        return Flow::Stop;
    }
    inputFileNumber_ = input.value();
    Result<int32_t> output = engine_.WriteHandler.OpenFileForWrite();
    if (!output) {
        Fail(output.failure());
        return Flow::Stop;
    }
    outputFileNumber_ = output.value();
    reader_.Attach(inputFileNumber_, outputFileNumber_);
    return Flow::Continue;
}

// Copies the lines before the first one that starts with "["; empty ones are
// dropped. An input with no such line is all preamble, its last line included.
// The line that ends the preamble is left unread for the object reader, so the
// input is never opened a second time (a pipe could not give it back).
FilterRun::Flow FilterRun::CopyPreamble(bool& sawHeaderLine) {
    FileTable& files = engine_.Files;
    sawHeaderLine = false;
    for (;;) {
        Result<bool> atEnd = files.AtEnd(inputFileNumber_);
        if (!atEnd) {
            Fail(atEnd.failure());
            return Flow::Stop;
        }
        if (atEnd.value()) return Flow::Continue;
        if (files.NextLineBeginsWith(inputFileNumber_, '[')) {
            sawHeaderLine = true;
            return Flow::Continue;
        }
        Result<std::string_view> line = engine_.ReadHandler.GetNextLine(inputFileNumber_);
        if (!line) {
            Fail(line.failure());
            return Flow::Stop;
        }
        if (line.value().empty()) continue;
        if (Status failed = engine_.WriteHandler.WriteNextLine(line.value(), outputFileNumber_)) {
            Fail(*failed);
            return Flow::Stop;
        }
    }
}

FilterRun::Flow FilterRun::WriteObject(const WorldObject& object) {
    ++writtenCount_;  // a write that fails ends the run as Failed
    if (object.RawIsOutput()) {
        if (Status failed = engine_.Files.WriteRaw(outputFileNumber_, object.RawBytes())) {
            Fail(*failed);
            return Flow::Stop;
        }
        return Flow::Continue;
    }
    fileHandler& out = engine_.WriteHandler;
    for (int32_t slot = 0; slot <= object.LineCount(); ++slot) {
        if (object.Line(slot).empty()) break;
        if (Status failed = out.WriteNextLine(object.Line(slot), outputFileNumber_)) {
            Fail(*failed);
            return Flow::Stop;
        }
    }
    if (Status failed = out.WriteNextLine({}, outputFileNumber_)) {
        Fail(*failed);
        return Flow::Stop;
    }
    return Flow::Continue;
}

RunOutcome FilterRun::ObjectLoop(const RunOptions& options, int32_t& removedCount) {
    for (;;) {
        if (abandoned_) return RunOutcome::Abandoned;
        LineReader* input = engine_.Files.ReaderOf(inputFileNumber_);
        Result<bool> atEnd = input ? input->AtEnd() : engine_.Files.AtEnd(inputFileNumber_);
        if (!atEnd) {
            Fail(atEnd.failure());
            return RunOutcome::Failed;
        }
        if (atEnd.value()) return RunOutcome::Completed;
        if (HaltRequested) return RunOutcome::Halted;
        reader_.ReadNext(CurrentObject);
        // The empty object after "[EOF]", at the end, or after a failure is
        // not an object of the file: not counted, tested or written.
        if (CurrentObject.IsEmpty()) continue;
        ++ProcessedCount;
        if (SelectsForRemoval(options, CurrentObject)) {
            ++removedCount;
        } else if (WriteObject(CurrentObject) == Flow::Stop) {
            return RunOutcome::Failed;
        }
    }
}

void FilterRun::WriteStatistics(int32_t removedCount, double startExact, int32_t startSecond) {
    double now = host_.ClockSeconds();
    int64_t elapsed = static_cast<int64_t>(std::trunc(now - startSecond));
    // Within the first second the whole-second count has no rate to give; the
    // exact time still does.
    double divisor = elapsed != 0 ? static_cast<double>(elapsed) : now - startExact;
    double rate = divisor > 0 ? std::trunc(ProcessedCount / divisor) : static_cast<double>(ProcessedCount);
    rate = std::fmin(rate, static_cast<double>(std::numeric_limits<int64_t>::max() / 2));
    host_.AppendStatus("Removed " + std::to_string(removedCount) + " items.");
    host_.AppendStatus("Averaged " + std::to_string(static_cast<int64_t>(rate)) + " objects a second.");
    host_.AppendStatus("Completed in " + std::to_string(elapsed) + " seconds.");
    host_.AppendStatus("Processed " + std::to_string(ProcessedCount) + " items.");
}

Status FilterRun::EndRun() {
    HaltRequested = false;
    endedProcessedCount_ = ProcessedCount;
    ProcessedCount = 0;
    host_.SetEditorEnabled(true);
    host_.SetHaltEnabled(false);
    host_.SetIdleFlag(true);
    FileTable& files = engine_.Files;
    if (files.IsOpen(inputFileNumber_)) engine_.ReadHandler.CloseFile(inputFileNumber_);
    Status closed;
    if (files.IsOpen(outputFileNumber_)) closed = engine_.WriteHandler.CloseWriteFile(outputFileNumber_);
    inputFileNumber_ = outputFileNumber_ = 0;
    return closed;
}

RunOutcome FilterRun::RunFilter(const RunOptions& options, const std::string& inputFileName,
                                const std::string& outputFileName) {
    if (running_) return RunOutcome::Refused;
    running_ = true;
    abandoned_ = false;
    writtenCount_ = endedProcessedCount_ = 0;
    struct RunningGuard {
        bool& running;
        ~RunningGuard() { running = false; }
    } guard{running_};

    if (OpenFiles(inputFileName, outputFileName) == Flow::Stop) return RunOutcome::Failed;
    host_.AppendStatus("Processing file...");
    double startExact = host_.ClockSeconds();
    auto startSecond = static_cast<int32_t>(std::nearbyint(startExact));  // halves to even

    bool sawHeaderLine = false;
    if (CopyPreamble(sawHeaderLine) == Flow::Stop) return RunOutcome::Failed;
    if (Status failed = engine_.WriteHandler.WriteNextLine({}, outputFileNumber_)) {
        Fail(*failed);
        return RunOutcome::Failed;
    }

    int32_t removedCount = 0;
    RunOutcome outcome = sawHeaderLine ? ObjectLoop(options, removedCount) : RunOutcome::Completed;
    if (outcome == RunOutcome::Failed) return outcome;
    if (outcome == RunOutcome::Completed) {
        // Everything reaches the disk before the run reports success.
        if (Status failed = engine_.WriteHandler.Files().Flush(outputFileNumber_)) {
            Fail(*failed);
            return RunOutcome::Failed;
        }
        WriteStatistics(removedCount, startExact, startSecond);
    }
    // A halted run's output is closed here; what it held must still reach
    // the disk, or the halt would hide a lost tail.
    if (Status failed = EndRun(); failed && outcome != RunOutcome::Abandoned) {
        host_.ReportFailure(*failed, FailingPart::FilterEngine);
        return RunOutcome::Failed;
    }
    return outcome;
}

}  // namespace scrubwell
