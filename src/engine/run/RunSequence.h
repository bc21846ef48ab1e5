#pragma once
// A run from start to end: the lists copied, the files opened, the passes,
// and what the run leaves behind however it ends. With contents following
// their holder, a first pass over the input learns the nesting before the
// second pass judges and writes.

#include <cstdint>
#include <string>

#include "ContentsIndex.h"
#include "FilterRun.h"
#include "ParseAhead.h"
#include "RunFlow.h"
#include "RunOptions.h"

namespace scrubwell {

struct FilterRun::RunSequence {
    FilterRun& Run;

    RunOutcome RunPasses(const RunOptions& options, const std::string& inputFileName,
                         const std::string& outputFileName, const std::string& removedFileName);
    // The first pass (RunSequenceContents.cpp).
    RunOutcome IndexContents(const RunOptions& options, ContentsIndex& index);
    RunOutcome EndOfIndexPass(RunOutcome outcome, const ParseAhead& ahead);
    // The pass that writes, read ahead where the input allows.
    RunOutcome WritingPass(const RunOptions& options, const ContentsIndex* index, RunCounts& counts);
    bool StartReadingAhead(const RunOptions& options, ParseAhead& ahead, int32_t fileNumber, AheadPass pass);
    // Each pass on the one loop (RunLoop.h).
    RunOutcome IndexObjects(const RunOptions& options, ContentsIndex& index, ParseAhead* ahead);
    RunOutcome WriteObjects(const RunOptions& options, const ContentsIndex* index, RunCounts& counts,
                            ParseAhead* ahead);
    void WriteStatistics(const RunOptions& options, const RunCounts& counts, double startExact, int32_t startSecond);
};

}  // namespace scrubwell
