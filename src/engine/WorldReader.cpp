/*
 * Reads a world file one block at a time: ReadNext looks for a header line, builds the block in
 * WorkingObject and swaps it into the caller's object. The end of the input, an abandoned run and
 * a failure all give the caller an empty object; a failure is also reported to the host through
 * Fail. WorkingObject carries the last position from block to block, so a block without a position
 * line gets the one before it.
 */
#include "WorldReader.h"

#include <string>

#include "TextToInteger.h"

namespace scrubwell {

namespace {

constexpr std::string_view kEndMarker = "[EOF]";

// The second blank-separated piece of the trimmed header without its last
// character. Blocks such as "[VarNames]" have no second piece; they get the
// empty code so that such saves can still be cleaned.
std::string_view ItemCodeOf(std::string_view header) {
    // "[WORLDITEM i_gold]" gives "i_gold": the piece is "i_gold]" and loses its bracket. Two
    // blanks in a row make the second piece empty, and so the code.
    size_t firstBlank = header.find(' ');
    if (firstBlank == std::string_view::npos) return {};
    std::string_view rest = header.substr(firstBlank + 1);
    std::string_view piece = rest.substr(0, rest.find(' '));
    return piece.empty() ? piece : piece.substr(0, piece.size() - 1);
}

// The n-th comma-separated piece of a position line (0 is "P=..." itself);
// 'count' receives how many pieces there are in all.
struct PositionPieces {
    std::string_view Pieces[4];
    size_t Count = 0;
};

PositionPieces SplitPosition(std::string_view line) {
    PositionPieces result;
    size_t start = 0;
    for (;;) {
        size_t comma = line.find(',', start);
        std::string_view piece = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // Pieces past the fourth are counted but not kept, so a long line cannot write beyond the
        // array.
        if (result.Count < 4) result.Pieces[result.Count] = piece;
        ++result.Count;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return result;
}

}  // namespace

WorldObject WorldReader::ReadObject() {
    WorldObject copy;
    ReadNext(copy);
    return copy;
}

// Files are closed before the failure is reported, so texts that need an open file's path or line
// number must be made before this call.
void WorldReader::Fail(const Failure& failure) {
    host_.SetIdleFlag(true);
    readHandler_.Files().CloseAll();
    host_.ReportFailure(failure, FailingPart::ItemLoader);
}

WorldReader::Step WorldReader::FindHeader(std::string_view& header) {
    for (;;) {
        Result<bool> atEnd = readHandler_.AtEnd(inputFileNumber_);
        if (!atEnd) {
            Fail(atEnd.failure());
            return Step::Failed;
        }
        // An input that ends without the marker ends the objects too, and no marker is written to
        // the output for it.
        if (atEnd.value()) return Step::EndOfObjects;
        host_.PumpEvents();
        // Looked at after the events are pumped, so a flag raised by one of them stops the search
        // before another line is read.
        if (abandoned_ && *abandoned_) return Step::EndOfObjects;
        Result<std::string_view> line = readHandler_.GetNextLine(inputFileNumber_);
        if (!line) {
            Fail(line.failure());
            return Step::Failed;
        }
        std::string_view trimmed = TrimBlanks(line.value());
        // The marker ends the objects even when more lines follow it, and it is passed on to the
        // output here because no object will carry it.
        if (trimmed == kEndMarker) {
            if (Status failed = writeHandler_.WriteNextLine(kEndMarker, outputFileNumber_)) {
                Fail(*failed);
                return Step::Failed;
            }
            return Step::EndOfObjects;
        }
        // Any other line between blocks is skipped without being written.
        if (!trimmed.empty() && trimmed.front() == '[') {
            header = trimmed;
            return Step::Header;
        }
    }
}

// Converts every needed piece before it stores one, so a bad piece leaves the old position whole.
// "P=1200,1500,0,1" gives X 1200, Y 1500 and facet 1; "P=1200,1500,7" gives facet 0, and its third
// piece is never converted.
Status WorldReader::TakePositionLine(std::string_view line) {
    PositionPieces position = SplitPosition(line);
    if (position.Count < 2) return std::nullopt;  // an ordinary line of its block
    auto convert = [&](std::string_view piece) -> Result<int32_t> {
        Result<int32_t> number = TextToInteger(piece);
        if (!number) {
            return Failure::Make(number.failure().Number,
                                 "\"" + std::string(line.substr(0, 80)) + "\" at line " +
                                     std::to_string(readHandler_.Files().LineNumber(inputFileNumber_)) + " of " +
                                     readHandler_.Files().PathOf(inputFileNumber_));
        }
        return number;
    };
    // Drops "P=". The caller has checked those two characters, so the first piece has at least
    // them, and an empty rest is left to the conversion.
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
    return std::nullopt;
}

// Reads the block's lines up to the first empty line or the end of the input.
bool WorldReader::ReadBlock() {
    for (;;) {
        Result<bool> atEnd = readHandler_.AtEnd(inputFileNumber_);
        if (!atEnd) {
            Fail(atEnd.failure());
            return false;
        }
        if (atEnd.value()) return true;
        Result<std::string_view> read = readHandler_.GetNextLine(inputFileNumber_);
        if (!read) {
            Fail(read.failure());
            return false;
        }
        std::string_view line = read.value();
        // The line is not trimmed, so one holding just blanks belongs to the block and does not
        // end it.
        if (line.empty()) return true;
        if (line.size() >= 2 && line[0] == 'P' && line[1] == '=') {
            // A position line is read for its numbers and then kept as a line of the block like
            // the others.
            if (Status failed = TakePositionLine(line)) {
                Fail(*failed);
                return false;
            }
        }
        // Tested before the append, so the buffer never grows past the limit; a block of exactly
        // kMaxBlockBytes still passes.
        if (WorkingObject.TextSize() + line.size() > kMaxBlockBytes) {
            Fail(Failure::Make(kOutOfMemory, "a block larger than 256 MiB at line " +
                                                 std::to_string(readHandler_.Files().LineNumber(inputFileNumber_)) +
                                                 " of " + readHandler_.Files().PathOf(inputFileNumber_)));
            return false;
        }
        WorkingObject.AppendLine(line);
    }
}

void WorldReader::ReadNext(WorldObject& target) {
    std::string_view header;
    Step step = FindHeader(header);
    if (step == Step::Header) {
        // Copies the header into the block before ReadBlock asks for further lines, as 'header' is
        // a view of text that the read handler gave out.
        WorkingObject.StartBlock(header);
        WorkingObject.ItemCode.assign(ItemCodeOf(header));
        if (ReadBlock()) {
            // The block's buffers change hands instead of being copied; the
            // next block is built in the ones the caller gives back.
            std::swap(target, WorkingObject);
            WorkingObject.ClearLines();
            // After the swap these hold the caller's old position; the new one is put back for the
            // next block to start from.
            WorkingObject.X = target.X;
            WorkingObject.Y = target.Y;
            WorkingObject.Facet = target.Facet;
            return;
        }
        // Drops the half-read block, so that no part of it reaches the caller.
        WorkingObject.ClearLines();
    }
    target.Clear();
}

}  // namespace scrubwell
