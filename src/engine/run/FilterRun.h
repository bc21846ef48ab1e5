#pragma once
// The filter run: streams the input world file object by object, writes the
// objects the filters keep, and reports its statistics. With contents
// following their holder, a first pass over the input learns the nesting
// before the second pass judges and writes.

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
#include "RunHost.h"
#include "RunOptions.h"
#include "RunReport.h"
#include "WorldReader.h"

namespace scrubwell {

// Editors put one at the start of a file; the run keeps it as it was and reads
// the line after it as if it were not there.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class RunOutcome { Completed, Halted, Failed, Refused, Abandoned };

class LineWriter;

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
    bool SelectsForRemoval(const RunOptions& options, const WorldObject& object) const;
    // Inline: the plain scan asks it for nearly every object of a file.
    bool SelectsForRemoval(const RunOptions& options, const ObjectFacts& facts) const {
        return SelectedByEveryFilter(options, Lists(), facts);
    }

    // The run's own failure handling, also used by the Run command for its
    // own steps (a facet text that does not convert).
    void Fail(const Failure& failure);

    // The program is ending while a run is in progress (Exit during a run):
    // the run stops at the next object and closes its own files as it
    // returns.
    void Abandon() { abandoned_ = true; }

    bool HaltRequested = false;
    // Counts of objects are 64-bit: a world may hold more than 2^31 of them.
    int64_t ProcessedCount = 0;
    // Objects read by the first pass so far; 0 outside it.
    int64_t ReadingCount = 0;

