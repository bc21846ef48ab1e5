#pragma once
// What a pass needs to know of one block, in one shape whichever reader read
// it. A plain block's (see LineEnds.h) is made by one function, whether the
// run's own thread scans the block or a thread reading ahead does. A block
// that RecordOf declines is read by the general reader, which has every odd
// case and describes the block in the same shape (WorldReader::LastRecord),
// without verdicts.

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "BlockText.h"
#include "ContainerSerial.h"
#include "ContentsIndex.h"
#include "FormatKeys.h"
#include "LineReader.h"
#include "ObjectJudge.h"
#include "RunOptions.h"
#include "WorldObject.h"

namespace scrubwell {

// The JudgedBy of a record nobody judged (the general reader's): no
// generation of the lists is ever this one, so the pass judges it.
constexpr uint64_t kNotJudged = ~uint64_t{0};

// Small: a few thousand wait per slice read ahead.
struct BlockRecord {
    uint64_t Offset = 0;  // where its header line starts in the file
    uint64_t Serial = 0;
    uint64_t Container = 0;
    // The lists' generation its verdicts were judged by (see FilterTables).
    uint64_t JudgedBy = 0;
    uint32_t Length = 0;  // its bytes, the empty line after it included
    uint32_t Lines = 0;
    uint32_t HeaderLength = 0;  // its header line without the line end
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Facet = 0;
    bool Settings = false;  // a settings block: no position, serials or verdicts
    bool PositionSet = false;
    bool HasSerial = false;
    bool HasContainer = false;
    // The judge's verdicts on its own lines and, when PositionSet, the place.
    OwnVerdicts Verdicts;
    // Where its position lines begin, from its first byte, when the pass
    // does not read its place (see RecordJudge::ReadPlace).
    uint8_t PositionLineCount = 0;
    uint32_t PositionLineAt[kMaxPlainPositionLines] = {};
    // What RecordOf leaves as it is where the block has none of it: a record
    // made again for every block is cleared only there.
    void ClearFacts() {
        PositionSet = HasSerial = HasContainer = false;
        X = Y = Facet = 0;
        Serial = Container = 0;
    }
    std::optional<uint64_t> SerialValue() const { return HasSerial ? std::optional<uint64_t>(Serial) : std::nullopt; }
    std::optional<uint64_t> ContainerValue() const {
        return HasContainer ? std::optional<uint64_t>(Container) : std::nullopt;
    }
};

// How a pass judges a block by its own lines, and what else it needs of it:
// only the first pass of a run whose contents follow their holder needs the
// serials, and its second pass has every verdict already, so it needs
// neither the item code nor the place: only where the position lines are,
// for what they leave to the objects after them. The first pass also needs
// the place verdicts of every object (see OwnVerdictsOf).
struct RecordJudge {
    const RunOptions& Options;
    JudgeLists Lists;
    uint64_t Generation = 0;
    bool FindSerials = true;
    bool Judge = true;
    bool ReadPlace = true;
    bool EveryPlace = true;
};

// The record of the plain block 'marks' describe (the next unread bytes of
// 'reader'), or false when the general reader must read it (a position line
// to convert). 'lines' is the caller's own, for the property filter's
// reading. Inline: it runs once per block.
[[gnu::always_inline]] inline bool RecordOf(const LineReader& reader, const PlainBlockMarks& marks,
                                            const RecordJudge& judge, WorldObject& lines, BlockRecord& record) {
    const std::string_view buffered = reader.Buffered();
    const size_t start = reader.NextUnread();
    const std::string_view header = PlainHeader(reader, marks);
    record.Settings = IsSettingsHeader(header);
    size_t positionCount = marks.PositionCount;
    size_t serialLine = marks.SerialLine;
    size_t containerLine = marks.ContainerLine;
    ForgetSettingsBlockLines(record.Settings, [&] { positionCount = 0; }, serialLine, containerLine);
    const std::span<const size_t> positionLines(marks.PositionLines, positionCount);
    // Before the position lines, which may yet decline the block: the serial
    // lines' offsets are then not kept across that read.
    if (judge.FindSerials) {
        std::optional<uint64_t> serial = SerialOfLineAt(buffered, serialLine, kSerialKey.size());
        std::optional<uint64_t> container = SerialOfLineAt(buffered, containerLine, kContainerKey.size());
        record.HasSerial = serial.has_value();
        record.Serial = serial.value_or(0);
        record.HasContainer = container.has_value();
        record.Container = container.value_or(0);
    }
    if (!judge.ReadPlace) {
        record.PositionLineCount = static_cast<uint8_t>(positionLines.size());
        for (size_t i = 0; i < positionLines.size(); ++i) {
            record.PositionLineAt[i] = static_cast<uint32_t>(positionLines[i] - start);
        }
    } else if (!ReadPositionLinesWide(buffered, positionLines, record.PositionSet, record.X, record.Y, record.Facet)) {
        return false;
    }
    record.HeaderLength = static_cast<uint32_t>(header.size());
    record.Length = static_cast<uint32_t>(marks.End - start);
    record.Lines = static_cast<uint32_t>(marks.Lines);
    record.JudgedBy = judge.Generation;
    if (!judge.Judge) return true;
    ObjectFacts facts{ItemCodeOfWide(header), record.X, record.Y, record.Facet, record.Settings, nullptr};
    if (NeedsLines(judge.Options)) {
        lines.SetBorrowed(buffered.substr(start, marks.End - start), header, true);
        facts.Lines = &lines;
    }
    record.Verdicts = OwnVerdictsOf(judge.Options, judge.Lists, facts, record.PositionSet, judge.EveryPlace);
    return true;
}

}  // namespace scrubwell
