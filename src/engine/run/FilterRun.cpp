#include "FilterRun.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "FormatKeys.h"

namespace scrubwell {

FilterRun::FilterRun(EngineContext& engine, RunHost& host)
    : engine_(engine), host_(host), reader_(engine.ReadHandler, engine.WriteHandler, host) {
    reader_.SetAbandonFlag(&abandoned_);
    reader_.SetInterruptedFlag(&interrupted_);
}

bool FilterRun::SelectsForRemoval(const RunOptions& options, const WorldObject& object) const {
    return SelectsForRemoval(options, FactsOf(object));
}

void FilterRun::CloseRunFiles() {
    FileTable& files = engine_.Files;
    for (int32_t* number : {&inputFileNumber_, &firstPassFileNumber_, &outputFileNumber_, &removedFileNumber_}) {
        // A failed run's outputs are not put in place of the previous ones.
        if (*number) files.Discard(*number);
        *number = 0;
    }
}

// However a run ends, its count is kept for the caller and the host is
// idle again.
void FilterRun::ShowRunEnded() {
    endedProcessedCount_ = ProcessedCount;
    ProcessedCount = 0;
    ReadingCount = 0;
    host_.SetEditorEnabled(true);
    host_.SetHaltEnabled(false);
    host_.SetIdleFlag(true);
}

void FilterRun::Fail(const Failure& failure) {
    // A wait that a halt from outside cut short is that halt, not a fault:
    // the run ends as a halted one does (see RunFilter).
    if (failure.Number == kUserInterrupt && running_) {
        interrupted_ = true;
        return;
    }
    ShowRunEnded();
    CloseRunFiles();
    host_.ReportFailure(failure, FailingPart::FilterEngine);
}

FilterRun::Flow FilterRun::OpenFiles(const std::string& inputFileName, const std::string& outputFileName,
                                     const std::string& removedFileName, bool contentsFollow) {
    engine_.ReadHandler.SetFileName(inputFileName);
    engine_.WriteHandler.SetFileName(outputFileName);
    // The input first: when it cannot be opened the output is left untouched.
    Result<int32_t> input = engine_.ReadHandler.OpenFile();
    if (!input) {
        Fail(input.failure());
        return Flow::Stop;
    }
    inputFileNumber_ = input.value();
    // Checked before the output is created or emptied.
    if (contentsFollow && !engine_.Files.CanReadAgain(inputFileNumber_)) {
        Fail(Failure::Make(kPathFileAccessError, inputFileName +
                                                     " cannot be read twice, as following contents to their "
                                                     "holder needs; judge contents by their own lines instead"));
        return Flow::Stop;
    }
    if (dryRun_) {
        reader_.Attach(inputFileNumber_, 0);
        return Flow::Continue;
    }
    Result<int32_t> output = engine_.WriteHandler.OpenFileForReplace();
    if (!output) {
        Fail(output.failure());
        return Flow::Stop;
    }
    outputFileNumber_ = output.value();
    if (!removedFileName.empty()) {
        // Opened while the input and output are: the same-file refusal covers it.
        Result<int32_t> removed = engine_.Files.OpenForWrite(removedFileName, FileTable::Writing::ThroughReplacement);
        if (!removed) {
            Fail(removed.failure());
            return Flow::Stop;
        }
        removedFileNumber_ = removed.value();
    }
    reader_.Attach(inputFileNumber_, outputFileNumber_);
    return Flow::Continue;
}

FilterRun::Flow FilterRun::WriteToOutputs(std::string_view line) {
    if (outputFileNumber_ == 0) return Flow::Continue;  // a dry run
    if (Status failed = engine_.WriteHandler.WriteNextLine(line, outputFileNumber_)) {
        Fail(*failed);
        return Flow::Stop;
    }
    if (removedFileNumber_ == 0) return Flow::Continue;
    if (Status failed = engine_.Files.WriteLine(removedFileNumber_, line)) {
        Fail(*failed);
        return Flow::Stop;
    }
    return Flow::Continue;
}

FilterRun::Flow FilterRun::CopyByteOrderMark() {
    Result<bool> skipped = engine_.Files.SkipPrefix(inputFileNumber_, kByteOrderMark);
    if (!skipped) {
        Fail(skipped.failure());
        return Flow::Stop;
    }
    if (!skipped.value()) return Flow::Continue;
    for (int32_t number : {outputFileNumber_, removedFileNumber_}) {
        if (number == 0) continue;
        if (Status failed = engine_.Files.WriteRaw(number, kByteOrderMark)) {
            Fail(*failed);
            return Flow::Stop;
        }
    }
    return Flow::Continue;
}

// Copies the lines before the first one that starts with "["; empty ones are
// dropped. An input with no such line is all preamble, its last line included.
// The line that ends the preamble is left unread for the object reader, so the
// input is never opened a second time for it (a pipe could not give it back).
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
        if (WriteToOutputs(line.value()) == Flow::Stop) return Flow::Stop;
    }
}

FilterRun::Flow FilterRun::WriteObject(const WorldObject& object, int32_t fileNumber) {
    FileTable& files = engine_.Files;
    if (object.RawIsOutput()) {
        if (Status failed = files.WriteRaw(fileNumber, object.RawBytes())) {
            Fail(*failed);
            return Flow::Stop;
        }
        return Flow::Continue;
    }
    for (int32_t slot = 0; slot <= object.LineCount(); ++slot) {
        if (object.Line(slot).empty()) break;
        if (Status failed = files.WriteLine(fileNumber, object.Line(slot))) {
            Fail(*failed);
            return Flow::Stop;
        }
    }
    if (Status failed = files.WriteLine(fileNumber, {})) {
        Fail(*failed);
        return Flow::Stop;
    }
    return Flow::Continue;
}

