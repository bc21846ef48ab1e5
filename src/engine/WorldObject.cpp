/*
 * Builds and compares blocks held as one run of text plus a start and length per line. The spans
 * are offsets and not pointers, so they stay right when the text grows and moves.
 */
#include "WorldObject.h"

namespace scrubwell {

void WorldObject::StartBlock(std::string_view headerLine) {
    text_.clear();
    spans_.clear();
    ItemCode.clear();
    AppendLine(headerLine);
}

void WorldObject::AppendLine(std::string_view line) {
    // Taken before the append, while the text's size is still this line's start.
    spans_.emplace_back(text_.size(), line.size());
    text_.append(line);
}

void WorldObject::ClearLines() {
    text_.clear();
    spans_.clear();
    ItemCode.clear();
}

void WorldObject::Clear() {
    ClearLines();
    X = 0;
    Y = 0;
    Facet = 0;
}

bool operator==(const WorldObject& a, const WorldObject& b) {
    if (a.ItemCode != b.ItemCode || a.X != b.X || a.Y != b.Y || a.Facet != b.Facet) return false;
    // LineCount is 0 both for an empty object and for one with just a header, so emptiness is
    // compared as well.
    if (a.LineCount() != b.LineCount() || a.IsEmpty() != b.IsEmpty()) return false;
    if (a.IsEmpty()) return true;
    for (int32_t slot = 0; slot <= a.LineCount(); ++slot) {
        if (a.Line(slot) != b.Line(slot)) return false;
    }
    return true;
}

}  // namespace scrubwell
