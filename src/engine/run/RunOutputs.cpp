/*
 * Writes a run's text to its output and to the removed objects' file, where file number 0 means
 * there is none. RunSequence copies the byte order mark, then the preamble, then one empty line;
 * objects follow, and FinishOutputs comes last. A failed file operation is reported through
 * FilterRun::Fail before Flow::Stop is returned, so callers only need to stop.
 */
#include "RunOutputs.h"

#include "FilterRun.h"
#include "FormatKeys.h"
#include "LineStarts.h"
#include "Preamble.h"

namespace scrubwell {

// Defined here because the header only forward-declares FilterRun, while its inline
// WritePlainBlock needs this call.
void RunOutputs::Fail(const Failure& failure) { run_.Fail(failure); }

Flow RunOutputs::WriteToOutputs(std::string_view line) {
    if (runFiles_.Output() == 0) return Flow::Continue;  // a dry run
    if (Status failed = engine_.WriteHandler.WriteNextLine(line, runFiles_.Output())) {
        Fail(*failed);
        return Flow::Stop;
    }
    // Reached only with an output: in a dry run the return above skips this file too.
    if (runFiles_.Removed() == 0) return Flow::Continue;
    if (Status failed = engine_.Files.WriteLine(runFiles_.Removed(), line)) {
        Fail(*failed);
        return Flow::Stop;
    }
    return Flow::Continue;
}

Flow RunOutputs::CopyByteOrderMark() {
    Result<bool> skipped = SkipByteOrderMark(engine_.Files, runFiles_.Input());
    if (!skipped) {
        Fail(skipped.failure());
        return Flow::Stop;
    }
    if (!skipped.value()) return Flow::Continue;
    // Each number is tested by itself, so the mark can reach one file without the other.
    for (int32_t number : {runFiles_.Output(), runFiles_.Removed()}) {
        if (number == 0) continue;
        if (Status failed = engine_.Files.WriteRaw(number, kByteOrderMark)) {
            Fail(*failed);
            return Flow::Stop;
        }
    }
    return Flow::Continue;
}

// The preamble's non-empty lines, as they stand.
Flow RunOutputs::CopyPreamble(bool& sawHeaderLine) {
    Result<PreambleEnd> walked = WalkPreamble(engine_.Files, runFiles_.Input(), [this](std::string_view line) {
        return IsEmptyLineText(line) ? Flow::Continue : WriteToOutputs(line);
    });
    if (!walked) {
        Fail(walked.failure());
        return Flow::Stop;
    }
    sawHeaderLine = walked.value() == PreambleEnd::HeaderLine;
    // Stopped comes from a failed WriteToOutputs, which has already reported it, so Fail is not
    // called again.
    return walked.value() == PreambleEnd::Stopped ? Flow::Stop : Flow::Continue;
}

Flow RunOutputs::WriteObject(const WorldObject& object, int32_t fileNumber) {
    FileTable& files = engine_.Files;
    if (object.RawIsOutput()) {
        if (Status failed = files.WriteRaw(fileNumber, object.RawBytes())) {
            Fail(*failed);
            return Flow::Stop;
        }
        return Flow::Continue;
    }
    // The bound is inclusive: with a LineCount of 3, slots 0 to 3 are written, unless an empty one
    // ends the object sooner.
    for (int32_t slot = 0; slot <= object.LineCount(); ++slot) {
        if (IsEmptyLineText(object.Line(slot))) break;
        if (Status failed = files.WriteLine(fileNumber, object.Line(slot))) {
            Fail(*failed);
            return Flow::Stop;
        }
    }
    // The empty line that ends the object, since the loop stops before writing one.
    if (Status failed = files.WriteLine(fileNumber, {})) {
        Fail(*failed);
        return Flow::Stop;
    }
    return Flow::Continue;
}

// Everything reaches the disk before the run reports success; the removed
// objects' file ends as a world file does.
Flow RunOutputs::FinishOutputs() {
    FileTable& files = engine_.Files;
    if (runFiles_.Removed()) {
        if (Status failed = files.WriteLine(runFiles_.Removed(), kEndMarker)) {
            Fail(*failed);
            return Flow::Stop;
        }
        if (Status failed = files.Flush(runFiles_.Removed())) {
            Fail(*failed);
            return Flow::Stop;
        }
    }
    if (runFiles_.Output() == 0) return Flow::Continue;  // a dry run
    if (Status failed = files.Flush(runFiles_.Output())) {
        Fail(*failed);
        return Flow::Stop;
    }
    return Flow::Continue;
}

}  // namespace scrubwell
