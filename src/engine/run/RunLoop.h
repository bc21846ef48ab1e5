#pragma once
// The one loop every pass runs, object by object in file order, with the
// steps each object takes written once: a list loaded meanwhile, Exit, the
// halt, the event pump before the object is used up, and what the pass does
// with it. Plain blocks (see LineEnds.h), nearly all of a server's save, come
// as records (BlockRecord.h), read ahead by threads or made by the scan here,
// and reach the output as the pieces of the input's buffer they are; any
// other block goes to the general reader, so every odd case keeps its one
// handling there. The passes differ only in what they do with an object:
// the first pass of a run whose contents follow their holder adds it to the
// index (FilterRun::IndexPass); the pass that writes judges it, or takes the
// index's verdict, and writes it (FilterRun::WritePass).

#include <cstdint>
#include <optional>
#include <string_view>

#include "BlockRecord.h"
#include "EngineContext.h"
#include "LineReader.h"
#include "RunFlow.h"
#include "RunHost.h"
#include "RunLists.h"
#include "RunOptions.h"
#include "WorldObject.h"
#include "WorldReader.h"

namespace scrubwell {

class FilterRun;

class RunLoop {
public:
    // 'interrupted' is the run's own (see FilterRun::Fail).
    RunLoop(EngineContext& engine, RunHost& host, WorldReader& reader, const RunLists& lists, FilterRun& run,
            const bool& interrupted)
        : engine_(engine), host_(host), reader_(reader), lists_(lists), run_(run), interrupted_(interrupted) {}

    // The one loop of every pass (RunLoopSteps.h).
    template <class Pass>
    RunOutcome PassLoop(Pass& pass);

    // The program is ending while a run is in progress (FilterRun::Abandon):
    // the loop stops at the next object, and so does the general reader.
    bool Abandoned() const { return abandoned_; }
    void SetAbandoned(bool abandoned) { abandoned_ = abandoned; }
    const bool* AbandonFlag() const { return &abandoned_; }

    // The object the general reader read last.
    WorldObject& Current() { return currentObject_; }
    // The plain block 'bytes' (its header first) as an object, for the
    // property filter to read its lines; valid until the next call.
    [[gnu::always_inline]] const WorldObject* PlainLines(std::string_view bytes, std::string_view header) {
        plainObject_.SetBorrowed(bytes, header, true);
        return &plainObject_;
    }

    bool PlainBlocks() const { return plainBlocks_; }
    void SetPlainBlocks(bool plainBlocks) { plainBlocks_ = plainBlocks; }
    int64_t PlainBlocksTaken() const { return plainBlocksFound_ + blocksReadAhead_; }
    int64_t BlocksReadAhead() const { return blocksReadAhead_; }
    void ClearBlockCounts() { plainBlocksFound_ = blocksReadAhead_ = 0; }

private:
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
    // The steps per block of that loop.
    [[gnu::always_inline]] inline RecordJudge JudgeNow(const RunOptions& options, AheadPass pass) const;
    [[gnu::always_inline]] inline const BlockRecord* MakeRecord(LineReader& input, PlainBlockMarks& marks,
                                                                const RecordJudge& judge, BlockRecord& made);
    template <class Pass>
    [[gnu::always_inline]] inline bool UseUpBlock(Pass& pass, const BlockRecord& record,
                                                  const PlainBlockMarks* marks, std::string_view& bytes);
    [[gnu::always_inline]] inline bool TakeRecordedBytes(LineReader& input, const BlockRecord& record,
                                                         const PlainBlockMarks* marks, std::string_view& bytes);
    // A view of no bytes that is not the null one: what UseUpBlock gives
    // for bytes left unread.
    static constexpr std::string_view kNoBytes{"", 0};

    EngineContext& engine_;
    RunHost& host_;
    WorldReader& reader_;
    const RunLists& lists_;
    FilterRun& run_;
    const bool& interrupted_;
    bool abandoned_ = false;
    // Views into the input's buffer, valid only while the next object has not
    // been read: never handed out.
    WorldObject currentObject_;
    // A plain block seen as an object, for the property filter's reading.
    WorldObject plainObject_;
    bool plainBlocks_ = true;
    // Plain blocks the scan here found, and those read ahead: one count per
    // block taken, not two.
    int64_t plainBlocksFound_ = 0;
    int64_t blocksReadAhead_ = 0;
};

}  // namespace scrubwell
