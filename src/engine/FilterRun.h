#pragma once
// The filter run: streams the input world file object by object, writes the
// objects the filters keep, and reports its statistics.

#include <cstdint>
#include <string>

#include "EngineContext.h"
#include "RunHost.h"
#include "RunOptions.h"
#include "WorldReader.h"

namespace scrubwell {

enum class RunOutcome { Completed, Halted, Failed, Refused, Abandoned };

class FilterRun {
public:
    FilterRun(EngineContext& engine, RunHost& host);

    // Refused (nothing done) while a run is in progress.
    RunOutcome RunFilter(const RunOptions& options, const std::string& inputFileName,
                         const std::string& outputFileName);

    // Whether the run removes the object, given the tables as they are now:
    // every enabled filter must select it.
    bool SelectsForRemoval(const RunOptions& options, const WorldObject& object) const;

    // The run's own failure handling, also used by the Run command for its
    // own steps (a facet text that does not convert).
    void Fail(const Failure& failure);

    // The program is ending while a run is in progress (Exit during a run):
    // the run stops without touching the files again, which the caller closes.
    void Abandon() { abandoned_ = true; }

    bool HaltRequested = false;
    int32_t ProcessedCount = 0;
    // Objects read so far by the first pass of a run whose held objects go
    // with their holder; 0 otherwise.
    int32_t ReadingCount = 0;
    WorldObject CurrentObject;

    bool Running() const { return running_; }
    // Objects the last run wrote to the output, and how many it processed;
    // both keep their values after it ends (ProcessedCount goes back to 0).
    int32_t WrittenCount() const { return writtenCount_; }
    int32_t EndedProcessedCount() const { return endedProcessedCount_; }
    const WorldReader& Reader() const { return reader_; }

private:
    enum class Flow { Continue, Stop };
    Flow OpenFiles(const std::string& inputFileName, const std::string& outputFileName);
    Flow CopyPreamble(bool& sawHeaderLine);
    RunOutcome ObjectLoop(const RunOptions& options, int32_t& removedCount);
    Flow WriteObject(const WorldObject& object);
    void WriteStatistics(int32_t removedCount, double startExact, int32_t startSecond);
    Status EndRun();

    EngineContext& engine_;
    RunHost& host_;
    WorldReader reader_;
    int32_t inputFileNumber_ = 0;
    int32_t outputFileNumber_ = 0;
    bool running_ = false;
    bool abandoned_ = false;
    int32_t writtenCount_ = 0;
    int32_t endedProcessedCount_ = 0;
};

}  // namespace scrubwell
