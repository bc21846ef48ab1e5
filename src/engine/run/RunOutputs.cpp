#include "RunOutputs.h"

#include "FilterRun.h"
#include "FormatKeys.h"

namespace scrubwell {

void RunOutputs::Fail(const Failure& failure) { run_.Fail(failure); }

Flow RunOutputs::WriteToOutputs(std::string_view line) {
    if (runFiles_.Output() == 0) return Flow::Continue;  // a dry run
    if (Status failed = engine_.WriteHandler.WriteNextLine(line, runFiles_.Output())) {
        Fail(*failed);
        return Flow::Stop;
    }
    if (runFiles_.Removed() == 0) return Flow::Continue;
    if (Status failed = engine_.Files.WriteLine(runFiles_.Removed(), line)) {
        Fail(*failed);
        return Flow::Stop;
    }
    return Flow::Continue;
}

Flow RunOutputs::CopyByteOrderMark() {
    Result<bool> skipped = engine_.Files.SkipPrefix(runFiles_.Input(), kByteOrderMark);
    if (!skipped) {
        Fail(skipped.failure());
        return Flow::Stop;
    }
    if (!skipped.value()) return Flow::Continue;
    for (int32_t number : {runFiles_.Output(), runFiles_.Removed()}) {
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
Flow RunOutputs::CopyPreamble(bool& sawHeaderLine) {
    FileTable& files = engine_.Files;
    sawHeaderLine = false;
    for (;;) {
        Result<bool> atEnd = files.AtEnd(runFiles_.Input());
        if (!atEnd) {
            Fail(atEnd.failure());
            return Flow::Stop;
        }
        if (atEnd.value()) return Flow::Continue;
        if (files.NextLineBeginsWith(runFiles_.Input(), kHeaderOpen)) {
            sawHeaderLine = true;
            return Flow::Continue;
        }
        Result<std::string_view> line = engine_.ReadHandler.GetNextLine(runFiles_.Input());
        if (!line) {
            Fail(line.failure());
            return Flow::Stop;
        }
        if (line.value().empty()) continue;
        if (WriteToOutputs(line.value()) == Flow::Stop) return Flow::Stop;
    }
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