// With contents following, every decision was made in the first pass, so a
// list loaded now cannot change this run; the user is told so once.
void FilterRun::TellLateListLoad() {
    host_.AppendStatus("The list loaded during this run applies from the next run on.");
    lateLoadNoted_ = true;
}

// One object the general reader read: judged (or its first-pass verdict
// taken), counted and written.
FilterRun::Flow FilterRun::TakeGeneralObject(const RunOptions& options, const ContentsIndex* index,
                                             RunCounts& counts, uint32_t& ordinal) {
    ++ProcessedCount;
    // An object the first pass did not see: the file grew in between.
    if (index && ordinal >= index->ObjectCount()) {
        FailInputChanged();
        return Flow::Stop;
    }
    const bool remove = index ? index->Removed(ordinal) : SelectsForRemoval(options, currentObject_);
    const bool withHolder = index && index->WentWithHolder(ordinal);
    if (withHolder) ++counts.WentWithHolder;
    if (tally_.Counting()) CountGeneralObject(index, ordinal, remove, withHolder);
    ++ordinal;
    if (remove) {
        ++counts.Removed;
        return removedFileNumber_ ? WriteObject(currentObject_, removedFileNumber_) : Flow::Continue;
    }
    ++writtenCount_;
    return outputFileNumber_ ? WriteObject(currentObject_, outputFileNumber_) : Flow::Continue;
}

void FilterRun::CountGeneralObject(const ContentsIndex* index, uint32_t ordinal, bool remove, bool withHolder) {
    // A settings block is no object of the world: the report leaves it out.
    if (IsSettingsHeader(currentObject_.Header())) {
        tally_.CountSettingsBlock();
        return;
    }
    const ObjectPlace at =
        CountedAt(index, index != nullptr, ordinal, {currentObject_.X, currentObject_.Y, currentObject_.Facet});
    tally_.Count(currentObject_.ItemCode, at.X, at.Y, at.Facet, remove, withHolder);
}

// Everything reaches the disk before the run reports success; the removed
// objects' file ends as a world file does.
FilterRun::Flow FilterRun::FinishOutputs() {
    FileTable& files = engine_.Files;
    if (removedFileNumber_) {
        if (Status failed = files.WriteLine(removedFileNumber_, kEndMarker)) {
            Fail(*failed);
            return Flow::Stop;
        }
        if (Status failed = files.Flush(removedFileNumber_)) {
            Fail(*failed);
            return Flow::Stop;
        }
    }
    if (outputFileNumber_ == 0) return Flow::Continue;  // a dry run
    if (Status failed = files.Flush(outputFileNumber_)) {
        Fail(*failed);
        return Flow::Stop;
    }
    return Flow::Continue;
}

void FilterRun::WriteStatistics(const RunOptions& options, const RunCounts& counts, double startExact,
                                int32_t startSecond) {
    double now = host_.ClockSeconds();
    int64_t elapsed = static_cast<int64_t>(std::trunc(now - startSecond));
    // Within the first second the whole-second count has no rate to give; the
    // exact time still does.
    double divisor = elapsed != 0 ? static_cast<double>(elapsed) : now - startExact;
    double rate = divisor > 0 ? std::trunc(static_cast<double>(ProcessedCount) / divisor)
                                : static_cast<double>(ProcessedCount);
    rate = std::fmin(rate, static_cast<double>(std::numeric_limits<int64_t>::max() / 2));
    host_.AppendStatus("Removed " + std::to_string(counts.Removed) + " items.");
    if (options.ContentsFollow) {
        host_.AppendStatus(std::to_string(counts.WentWithHolder) + " of them went with their holder.");
    }
    host_.AppendStatus("Averaged " + std::to_string(static_cast<int64_t>(rate)) + " objects a second.");
    host_.AppendStatus("Completed in " + std::to_string(elapsed) + " seconds.");
    host_.AppendStatus("Processed " + std::to_string(ProcessedCount) + " items.");
}

Status FilterRun::EndRun() {
    HaltRequested = false;
    ShowRunEnded();
    FileTable& files = engine_.Files;
    // Closing flushes; the first failure is the one reported, but every file
    // is closed.
    Status closed;
    for (int32_t* number : {&inputFileNumber_, &firstPassFileNumber_, &outputFileNumber_, &removedFileNumber_}) {
        if (*number && files.IsOpen(*number)) {
            Status failed = files.Close(*number);
            if (failed && !closed) closed = failed;
        }
        *number = 0;
    }
    return closed;
}

// The host is asked once more to run its events, so that it sees the halt
// it was sent (and tells of it) before the files close.
RunOutcome FilterRun::EndInterrupted() {
    reader_.SetFindSerials(false);
    reader_.SetDecidedAhead(false);
    host_.PumpEvents();
    if (Status failed = EndRun(); failed && failed->Number != kUserInterrupt) {
        host_.ReportFailure(*failed, FailingPart::FilterEngine);
        return RunOutcome::Failed;
    }
    return RunOutcome::Halted;
}

}  // namespace scrubwell
