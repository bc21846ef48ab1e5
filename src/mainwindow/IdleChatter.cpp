/*
 * Picks the text for each timer tick from the idle flag, two object counts and two counters kept
 * between ticks. A busy tick restarts the idle count but leaves the remark position, so remarks
 * resume where they stopped. An empty result means the shown text stays.
 */
#include "IdleChatter.h"

#include <array>

namespace scrubwell::gui {

namespace {

// Must stay below 255: the 8-bit tick count could never exceed that, and no remark would come.
constexpr uint8_t kTicksBetweenRemarks = 250;

const std::array<const char*, kRemarkCount> kRemarks = {
    "(Helloooo....)",
    "Are you gonna do anything?",
    "...",
    "You bore me....",
    "Lets get to work.",
    "*hums happy birthday*",
    "Wtf?",
    "God you are slow....",
    "I'M BORED!  LOAD SOMETHING!",
    "You are going insane....",
    "Programs don't talk to you :P",
    "Si teh munky. :D",
    "(Pacing like a mindless robot)",
};

}  // namespace

QString FirstInfoLine() { return QString::fromLatin1(kRemarks[kRemarkCount - 1]); }

std::optional<QString> Remark(int number) {
    if (number < 1 || number > kRemarkCount) return std::nullopt;
    return QString::fromLatin1(kRemarks[static_cast<size_t>(number - 1)]);
}

namespace {

QString CountLine(const QString& verb, int64_t count) {
    // A blank holds the sign of a number of 0 or more.
    const QString sign = count >= 0 ? QStringLiteral(" ") : QString();
    // 5 gives two blanks before the digit; -5 gives one, then its own minus.
    return verb + QLatin1Char(' ') + sign + QString::number(count) + QStringLiteral(" objects.");
}

}  // namespace

QString ProgressLine(int64_t processedCount) { return CountLine(QStringLiteral("Processed"), processedCount); }

QString ReadingLine(int64_t readingCount) { return CountLine(QStringLiteral("Reading"), readingCount); }

std::optional<QString> IdleChatter::Tick(Boolean16 idleFlag, int64_t readingCount, int64_t processedCount) {
    if (idleFlag == kFalse) {
        IdleTicks = 1;
        return readingCount != 0 ? ReadingLine(readingCount) : ProgressLine(processedCount);
    }
    IdleTicks = static_cast<uint8_t>(IdleTicks + 1);
    // Counting from 1, the 250th idle tick reaches 251 and passes; a new object starts at 0 and
    // needs 251.
    if (IdleTicks <= kTicksBetweenRemarks) return std::nullopt;
    ChatterIndex = static_cast<uint8_t>(ChatterIndex + 1);
    IdleTicks = 1;
    // After remark 13 the index becomes 14 and returns to 1.
    if (ChatterIndex > kRemarkCount) ChatterIndex = 1;
    return Remark(ChatterIndex);
}

}  // namespace scrubwell::gui
