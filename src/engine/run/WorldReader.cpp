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

namespace {

// The pieces of a position line after its key, as far as the rule reads
// them, and how many there are in all.
struct PositionPieces {
    std::string_view Pieces[kPositionPiecesRead];
    size_t Count = 0;
};

PositionPieces SplitPosition(std::string_view line) {
    PositionPieces result;
    size_t start = 0;
    for (;;) {
        size_t end = PieceEndOf(line, start);
        if (result.Count < kPositionPiecesRead) result.Pieces[result.Count] = line.substr(start, end - start);
        ++result.Count;
        if (end == line.size()) break;
        start = end + 1;
    }
    return result;
}

// The pieces of a line ReadDigitsPosition turns away: most such lines still
// need no conversion (the unread piece is text, the line is the input's
// last, or it has one piece only). Anything else is left to the general
// conversion.
PlainPosition ReadPlainPieces(const PositionPieces& position, int32_t& x, int32_t& y, int32_t& facet) {
    auto piece = [&](size_t index, int32_t& value) {
        const std::string_view text = position.Pieces[index];
        uint32_t digits = 0;
        const char* stop = ReadDigitRun(text.data(), text.data() + text.size(), digits);
        value = static_cast<int32_t>(digits);
        return stop == text.data() + text.size() && IsPlainDigitCount(text.size());
    };
    return ConvertPositionPieces(position.Count, piece, x, y, facet);
}

// Line ends before 'offset': the position line's distance from the header.
size_t LinesBefore(std::string_view bytes, size_t offset) {
    size_t count = 0;
    for (size_t i = 0; i < offset; ++i) count += bytes[i] == '\n';
    return count;
}

}  // namespace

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

Status WorldReader::TakePositionLine(std::string_view line, const std::function<int64_t()>& lineNumber) {
    PositionPieces position = SplitPosition(line.substr(kPositionKey.size()));
    Status failed;
    auto piece = [&](size_t index, int32_t& value) {
        Result<int32_t> number = TextToInteger(position.Pieces[index]);
        if (!number) {
            std::string where = "\"" + std::string(line.substr(0, 80)) + "\" at line ";
            where += std::to_string(lineNumber()) + " of " + readHandler_.Files().PathOf(inputFileNumber_);
            failed = Failure::Make(number.failure().Number, where);
            return false;
        }
        value = number.value();
        return true;
    };
    PlainPosition read =
        ConvertPositionPieces(position.Count, piece, WorkingObject.X, WorkingObject.Y, WorkingObject.Facet);
    if (read == PlainPosition::NeedsConversion) return failed;
    if (read == PlainPosition::Set) positionSet_ = true;
    return std::nullopt;
}

Status WorldReader::TakeUnusualPositionLine(const BlockRead& read, size_t offset) {
    const std::string_view line = LineTextOf(read.Bytes.substr(offset));
    PlainPosition plain = ReadPlainPieces(SplitPosition(line.substr(kPositionKey.size())), WorkingObject.X,
                                          WorkingObject.Y, WorkingObject.Facet);
    positionSet_ = positionSet_ || plain == PlainPosition::Set;
    if (plain != PlainPosition::NeedsConversion) return std::nullopt;
    auto lineNumber = [&] { return read.HeaderLineNumber + static_cast<int64_t>(LinesBefore(read.Bytes, offset)); };
    return TakePositionLine(line, lineNumber);
}

Status WorldReader::TakePositionLines(const BlockRead& read, std::span<const size_t> offsets) {
    for (size_t offset : offsets) {
        std::optional<PlainPosition> digits =
            ReadDigitsPosition(read.Bytes, offset, WorkingObject.X, WorkingObject.Y, WorkingObject.Facet);
        if (digits) {
            positionSet_ = positionSet_ || *digits == PlainPosition::Set;
            continue;
        }
        if (Status failed = TakeUnusualPositionLine(read, offset)) return failed;
    }
    return std::nullopt;
}

// A later object's position line replaces this one unasked, so only the copy
// of one line is kept, never parsed unless the pass ends on it. A line of one
// piece sets nothing and replaces nothing.
void WorldReader::DeferPositionLine(std::string_view bytes, size_t offset) {
    std::string_view rest = bytes.substr(offset);
    size_t lf = static_cast<size_t>(FindLineFeed(rest.data(), rest.data() + rest.size()) - rest.data());
    std::string_view line = rest.substr(0, lf < rest.size() ? lf + 1 : lf);
    // Pieces counted only as far as the rule looks: one, or more.
    const size_t pieces = PieceEndOf(line, 0) == line.size() ? 1 : 2;
    if (!PiecesSetPosition(pieces)) return;
    deferredLine_.assign(line);
}

void WorldReader::SettlePosition() {
    if (deferredLine_.empty()) return;
    BlockRead line;
    line.Bytes = deferredLine_;
    const size_t start = 0;
    // The first pass read this very line without fault; it can fail only when
    // the file changed between the passes, and then nothing is decided by it.
    (void)TakePositionLines(line, std::span<const size_t>(&start, 1));
    deferredLine_.clear();
}

void WorldReader::ReadNext(WorldObject& target) {
    std::string_view headerLine;
    std::string_view header;
    LineReader* input = nullptr;
    if (!decidedAhead_) SettlePosition();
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
    size_t headerOffset = static_cast<size_t>(header.data() - headerLine.data());
    bool headerAsWritten = header.size() == headerLine.size() && input->LastLineEndedWithCrLf();
    const size_t headerLineLength = headerLine.size();

    positionLines_.clear();
    positionSet_ = false;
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
    if (decidedAhead_ && positionLines_.size() == 1) {
        DeferPositionLine(read.Bytes, positionLines_.front());
    } else if (!positionLines_.empty()) {
        SettlePosition();
        if (Status failed = TakePositionLines(read, positionLines_)) {
            Fail(*failed);
            ForgetLastRecord();
            target.Clear();
            return;
        }
    }
    target.X = WorkingObject.X;
    target.Y = WorkingObject.Y;
    target.Facet = WorkingObject.Facet;
    DescribeBlock(read, *input, headerLineLength, settings);
}

// Only what DescribeBlock sets: the rest of the record keeps its first value.
void WorldReader::ForgetLastRecord() {
    lastRecord_.ClearFacts();
    lastRecord_.Settings = false;
    lastRecord_.Lines = lastRecord_.Length = lastRecord_.HeaderLength = 0;
}

void WorldReader::DescribeBlock(const BlockRead& read, const LineReader& input, size_t headerLineLength,
                                bool settings) {
    BlockRecord& record = lastRecord_;
    record.Lines = static_cast<uint32_t>(input.LineNumber() - read.HeaderLineNumber + 1);  // the header's too
    record.Settings = settings;
    record.PositionSet = positionSet_;
    record.X = WorkingObject.X;
    record.Y = WorkingObject.Y;
    record.Facet = WorkingObject.Facet;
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
