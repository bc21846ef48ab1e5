/*
 * Keeps an object's lines as offset and length pairs into one run of bytes, either borrowed or
 * built up in text_. SetBorrowed leaves the pairs for FindLines to work out on first need, while
 * StartBlock and AppendLine record them as they go. The offsets count from the start of source_,
 * so they stay valid when a copy or move gives the bytes a new place.
 */
#include "WorldObject.h"

#include "LineEnds.h"
#include "LineStarts.h"

namespace scrubwell {

WorldObject& WorldObject::operator=(const WorldObject& other) {
    if (this == &other) return *this;
    ItemCode = other.ItemCode;
    X = other.X;
    Y = other.Y;
    Facet = other.Facet;
    text_.assign(other.source_);
    source_ = text_;
    header_ = other.header_;
    hasHeader_ = other.hasHeader_;
    rawIsOutput_ = other.rawIsOutput_;
    spansReady_ = other.spansReady_;
    spans_ = other.spans_;
    return *this;
}

WorldObject& WorldObject::operator=(WorldObject&& other) noexcept {
    if (this == &other) return *this;
    // Asked before the move, which may change where text_ keeps its bytes.
    bool ownsText = other.source_.data() == other.text_.data();
    ItemCode = std::move(other.ItemCode);
    X = other.X;
    Y = other.Y;
    Facet = other.Facet;
    text_ = std::move(other.text_);
    // A moved short string may live in a new place; re-point at it.
    source_ = ownsText ? std::string_view(text_) : other.source_;
    header_ = other.header_;
    hasHeader_ = other.hasHeader_;
    rawIsOutput_ = other.rawIsOutput_;
    spansReady_ = other.spansReady_;
    spans_ = std::move(other.spans_);
    other.Clear();
    return *this;
}

void WorldObject::SetBorrowed(std::string_view source, std::string_view header, bool rawIsOutput) {
    source_ = source;
    header_ = {static_cast<size_t>(header.data() - source.data()), header.size()};
    hasHeader_ = true;
    rawIsOutput_ = rawIsOutput;
    spansReady_ = false;
}

// The lines of a borrowed block: the header, then every line up to the empty
// line that ended the block or the end of the bytes.
void WorldObject::FindLines() const {
    spans_.clear();
    spans_.push_back(header_);
    const char* data = source_.data();
    const char* end = data + source_.size();
    const char* lineStart = FindLineFeed(data + header_.first, end);
    while (lineStart != end) {
        ++lineStart;
        if (IsEmptyLineAt(lineStart, static_cast<size_t>(end - lineStart))) break;  // the one that ended the block
        // The bytes ended right after an LF, so no further line begins here.
        if (lineStart == end) break;
        const char* lf = FindLineFeed(lineStart, end);
        const char* contentEnd = lf == end ? end : LineTextEnd(lineStart, lf);
        spans_.emplace_back(static_cast<size_t>(lineStart - data), static_cast<size_t>(contentEnd - lineStart));
        lineStart = lf;
    }
    spansReady_ = true;
}

void WorldObject::StartBlock(std::string_view headerLine) {
    Clear();
    hasHeader_ = true;
    AppendLine(headerLine);
}

void WorldObject::AppendLine(std::string_view line) {
    // The size before the append is where the line starts; no line end is stored, so "H1" then
    // "ab" gives {0, 2} and {2, 2}.
    spans_.emplace_back(text_.size(), line.size());
    text_.append(line);
    // The append may have moved the bytes, so the view is taken again.
    source_ = text_;
    header_ = spans_.front();
}

void WorldObject::Clear() {
    ItemCode.clear();
    text_.clear();
    source_ = {};
    header_ = {0, 0};
    hasHeader_ = false;
    rawIsOutput_ = false;
    spansReady_ = true;
    spans_.clear();
    X = 0;
    Y = 0;
    Facet = 0;
}

bool operator==(const WorldObject& a, const WorldObject& b) {
    if (a.ItemCode != b.ItemCode || a.X != b.X || a.Y != b.Y || a.Facet != b.Facet) return false;
    if (a.IsEmpty() != b.IsEmpty() || a.LineCount() != b.LineCount()) return false;
    // An empty object has no slot 0 to read.
    for (int32_t slot = 0; !a.IsEmpty() && slot <= a.LineCount(); ++slot) {
        if (a.Line(slot) != b.Line(slot)) return false;
    }
    return true;
}

}  // namespace scrubwell
