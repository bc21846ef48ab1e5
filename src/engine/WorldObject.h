#pragma once
// One object block of a world file. The lines live in one text buffer that is
// reused from object to object, so reading a file allocates nothing per line
// once the buffers have grown to the largest block seen.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scrubwell {

class WorldObject {
public:
    std::string ItemCode;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Facet = 0;

    // Slot 0 is the header line (trimmed), slots 1..LineCount() the block's
    // other lines as read. An empty object has no header line.
    std::string_view Line(int32_t slot) const {
        const auto& [start, length] = spans_[static_cast<size_t>(slot)];
        return std::string_view(text_).substr(start, length);
    }
    int32_t LineCount() const { return spans_.empty() ? 0 : static_cast<int32_t>(spans_.size()) - 1; }
    bool IsEmpty() const { return spans_.empty(); }
    // Bytes held by the block's lines, for the size guard of the reader.
    size_t TextSize() const { return text_.size(); }

    // Starts a new block: the header replaces everything but the position.
    void StartBlock(std::string_view headerLine);
    void AppendLine(std::string_view line);
    // Strings emptied and numbers zeroed, buffers kept for reuse.
    void Clear();
    // Same as Clear, but the position and facet stay.
    void ClearLines();

    friend bool operator==(const WorldObject& a, const WorldObject& b);

private:
    std::string text_;
    std::vector<std::pair<size_t, size_t>> spans_;
};

}  // namespace scrubwell
