#pragma once
// The files of a filter run: the input, the output and the removed objects'
// file, opened, checked and closed (RunOutputs.h writes them). Every failure
// goes to the run's own handling (FilterRun::Fail).

#include <cstdint>
#include <string>

#include "EngineContext.h"
#include "Failure.h"
#include "LineReader.h"
#include "RunFlow.h"
#include "WorldReader.h"

namespace scrubwell {

class FilterRun;
class LineWriter;

class RunFiles {
public:
    RunFiles(EngineContext& engine, WorldReader& reader, FilterRun& run)
        : engine_(engine), reader_(reader), run_(run) {}

    // The file numbers of the run in progress; 0 for one it has not open (a
    // dry run has no output).
    int32_t Input() const { return inputFileNumber_; }
    int32_t Output() const { return outputFileNumber_; }
    int32_t Removed() const { return removedFileNumber_; }
    int32_t FirstPass() const { return firstPassFileNumber_; }

    // 'dryRun': the run in progress writes nothing.
    Flow Open(const std::string& inputFileName, const std::string& outputFileName,
              const std::string& removedFileName, bool contentsFollow, bool dryRun);
    Flow OpenFirstPass();
    void CloseFirstPass();
    RunOutcome SkipPreamble(int32_t fileNumber);
    // Whether the run's files are still the ones with these reader and
    // writers.
    bool Still(const LineReader* input, const LineWriter* output, const LineWriter* removed) const;
    // The input a run judges stays one file.
    void FailInputChanged();
    Flow InputUnchanged(int32_t fileNumber);
    // However the run ended: Discard after a failure, Close otherwise.
    void Discard();
    Status Close();

private:
    void Fail(const Failure& failure);

    EngineContext& engine_;
    WorldReader& reader_;
    FilterRun& run_;
    int32_t inputFileNumber_ = 0;
    int32_t outputFileNumber_ = 0;
    int32_t removedFileNumber_ = 0;
    int32_t firstPassFileNumber_ = 0;
};

}  // namespace scrubwell
