#pragma once
// Reads a world file object by object. Between objects it lets queued events
// run; inside a block it does not, to keep the per-line cost low.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BlockRecord.h"
#include "PositionTracker.h"
#include "RunHost.h"
#include "LineReader.h"
#include "WorldObject.h"
#include "fileHandler.h"

namespace scrubwell {

// A block whose text passes this size ends the run (Out of memory), so a
// file without empty lines cannot exhaust memory.
constexpr size_t kMaxBlockBytes = size_t{256} << 20;

class WorldReader {
public:
    WorldReader(fileHandler& readHandler, fileHandler& writeHandler, RunHost& host)
        : readHandler_(readHandler),
          writeHandler_(writeHandler),
          host_(host),
          position_([this] { return readHandler_.Files().PathOf(inputFileNumber_); }) {
        lastRecord_.JudgedBy = kNotJudged;
    }
    // The position's failure reports ask this reader for the input's path.
    WorldReader(const WorldReader&) = delete;
    WorldReader& operator=(const WorldReader&) = delete;

    // The files of the current run; an end marker met between objects is written to
    // the output, unless there is none (0: a pass that only reads).
    void Attach(int32_t inputFileNumber, int32_t outputFileNumber) {
        inputFileNumber_ = inputFileNumber;
        outputFileNumber_ = outputFileNumber;
    }

    // The next object into 'target' (an empty object at an end marker, at the end of
    // the input, after a failure, or when abandoned). A failure is reported
    // here, with every open file closed and the idle flag set. The object's
    // lines are views into the input's buffer, valid until the next read.
    void ReadNext(WorldObject& target);
    // The same, as an independent copy.
    WorldObject ReadObject();

    // Set while events run inside ReadNext (the program is ending): the
    // reader then stops at once and returns an empty object.
    void SetAbandonFlag(const bool* abandoned) { abandoned_ = abandoned; }
    // Set by the reader when a halt from outside cut a read short: then it
    // closes nothing and reports nothing, and the run halts.
    void SetInterruptedFlag(bool* interrupted) { interrupted_ = interrupted; }

    // While set, each read also finds the object's first SERIAL= and CONT=
    // values, on the same pass over its bytes (the first pass of a run whose
    // contents follow their holder).
    void SetFindSerials(bool findSerials) { findSerials_ = findSerials; }
    // The last object read as a record (cleared when none was): the position
    // the one the reader holds after it, the serials found only while they
    // are (ParseSerial: none without such a line or with no serial in it),
    // no verdicts, judged by nobody (kNotJudged).
    const BlockRecord& LastRecord() const { return lastRecord_; }

    // While set, the objects read have been decided already (by a contents
    // index): their item code is left empty and their position lines are not
    // read, except for what they leave for the objects after them, which is
    // kept aside until SettlePosition.
    void SetDecidedAhead(bool decidedAhead) { decidedAhead_ = decidedAhead; }
    // The position lines of a plain block decided ahead, at those offsets in
    // 'bytes', kept aside as ReadNext keeps them.
    void DeferPositionLines(std::string_view bytes, std::span<const uint32_t> offsets) {
        for (uint32_t offset : offsets) position_.DeferPositionLine(bytes, offset);
    }
    // Brings the inherited position up to date after reads decided ahead; due
    // before the position is looked at, and whenever the pass ends.
    void SettlePosition() { position_.Settle(); }

    const WorldObject& Working() const { return position_.Working(); }
    // What the position lines of a plain block, read elsewhere, leave: the
    // position they set, when 'set'.
    void TakePlainPosition(bool set, int32_t x, int32_t y, int32_t facet) {
        position_.TakePlainPosition(set, x, y, facet);
    }
    // The position objects without a position line inherit. A pass that only
    // reads puts it back afterwards, so the pass that writes starts alike.
    void SetInheritedPosition(int32_t x, int32_t y, int32_t facet) { position_.SetInherited(x, y, facet); }

private:
    enum class Step { Header, EndOfObjects, Failed };
    // On a header: 'line' is it as read, 'trimmed' without its blanks, and
    // 'input' the reader, fetched after the events ran.
    Step FindHeader(std::string_view& line, std::string_view& trimmed, LineReader*& input);
    // The record of the block just read, once its position lines are taken.
    void ForgetLastRecord();
    void DescribeBlock(const BlockRead& read, const LineReader& input, size_t headerLineLength, bool settings);
    void Fail(const Failure& failure);

    fileHandler& readHandler_;
    fileHandler& writeHandler_;
    RunHost& host_;
    int32_t inputFileNumber_ = 0;
    int32_t outputFileNumber_ = 0;
    const bool* abandoned_ = nullptr;
    bool* interrupted_ = nullptr;
    // The position and facet of the last position line read, across objects
    // and runs.
    PositionTracker position_;
    std::vector<size_t> positionLines_;
    bool findSerials_ = false;
    bool decidedAhead_ = false;
    BlockRecord lastRecord_;
};

}  // namespace scrubwell
