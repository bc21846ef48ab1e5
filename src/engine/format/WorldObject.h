#pragma once
// One object block of a world file. While the run streams, an object's bytes
// are a view into the reader's buffer (valid until the next read) and its
// lines are found only when someone asks for them, so a kept block that the
// output holds unchanged costs one copy and nothing per line. A copy of the
// object owns its text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scrubwell {

class WorldObject {
public:
    WorldObject() = default;
    WorldObject(const WorldObject& other) { *this = other; }
    WorldObject& operator=(const WorldObject& other);
    WorldObject(WorldObject&& other) noexcept { *this = std::move(other); }
    WorldObject& operator=(WorldObject&& other) noexcept;

    std::string ItemCode;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Facet = 0;

    // Slot 0 is the header line (trimmed), slots 1..LineCount() the block's
    // other lines as read. An empty object has no header line.
    std::string_view Line(int32_t slot) const {
        const auto& [start, length] = Spans()[static_cast<size_t>(slot)];
        return source_.substr(start, length);
    }
    // Line(0), found without looking for the other lines.
    std::string_view Header() const {
        return hasHeader_ ? source_.substr(header_.first, header_.second) : std::string_view();
    }
    int32_t LineCount() const { return hasHeader_ ? static_cast<int32_t>(Spans().size()) - 1 : 0; }
    bool IsEmpty() const { return !hasHeader_; }

    // When the block's bytes in the input are exactly what the output holds
    // for it (header without blanks around it, every line ended by CR LF, an
    // empty line after it), they can be written in one piece.
    bool RawIsOutput() const { return rawIsOutput_; }
    std::string_view RawBytes() const { return source_; }

    // An object over bytes the reader keeps: from the start of the header
    // line (whose trimmed part is 'header', a view into 'source') to the end
    // of the block, including the empty line that ended it.
    void SetBorrowed(std::string_view source, std::string_view header, bool rawIsOutput);
    // Builds an owned object line by line.
    void StartBlock(std::string_view headerLine);
    void AppendLine(std::string_view line);

    // Strings emptied and numbers zeroed, buffers kept for reuse.
    void Clear();

    friend bool operator==(const WorldObject& a, const WorldObject& b);

private:
    using Span = std::pair<size_t, size_t>;
    const std::vector<Span>& Spans() const {
        if (!spansReady_) FindLines();
        return spans_;
    }
    void FindLines() const;

    std::string text_;          // the owned bytes, when the object owns them
    std::string_view source_;   // the block's bytes: text_ or the reader's buffer
    Span header_{0, 0};         // the trimmed header within source_
    bool hasHeader_ = false;
    bool rawIsOutput_ = false;
    mutable bool spansReady_ = true;
    mutable std::vector<Span> spans_;
};

}  // namespace scrubwell
