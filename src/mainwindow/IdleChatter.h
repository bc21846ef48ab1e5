#pragma once
// What lblInfo says on each tick of Timer1: the progress of a run, or every
// 250 idle ticks the next of thirteen remarks.

#include <QString>
#include <cstdint>
#include <optional>

#include "ProgramState.h"

namespace scrubwell::gui {

constexpr int kRemarkCount = 13;

// The text lblInfo starts with; it is also the last remark of the cycle.
QString FirstInfoLine();

// Remark 1 to 13; nothing for any other number.
std::optional<QString> Remark(int number);

// "Processed", a sign position, the count and " objects.".
QString ProgressLine(int64_t processedCount);
// The same for the first pass of a run: "Reading", a sign position, ....
QString ReadingLine(int64_t readingCount);

class IdleChatter {
public:
    // Counted in 8 bits, wrapping as such a counter does.
    uint8_t IdleTicks = 0;
    uint8_t ChatterIndex = 0;

    // One tick; the new text of lblInfo, or nothing when it stays. A run
    // shows its first pass while readingCount is not 0.
    std::optional<QString> Tick(Boolean16 idleFlag, int64_t readingCount, int64_t processedCount);
};

}  // namespace scrubwell::gui
