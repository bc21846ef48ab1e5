/*
 * Scans the input for a header line, reads the block under it in one go and hands it out as views
 * into the input's buffer, with the position in force. FindHeader feeds ReadNext, which lets
 * position_ take the block's position lines or keep them aside, and then fills lastRecord_ through
 * DescribeBlock. The steps depend on their order, because events may close the files and a block
 * read may move the buffer. Failures go through Fail, after which ReadNext yields an empty object.
 */
#include "WorldReader.h"

#include <functional>
#include <optional>
#include <string>

#include "BlockText.h"
#include "ContainerSerial.h"
#include "FormatKeys.h"
#include "LineEnds.h"
#include "LineStarts.h"
#include "TextToInteger.h"

namespace scrubwell {

WorldObject WorldReader::ReadObject() {
    WorldObject copy;
    ReadNext(copy);
    return WorldObject(copy);  // owning its text, not the reader's buffer
}

void WorldReader::Fail(const Failure& failure) {
    if (failure.Number == kUserInterrupt && interrupted_ != nullptr) {
        *interrupted_ = true;
        return;
    }
    host_.SetIdleFlag(true);
    // The run that called fails on the closed files; its outputs are not
    // put in place of the previous ones.
    readHandler_.Files().DiscardAll();
    host_.ReportFailure(failure, FailingPart::ItemLoader);
}

// Lines that are neither a header nor an end marker are read and dropped. EndOfObjects stands for
// the end of the input, an abandoned run and an end marker alike, so the caller cannot tell them
// apart.
WorldReader::Step WorldReader::FindHeader(std::string_view& line, std::string_view& header, LineReader*& input) {
    FileTable& files = readHandler_.Files();
    for (;;) {
        // Looked up on every pass: events that ran may have closed the files.
        input = files.ReaderOf(inputFileNumber_);
        Result<bool> atEnd = input ? input->AtEnd() : files.AtEnd(inputFileNumber_);
        if (!atEnd) {
            Fail(atEnd.failure());
            return Step::Failed;
        }
        if (atEnd.value()) return Step::EndOfObjects;
        host_.PumpEvents();
        if (abandoned_ && *abandoned_) return Step::EndOfObjects;
        // The events just pumped may have closed the file, so the pointer looked up before them
        // must not be used for the read.
        input = files.ReaderOf(inputFileNumber_);
        Result<std::string_view> read = input ? input->ReadLine() : files.ReadLine(inputFileNumber_);
        if (!read) {
            Fail(read.failure());
            return Step::Failed;
        }
        std::string_view trimmed = TrimBlanks(read.value());
        if (IsEndMarkerText(trimmed)) {
            if (outputFileNumber_ == 0) return Step::EndOfObjects;  // a pass that only reads
            if (Status failed = writeHandler_.WriteNextLine(kEndMarker, outputFileNumber_)) {
                Fail(*failed);
                return Step::Failed;
            }
            return Step::EndOfObjects;
        }
        if (IsHeaderText(trimmed)) {
            line = read.value();
            header = trimmed;
            return Step::Header;
        }
    }
}

void WorldReader::ReadNext(WorldObject& target) {
    std::string_view headerLine;
    std::string_view header;
    LineReader* input = nullptr;
    // What earlier reads decided ahead kept aside comes first, since this object may inherit the
    // position it leaves.
    if (!decidedAhead_) position_.Settle();
    if (FindHeader(headerLine, header, input) != Step::Header) {
        ForgetLastRecord();
        target.Clear();
        return;
    }
    if (decidedAhead_) {
        target.ItemCode.clear();
    } else {
        target.ItemCode.assign(ItemCodeOf(header));
    }
    // Judged here: the block read may move the buffer the header is in.
    const bool settings = IsSettingsHeader(header);
    // Kept as a number, because the text may lie elsewhere after the block read: a header behind
    // two blanks has offset 2 and is cut out of the block's bytes again from there.
    size_t headerOffset = static_cast<size_t>(header.data() - headerLine.data());
    // Asked before the block read, which makes another line the last one.
    bool headerAsWritten = header.size() == headerLine.size() && input->LastLineEndedWithCrLf();
    const size_t headerLineLength = headerLine.size();

    positionLines_.clear();
    position_.StartBlock();
    Result<BlockRead> block = input->ReadBlock(positionLines_, kMaxBlockBytes, findSerials_);
    if (!block) {
        Fail(block.failure());
        ForgetLastRecord();
        target.Clear();
        return;
    }
    BlockRead& read = block.value();
    ForgetSettingsBlockLines(settings, [this] { positionLines_.clear(); }, read.SerialLine, read.ContainerLine);
    target.SetBorrowed(read.Bytes, read.Bytes.substr(headerOffset, header.size()),
                       headerAsWritten && read.EveryLineEndIsCrLf && read.EndedByEmptyLine);
    // A single line of an object decided ahead is kept aside. Otherwise anything still aside is
    // settled first, so that the lines of this later block have the last word.
    if (decidedAhead_ && positionLines_.size() == 1) {
        position_.DeferPositionLine(read.Bytes, positionLines_.front());
    } else if (!positionLines_.empty()) {
        position_.Settle();
        if (Status failed = position_.TakePositionLines(read, positionLines_)) {
            Fail(*failed);
            ForgetLastRecord();
            target.Clear();
            return;
        }
    }
    const WorldObject& working = position_.Working();
    target.X = working.X;
    target.Y = working.Y;
    target.Facet = working.Facet;
    DescribeBlock(read, *input, headerLineLength, settings);
}

// Only what DescribeBlock sets: the rest of the record keeps its first value.
void WorldReader::ForgetLastRecord() {
    // Reached wherever ReadNext gives an empty object, so LastRecord does not go on describing an
    // earlier block.
    lastRecord_.ClearFacts();
    lastRecord_.Settings = false;
    lastRecord_.Lines = lastRecord_.Length = lastRecord_.HeaderLength = 0;
}

void WorldReader::DescribeBlock(const BlockRead& read, const LineReader& input, size_t headerLineLength,
                                bool settings) {
    BlockRecord& record = lastRecord_;
    record.Lines = static_cast<uint32_t>(input.LineNumber() - read.HeaderLineNumber + 1);  // the header's too
    record.Settings = settings;
    const WorldObject& working = position_.Working();
    record.PositionSet = position_.LastObjectHadPosition();
    record.X = working.X;
    record.Y = working.Y;
    record.Facet = working.Facet;
    // Cleared explicitly, since the record is reused and would otherwise keep the serials of a
    // block read earlier.
    if (!findSerials_) {
        record.HasSerial = record.HasContainer = false;
        record.Serial = record.Container = 0;
    } else {
        const std::optional<uint64_t> serial = SerialOfLineAt(read.Bytes, read.SerialLine, kSerialKey.size());
        const std::optional<uint64_t> container =
            SerialOfLineAt(read.Bytes, read.ContainerLine, kContainerKey.size());
        record.HasSerial = serial.has_value();
        record.Serial = serial.value_or(0);
        record.HasContainer = container.has_value();
        record.Container = container.value_or(0);
    }
    // At most kMaxBlockBytes: it fits.
    record.Length = static_cast<uint32_t>(read.Bytes.size());
    record.HeaderLength = static_cast<uint32_t>(headerLineLength);
}

}  // namespace scrubwell
