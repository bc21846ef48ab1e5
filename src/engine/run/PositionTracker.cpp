#include "PositionTracker.h"

#include <optional>
#include <string>

#include "BlockText.h"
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

Status PositionTracker::TakePositionLine(std::string_view line, const std::function<int64_t()>& lineNumber) {
    PositionPieces position = SplitPosition(line.substr(kPositionKey.size()));
    Status failed;
    auto piece = [&](size_t index, int32_t& value) {
        Result<int32_t> number = TextToInteger(position.Pieces[index]);
        if (!number) {
            std::string where = "\"" + std::string(line.substr(0, 80)) + "\" at line ";
            where += std::to_string(lineNumber()) + " of " + pathOfInput_();
            failed = Failure::Make(number.failure().Number, where);
            return false;
        }
        value = number.value();
        return true;
    };
    PlainPosition read =
        ConvertPositionPieces(position.Count, piece, working_.X, working_.Y, working_.Facet);
    if (read == PlainPosition::NeedsConversion) return failed;
    if (read == PlainPosition::Set) set_ = true;
    return std::nullopt;
}

Status PositionTracker::TakeUnusualPositionLine(const BlockRead& read, size_t offset) {
    const std::string_view line = LineTextOf(read.Bytes.substr(offset));
    PlainPosition plain = ReadPlainPieces(SplitPosition(line.substr(kPositionKey.size())), working_.X,
                                          working_.Y, working_.Facet);
    set_ = set_ || plain == PlainPosition::Set;
    if (plain != PlainPosition::NeedsConversion) return std::nullopt;
    auto lineNumber = [&] { return read.HeaderLineNumber + static_cast<int64_t>(LinesBefore(read.Bytes, offset)); };
    return TakePositionLine(line, lineNumber);
}

Status PositionTracker::TakePositionLines(const BlockRead& read, std::span<const size_t> offsets) {
    for (size_t offset : offsets) {
        std::optional<PlainPosition> digits =
            ReadDigitsPosition(read.Bytes, offset, working_.X, working_.Y, working_.Facet);
        if (digits) {
            set_ = set_ || *digits == PlainPosition::Set;
            continue;
        }
        if (Status failed = TakeUnusualPositionLine(read, offset)) return failed;
    }
    return std::nullopt;
}

// A later object's position line replaces this one unasked, so only the copy
// of one line is kept, never parsed unless the pass ends on it. A line of one
// piece sets nothing and replaces nothing.
void PositionTracker::DeferPositionLine(std::string_view bytes, size_t offset) {
    std::string_view rest = bytes.substr(offset);
    size_t lf = static_cast<size_t>(FindLineFeed(rest.data(), rest.data() + rest.size()) - rest.data());
    std::string_view line = rest.substr(0, lf < rest.size() ? lf + 1 : lf);
    // Pieces counted only as far as the rule looks: one, or more.
    const size_t pieces = PieceEndOf(line, 0) == line.size() ? 1 : 2;
    if (!PiecesSetPosition(pieces)) return;
    deferredLine_.assign(line);
    deferredBytes_ = line.size();
}

void PositionTracker::Settle() {
    if (deferredBytes_ == 0) return;
    BlockRead line;
    line.Bytes = std::string_view(deferredLine_).substr(0, deferredBytes_);
    const size_t start = 0;
    // The first pass read this very line without fault; it can fail only when
    // the file changed between the passes, and then nothing is decided by it.
    (void)TakePositionLines(line, std::span<const size_t>(&start, 1));
    deferredBytes_ = 0;
}

}  // namespace scrubwell
