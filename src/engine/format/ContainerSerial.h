#pragma once
// Serials tie a held object (CONT=) to what holds it (SERIAL=). The server
// writes them in hexadecimal with a leading 0 ("040002606").

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "FormatKeys.h"
#include "LineEnds.h"

namespace scrubwell {

// Blanks and tabs trimmed from both ends, an optional 0x or 0X, then 1 to 16
// hex digits in either case and nothing else; any other text is no serial.
std::optional<uint64_t> ParseSerial(std::string_view value);

// The same for the value at the start of 'rest', which runs to its line's end
// (LF, less a CR before it) or, on a last line without one, to its end. The
// usual value, up to sixteen hex digits and the line end, is read sixteen
// bytes at once when the view holds eighteen; nothing past the view is read.
std::optional<uint64_t> ParseSerialLine(std::string_view rest);

// ParseSerialLine for the line at 'line' in 'bytes', after its key of
// 'keyBytes'; none when there is no such line (kNoLine). Inline: about half
// the blocks have no holder line, and that answer needs no call.
inline std::optional<uint64_t> SerialOfLineAt(std::string_view bytes, size_t line, size_t keyBytes) {
    if (line == kNoLine) return std::nullopt;
    return ParseSerialLine(bytes.substr(line + keyBytes));
}

}  // namespace scrubwell
