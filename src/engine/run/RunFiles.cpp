#include "RunFiles.h"

#include <string_view>

#include "FilterRun.h"
#include "Preamble.h"

namespace scrubwell {

void RunFiles::Fail(const Failure& failure) { run_.Fail(failure); }

Flow RunFiles::Open(const std::string& inputFileName, const std::string& outputFileName,
                    const std::string& removedFileName, bool contentsFollow, bool dryRun) {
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
    if (dryRun) {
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

// By name, as the readers ahead open it too: each must meet the file
// the run has open, not whatever has been given its name since.
Flow RunFiles::OpenFirstPass() {
    Result<int32_t> opened = engine_.Files.OpenAgainForRead(inputFileNumber_);
    if (!opened) {
        Fail(opened.failure());
        return Flow::Stop;
    }
    firstPassFileNumber_ = opened.value();
    return Flow::Continue;
}

void RunFiles::CloseFirstPass() {
    engine_.Files.Close(firstPassFileNumber_);
    firstPassFileNumber_ = 0;
}

// Passes over the byte order mark and the preamble without copying them.
RunOutcome RunFiles::SkipPreamble(int32_t fileNumber) {
    FileTable& files = engine_.Files;
    if (Result<bool> skipped = SkipByteOrderMark(files, fileNumber); !skipped) {
        Fail(skipped.failure());
        return RunOutcome::Failed;
    }
    Result<PreambleEnd> walked = WalkPreamble(files, fileNumber, [](std::string_view) { return Flow::Continue; });
    if (!walked) {
        Fail(walked.failure());
        return RunOutcome::Failed;
    }
    return RunOutcome::Completed;
}

bool RunFiles::Still(const LineReader* input, const LineWriter* output, const LineWriter* removed) const {
    const FileTable& files = engine_.Files;
    return files.ReaderOf(inputFileNumber_) == input && files.WriterOf(outputFileNumber_) == output &&
           (removedFileNumber_ == 0 || files.WriterOf(removedFileNumber_) == removed);
}

// A run judges one file. Its handles on the input are opened by name more
// than once (the first pass, the readers ahead), and a save may be rewritten
// by a server while it is read; either way the decisions of one file would be
// applied to another, and a cut or doubled output reported as done.
void RunFiles::FailInputChanged() { Fail(Failure::Make(kInputChanged, engine_.Files.PathOf(inputFileNumber_))); }

// A size or a last write that moved since the run opened the input: a file
// still being written (a log-like file that keeps growing is no save either).
Flow RunFiles::InputUnchanged(int32_t fileNumber) {
    if (Status changed = engine_.Files.CheckUnchanged(fileNumber)) {
        Fail(*changed);
        return Flow::Stop;
    }
    return Flow::Continue;
}

void RunFiles::Discard() {
    FileTable& files = engine_.Files;
    for (int32_t* number : {&inputFileNumber_, &firstPassFileNumber_, &outputFileNumber_, &removedFileNumber_}) {
        // A failed run's outputs are not put in place of the previous ones.
        if (*number) files.Discard(*number);
        *number = 0;
    }
}

// Closing flushes; the first failure is the one reported, but every file
// is closed.
Status RunFiles::Close() {
    FileTable& files = engine_.Files;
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

}  // namespace scrubwell