    bool Running() const { return running_; }
    // While the first pass of a run whose contents follow their holder reads.
    bool InFirstPass() const { return firstPassFileNumber_ != 0; }
    // Objects the last run wrote to the output (a dry run: kept), and how
    // many it processed; both keep their values after it ends
    // (ProcessedCount goes back to 0).
    int64_t WrittenCount() const { return writtenCount_; }
    int64_t EndedProcessedCount() const { return endedProcessedCount_; }
    const WorldReader& Reader() const { return reader_; }
    // Off: every block goes through the general reader, which plain blocks
    // otherwise skip; the results must not differ (the tests compare).
    void SetPlainBlocks(bool plainBlocks) { plainBlocks_ = plainBlocks; }
    // Threads that read ahead of each pass over a regular file (0: none),
    // and the bytes of file each takes at a time; by default three where
    // the process may use four processors or more, and 512 KiB.
    void SetParseAhead(unsigned workers, uint64_t sliceBytes) {
        parseAheadWorkers_ = workers;
        parseAheadSliceBytes_ = sliceBytes;
    }
    // Tests hold a thread reading ahead back, or make it fail.
    void SetParseAheadSliceHook(std::function<void(uint64_t slice)> hook) { parseAheadSliceHook_ = std::move(hook); }
    // Blocks the last run took by the plain scan, in both passes.
    int64_t PlainBlocksTaken() const { return plainBlocksTaken_; }
    // Of those, the ones a thread reading ahead read.
    int64_t BlocksReadAhead() const { return blocksReadAhead_; }

private:
    enum class Flow { Continue, Stop };
    struct RunCounts {
        int64_t Removed = 0;
        int64_t WentWithHolder = 0;
    };
    // General: the next object is for the general reader (not a plain block
    // buffered whole, not decided when it should be, or the end).
    enum class PlainStep { General, Halted, Abandoned, Failed };
    // What a pass reads ahead: the first pass serials and verdicts, the
    // second nothing but the blocks, a run by own lines the verdicts.
    enum class AheadPass { Index, Decided, OwnLines };
    // The plain block 'bytes' (its header first) as an object, for the
    // property filter to read its lines; valid until the next call.
    [[gnu::always_inline]] inline const WorldObject* PlainLines(std::string_view bytes, std::string_view header);
    // The one loop of every pass, and what each kind of pass does with an
    // object (FilterRunLoop.cpp).
    template <bool kKeepPlaces>
    struct IndexPass;
    template <bool kCounting, bool kWriting>
    struct WritePass;
    RunOutcome IndexObjects(const RunOptions& options, ContentsIndex& index, ParseAhead* ahead);
    RunOutcome WriteObjects(const RunOptions& options, const ContentsIndex* index, RunCounts& counts,
                            ParseAhead* ahead);
    template <class Pass>
    RunOutcome PassLoop(Pass& pass);
    template <class Pass>
    PlainStep PlainLoop(Pass& pass);
    template <class Pass>
    [[gnu::always_inline]] inline const RecordJudge& JudgeAsNow(std::optional<RecordJudge>& judge,
                                                                const Pass& pass) const;
    template <class Pass>
    [[gnu::always_inline]] inline std::optional<PlainStep> AfterEvents(const Pass& pass, uint64_t& closings);
    template <class Pass>
    [[gnu::always_inline]] inline const BlockRecord* RecordReadAhead(Pass& pass, uint64_t& closings,
                                                                     std::optional<PlainStep>& stop);
    bool RunFilesStill(const LineReader* input, const LineWriter* output, const LineWriter* removed) const;
    // The steps per block of that loop (FilterRunRecords.h).
    [[gnu::always_inline]] inline RecordJudge JudgeNow(const RunOptions& options, AheadPass pass) const;
    [[gnu::always_inline]] inline const BlockRecord* MakeRecord(LineReader& input, PlainBlockMarks& marks,
                                                                const RecordJudge& judge, BlockRecord& made);
    [[gnu::always_inline]] inline std::optional<std::string_view> TakeRecordedBytes(LineReader& input,
                                                                                   const BlockRecord& record,
                                                                                   const PlainBlockMarks* marks);
    template <bool kCounting, bool kWriting>
    [[gnu::always_inline]] inline std::optional<PlainStep> UseWrittenBlock(const RunOptions& options,
                                                                           const JudgeLists& lists,
                                                                           const ContentsIndex* index,
                                                                           const BlockRecord& record,
                                                                           std::string_view bytes, LineWriter* output,
                                                                           LineWriter* removed, RunCounts& counts,
                                                                           uint32_t& ordinal);
    [[gnu::always_inline]] inline bool JudgeRecord(const RunOptions& options, const JudgeLists& lists,
                                                   const BlockRecord& record, std::string_view bytes,
                                                   ObjectPlace& place);
    template <bool kKeepPlaces>
    [[gnu::always_inline]] inline void AddRecord(const RunOptions& options, ContentsIndex& index,
                                                 const BlockRecord& record, std::string_view bytes);
    [[gnu::always_inline]] inline void CountPlainBlock(const ContentsIndex* index, bool decided, uint32_t ordinal,
                                                       std::string_view header, const ObjectPlace& place,
                                                       bool remove);
    [[gnu::always_inline]] inline Flow WritePlainBlock(LineWriter* to, std::string_view bytes);
    // The pass that writes, read ahead where the input allows (FilterRunAhead.cpp).
    RunOutcome WritingPass(const RunOptions& options, const ContentsIndex* index, RunCounts& counts);
    // Inline: it is asked before every object.
    void NoteLateListLoad() {
        if (!lateLoadNoted_ && engine_.Filters.Generation() != generationJudged_) TellLateListLoad();
    }
    void TellLateListLoad();
    // The lists as the run tests them, taken again when a list is loaded
    // (which changes the generation) and at the start of every run.
    JudgeLists Lists() const {
        if (engine_.Filters.Generation() != listsGeneration_) TakeListCopies();
        return lists_.View(engine_.Filters.FacetNumber);
    }
    void TakeListCopies() const {
        lists_.Take(engine_.Filters);
        listsGeneration_ = engine_.Filters.Generation();
    }
    Flow OpenFiles(const std::string& inputFileName, const std::string& outputFileName,
                   const std::string& removedFileName, bool contentsFollow);
    Flow CopyByteOrderMark();
    Flow CopyPreamble(bool& sawHeaderLine);
    Flow WriteToOutputs(std::string_view line);
    RunOutcome IndexContents(const RunOptions& options, ContentsIndex& index);
    bool StartReadingAhead(const RunOptions& options, ParseAhead& ahead, int32_t fileNumber, AheadPass pass);
    RunOutcome EndOfIndexPass(RunOutcome outcome, const ParseAhead& ahead);
    RunOutcome SkipPreamble(int32_t fileNumber);
    OwnVerdicts VerdictsOn(const RunOptions& options, const ObjectFacts& facts) const;
    Flow TakeGeneralObject(const RunOptions& options, const ContentsIndex* index, RunCounts& counts,
                           uint32_t& ordinal);
    void CountGeneralObject(const ContentsIndex* index, uint32_t ordinal, bool remove, bool withHolder);
    // Where the report counts an object: its top's place when the index
    // decided it and kept places, else where it was read.
    static ObjectPlace CountedAt(const ContentsIndex* index, bool indexed, uint32_t ordinal, ObjectPlace read) {
        return indexed && index->KeepsPlaces() ? index->PlaceOf(ordinal) : read;
    }
    Flow WriteObject(const WorldObject& object, int32_t fileNumber);
    Flow FinishOutputs();
    void WriteStatistics(const RunOptions& options, const RunCounts& counts, double startExact, int32_t startSecond);
    void CloseRunFiles();
    // The input a run judges stays one file (FilterRunInput.cpp).
    void FailInputChanged();
    Flow InputUnchanged(int32_t fileNumber);
    Flow SecondPassMet(const ContentsIndex* index, uint32_t ordinal);
    Status EndRun();
    void ShowRunEnded();
    RunOutcome RunPasses(const RunOptions& options, const std::string& inputFileName,
                         const std::string& outputFileName, const std::string& removedFileName);
    RunOutcome EndInterrupted();

