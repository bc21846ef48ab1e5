#pragma once
// The filter run: streams the input world file object by object, writes the
// objects the filters keep, and reports its statistics. With contents
// following their holder, a first pass over the input learns the nesting
// before the second pass judges and writes.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "BlockRecord.h"
#include "ContentsIndex.h"
#include "EngineContext.h"
#include "LineReader.h"
#include "ObjectJudge.h"
#include "ParseAhead.h"
#include "RectangleSet.h"
#include "ReportTally.h"
#include "RunFiles.h"
#include "RunFlow.h"
#include "RunHost.h"
#include "RunLists.h"
#include "RunLoop.h"
#include "RunOptions.h"
#include "RunOutputs.h"
#include "RunReport.h"
#include "WorldReader.h"

namespace scrubwell {

class FilterRun {
public:
    FilterRun(EngineContext& engine, RunHost& host);

    // Refused (nothing done) while a run is in progress. The removed objects
    // also go to 'removedFileName' as a world file of their own, unless it is
    // empty.
    RunOutcome RunFilter(const RunOptions& options, const std::string& inputFileName,
                         const std::string& outputFileName, const std::string& removedFileName = {});
    // Judges exactly as RunFilter would, with the same status lines, and
    // writes nothing: no output file is created or touched. The input is
    // opened as a run opens it.
    RunOutcome DryRun(const RunOptions& options, const std::string& inputFileName);

    // The report the runs from now on fill as they judge, emptied when each
    // starts and complete when it ends; null (the default) keeps none, at no
    // cost. After a halt or a failure it holds what was counted until then.
    // 'detail' leaves parts out for a front end that shows less (each costs
    // the run a little per object).
    void SetReport(RunReport* report, ReportDetail detail = ReportDetail::Full) {
        report_ = report;
        reportDetail_ = detail;
    }

    // Whether the run removes the object by its own lines, given the tables as
    // they are now: every enabled filter must select it.
    bool SelectsForRemoval(const RunOptions& options, const WorldObject& object) const {
        return lists_.SelectsForRemoval(options, object);
    }
    bool SelectsForRemoval(const RunOptions& options, const ObjectFacts& facts) const {
        return lists_.SelectsForRemoval(options, facts);
    }

    // The run's own failure handling, also used by the Run command for its
    // own steps (a facet text that does not convert).
    void Fail(const Failure& failure);

    // The program is ending while a run is in progress (Exit during a run):
    // the run stops at the next object and closes its own files as it
    // returns.
    void Abandon() { loop_.SetAbandoned(true); }

    bool HaltRequested = false;
    // Counts of objects are 64-bit: a world may hold more than 2^31 of them.
    int64_t ProcessedCount = 0;
    // Objects read by the first pass so far; 0 outside it.
    int64_t ReadingCount = 0;

    bool Running() const { return running_; }
    // While the first pass of a run whose contents follow their holder reads.
    bool InFirstPass() const { return files_.FirstPass() != 0; }
    // Objects the last run wrote to the output (a dry run: kept), and how
    // many it processed; both keep their values after it ends
    // (ProcessedCount goes back to 0).
    int64_t WrittenCount() const { return writtenCount_; }
    int64_t EndedProcessedCount() const { return endedProcessedCount_; }
    const WorldReader& Reader() const { return reader_; }
    // Off: every block goes through the general reader, which plain blocks
    // otherwise skip; the results must not differ (the tests compare).
    void SetPlainBlocks(bool plainBlocks) { loop_.SetPlainBlocks(plainBlocks); }
    // Threads that read ahead of each pass over a regular file (0: none),
    // and the bytes of file each takes at a time; by default, where the
    // process may use four processors or more, three for a pass that writes,
    // up to five for the first pass of a run whose contents follow, and
    // 512 KiB.
    void SetParseAhead(unsigned workers, uint64_t sliceBytes) {
        parseAheadWorkers_ = indexAheadWorkers_ = workers;
        parseAheadSliceBytes_ = sliceBytes;
    }
    // Whether the report is counted on a thread of its own, by default where
    // the run reads ahead; the report is the same either way.
    void SetReportCountingThread(bool on) { tally_.SetCountingThread(on); }
    // Tests hold a thread reading ahead back, or make it fail.
    void SetParseAheadSliceHook(std::function<void(uint64_t slice)> hook) { parseAheadSliceHook_ = std::move(hook); }
    // Blocks the last run took by the plain scan, in both passes.
    int64_t PlainBlocksTaken() const { return loop_.PlainBlocksTaken(); }
    // Of those, the ones a thread reading ahead read.
    int64_t BlocksReadAhead() const { return loop_.BlocksReadAhead(); }

private:
    // The run from start to end, its first pass and the pass that writes
    // (RunSequence.h), and what each pass does with an object (IndexPass.h,
    // WritePass.h).
    struct RunSequence;
    template <bool kKeepPlaces>
    struct IndexPass;
    template <bool kCounting, bool kWriting>
    struct WritePass;
    Status EndRun();
    void ShowRunEnded();
    RunOutcome EndInterrupted();

    EngineContext& engine_;
    RunHost& host_;
    WorldReader reader_;
    int64_t writtenCount_ = 0;
    bool running_ = false;
    // Set when a halt from outside cut a wait in a system call short.
    bool interrupted_ = false;
    bool dryRun_ = false;  // the run in progress writes nothing
    RunReport* report_ = nullptr;
    ReportDetail reportDetail_ = ReportDetail::Full;
    ReportTally tally_;
    int64_t endedProcessedCount_ = 0;
    unsigned parseAheadWorkers_ = DefaultParseAheadWorkers();
    unsigned indexAheadWorkers_ = DefaultIndexAheadWorkers();
    uint64_t parseAheadSliceBytes_ = uint64_t{512} << 10;
    std::function<void(uint64_t)> parseAheadSliceHook_;
    // With fewer processors the threads that read ahead or count would take
    // turns with the run's own thread, and gain nothing measurable.
    static bool ProcessorsToSpare() { return systemfile::UsableProcessors() >= 4; }
    static unsigned DefaultParseAheadWorkers() { return ProcessorsToSpare() ? 3 : 0; }
    // The first pass writes nothing: with no writing thread to share the
    // system's copying with, more threads shorten it (1 GiB world, 15
    // processors, the whole follow run: 0.71 s with three, 0.55 with five,
    // 0.51 with seven). Five, each with a slice in memory, keep a follow run
    // within its allowance; three where four processors are all.
    static unsigned DefaultIndexAheadWorkers() {
        return ProcessorsToSpare() ? std::min(systemfile::UsableProcessors() - 1, 5u) : 0;
    }
    RunFiles files_;
    RunOutputs outputs_;
    RunLists lists_;
    RunLoop loop_;
};

}  // namespace scrubwell
