#pragma once
// What comes before a world file's first block: a byte order mark, then the
// preamble's lines. The pass that writes copies them and the first pass of
// a run whose contents follow passes over them; both ask here, so each pass
// starts its blocks at the same line.

#include <cstdint>
#include <string_view>

#include "FileTable.h"
#include "FormatKeys.h"
#include "Result.h"
#include "RunFlow.h"

namespace scrubwell {

// Editors put one at the start of a file; the run keeps it as it was and reads
// the line after it as if it were not there.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether the input starts with a byte order mark; either way the next read
// begins after it.
inline Result<bool> SkipByteOrderMark(FileTable& files, int32_t fileNumber) {
    return files.SkipPrefix(fileNumber, kByteOrderMark);
}

enum class PreambleEnd { HeaderLine, EndOfInput, Stopped };

// Hands each line before the first one that starts with "[" to onLine, empty
// ones too; an input with no such line is all preamble, its last line
// included. The line that ends the preamble is left unread for the object
// reader, so the input is never opened a second time for it (a pipe could
// not give it back). Stopped: onLine returned Flow::Stop.
template <typename OnLine>
Result<PreambleEnd> WalkPreamble(FileTable& files, int32_t fileNumber, OnLine&& onLine) {
    for (;;) {
        Result<bool> atEnd = files.AtEnd(fileNumber);
        if (!atEnd) return atEnd.failure();
        if (atEnd.value()) return PreambleEnd::EndOfInput;
        if (files.NextLineBeginsWith(fileNumber, kHeaderOpen)) return PreambleEnd::HeaderLine;
        Result<std::string_view> line = files.ReadLine(fileNumber);
        if (!line) return line.failure();
        if (onLine(line.value()) == Flow::Stop) return PreambleEnd::Stopped;
    }
}

}  // namespace scrubwell