    EngineContext& engine_;
    RunHost& host_;
    WorldReader reader_;
    // Views into the input's buffer, valid only while the next object has not
    // been read: never handed out.
    WorldObject currentObject_;
    int32_t inputFileNumber_ = 0;
    int32_t outputFileNumber_ = 0;
    int32_t removedFileNumber_ = 0;
    int32_t firstPassFileNumber_ = 0;
    int64_t writtenCount_ = 0;
    bool running_ = false;
    bool abandoned_ = false;
    // Set when a halt from outside cut a wait in a system call short.
    bool interrupted_ = false;
    bool dryRun_ = false;  // the run in progress writes nothing
    RunReport* report_ = nullptr;
    ReportDetail reportDetail_ = ReportDetail::Full;
    ReportTally tally_;
    int64_t endedProcessedCount_ = 0;
    // The list generation at the start of the pass that writes, and whether
    // a later load has been told about (see NoteLateListLoad).
    uint64_t generationJudged_ = 0;
    bool lateLoadNoted_ = true;
    bool plainBlocks_ = true;
    int64_t plainBlocksTaken_ = 0;
    int64_t blocksReadAhead_ = 0;
    unsigned parseAheadWorkers_ = DefaultParseAheadWorkers();
    uint64_t parseAheadSliceBytes_ = uint64_t{512} << 10;
    std::function<void(uint64_t)> parseAheadSliceHook_;
    static unsigned DefaultParseAheadWorkers() {
        // With fewer processors the workers would take turns with the run's
        // own thread, and gain nothing measurable.
        return systemfile::UsableProcessors() >= 4 ? 3 : 0;
    }
    mutable ListCopies lists_;
    // A plain block seen as an object, for the property filter's reading.
    WorldObject plainObject_;
    mutable uint64_t listsGeneration_ = 0;
};

}  // namespace scrubwell
