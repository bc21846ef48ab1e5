#include "WorldReader.h"

#include <functional>
#include <optional>
#include <string>

#include "BlockText.h"
#include "ContainerSerial.h"
#include "LineEnds.h"
#include "TextToInteger.h"

namespace scrubwell {

namespace {

constexpr std::string_view kEndMarker = "[EOF]";

// The first 'wanted' at or after 'from', or the size.
size_t FindByte(std::string_view text, char wanted, size_t from) {
    size_t found = text.find(wanted, from);
    return found == std::string_view::npos ? text.size() : found;
}

// The first four comma-separated pieces of a position line (the first still
// with its "P="), and how many there are in all.
struct PositionPieces {
    std::string_view Pieces[4];
    size_t Count = 0;
};

PositionPieces SplitPosition(std::string_view line) {
    PositionPieces result;
    size_t start = 0;
    for (;;) {
        size_t end = FindByte(line, ',', start);
        if (result.Count < 4) result.Pieces[result.Count] = line.substr(start, end - start);
        ++result.Count;
        if (end == line.size()) break;
        start = end + 1;
    }
    return result;
}

// One pass over a position line from 'at' (its "P=") to its line end, for the
// common case where the pieces that are read (the first, second and fourth)
// are plain runs of digits. Anything else is left to the general conversion.
// A piece is plain when it is one to nine digits; the third is never read, so
// it is only skipped.
PlainPosition ReadPlainPosition(std::string_view bytes, size_t at, int32_t& x, int32_t& y, int32_t& facet) {
    const char* next = bytes.data() + at + 2;
    const char* const end = bytes.data() + bytes.size();
    int32_t values[4] = {0, 0, 0, 0};
    bool usable[4] = {false, false, false, false};
    size_t pieces = 0;
    bool lineEnded = false;
    while (!lineEnded && pieces < 4) {
        int32_t value = 0;
        int digits = 0;
        bool plain = true;
        for (;;) {
            if (next == end) {
                lineEnded = true;
                break;
            }
            char c = *next;
            unsigned digit = static_cast<unsigned>(c - '0');
            if (digit < 10) {
                if (digits < 9) {
                    value = value * 10 + static_cast<int32_t>(digit);
                    ++digits;
                } else {
                    plain = false;
                }
            } else if (c == ',') {
                ++next;
                break;
            } else if (c == '\n' || (c == '\r' && next + 1 < end && next[1] == '\n')) {
                lineEnded = true;
                break;
            } else {
                plain = false;
            }
            ++next;
        }
        values[pieces] = value;
        usable[pieces] = plain && digits > 0;
        ++pieces;
    }
    // Four pieces read with the line still going: later pieces are never read.
    if (pieces < 2) return PlainPosition::Ordinary;
    if (!usable[0] || !usable[1] || (pieces >= 4 && !usable[3])) return PlainPosition::NeedsConversion;
    x = values[0];
    y = values[1];
    facet = pieces >= 4 ? values[3] : 0;
    return PlainPosition::Set;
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
        if (trimmed == kEndMarker) {
            if (outputFileNumber_ == 0) return Step::EndOfObjects;  // a pass that only reads
            if (Status failed = writeHandler_.WriteNextLine(kEndMarker, outputFileNumber_)) {
                Fail(*failed);
                return Step::Failed;
            }
            return Step::EndOfObjects;
        }
        if (!trimmed.empty() && trimmed.front() == '[') {
            line = read.value();
            header = trimmed;
            return Step::Header;
        }
    }
}

Status WorldReader::TakePositionLine(std::string_view line, const std::function<int64_t()>& lineNumber) {
    PositionPieces position = SplitPosition(line);
    if (position.Count < 2) return std::nullopt;  // an ordinary line of its block
    auto convert = [&](std::string_view piece) -> Result<int32_t> {
        Result<int32_t> number = TextToInteger(piece);
        if (!number) {
            std::string where = "\"" + std::string(line.substr(0, 80)) + "\" at line ";
            where += std::to_string(lineNumber()) + " of " + readHandler_.Files().PathOf(inputFileNumber_);
            return Failure::Make(number.failure().Number, where);
        }
        return number;
    };
    Result<int32_t> x = convert(position.Pieces[0].substr(2));
    if (!x) return x.failure();
    Result<int32_t> y = convert(position.Pieces[1]);
    if (!y) return y.failure();
    int32_t facet = 0;
    if (position.Count >= 4) {
        Result<int32_t> fourth = convert(position.Pieces[3]);
        if (!fourth) return fourth.failure();
        facet = fourth.value();
    }
    WorkingObject.X = x.value();
    WorkingObject.Y = y.value();
    WorkingObject.Facet = facet;
    positionSet_ = true;
    return std::nullopt;
}

Status WorldReader::TakeUnusualPositionLine(const BlockRead& read, size_t offset) {
    PlainPosition plain = ReadPlainPosition(read.Bytes, offset, WorkingObject.X, WorkingObject.Y, WorkingObject.Facet);
    positionSet_ = positionSet_ || plain == PlainPosition::Set;
    if (plain != PlainPosition::NeedsConversion) return std::nullopt;
    std::string_view rest = read.Bytes.substr(offset);
    std::string_view line = rest.substr(0, FindByte(rest, '\n', 0));
    if (!line.empty() && line.back() == '\r' && line.size() < rest.size()) line.remove_suffix(1);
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
    if (line.find(',') == std::string_view::npos) return;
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
    lastSerial_.reset();
    lastContainer_.reset();
    if (!decidedAhead_) SettlePosition();
    if (FindHeader(headerLine, header, input) != Step::Header) {
        target.Clear();
        return;
    }
    if (decidedAhead_) {
        target.ItemCode.clear();
    } else {
        target.ItemCode.assign(ItemCodeOf(header));
    }
    // A settings block holds no position, serial or reference to a holder.
    // Judged here: the block read may move the buffer the header is in.
    const bool settings = IsSettingsHeader(header);
    size_t headerOffset = static_cast<size_t>(header.data() - headerLine.data());
    bool headerAsWritten = header.size() == headerLine.size() && input->LastLineEndedWithCrLf();

    positionLines_.clear();
    positionSet_ = false;
    Result<BlockRead> block = input->ReadBlock(positionLines_, kMaxBlockBytes, findSerials_);
    if (!block) {
        Fail(block.failure());
        target.Clear();
        return;
    }
    const BlockRead& read = block.value();
    if (settings) positionLines_.clear();
    if (findSerials_ && !settings) {
        lastSerial_ = SerialOfLineAt(read.Bytes, read.SerialLine, kSerialKey.size());
        lastContainer_ = SerialOfLineAt(read.Bytes, read.ContainerLine, kContainerKey.size());
    }
    target.SetBorrowed(read.Bytes, read.Bytes.substr(headerOffset, header.size()),
                       headerAsWritten && read.EveryLineEndIsCrLf && read.EndedByEmptyLine);
    if (decidedAhead_ && positionLines_.size() == 1) {
        DeferPositionLine(read.Bytes, positionLines_.front());
    } else if (!positionLines_.empty()) {
        SettlePosition();
        if (Status failed = TakePositionLines(read, positionLines_)) {
            Fail(*failed);
            target.Clear();
            return;
        }
    }
    target.X = WorkingObject.X;
    target.Y = WorkingObject.Y;
    target.Facet = WorkingObject.Facet;
}

}  // namespace scrubwell
