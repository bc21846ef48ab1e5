#pragma once
// What a line is, judged from its first bytes, and where a value's line
// ends: each test written once, for the general block read and the plain
// scan alike, which may only pick the lines worth asking about.
//
// 'available' is how many bytes are readable at 'at'; a key cut short by it
// is no key. The keys' bytes are taken when compiling, so that the AVX2 loops
// that inline these call nothing compiled without AVX2.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "FormatKeys.h"
#include "LineEnds.h"

namespace scrubwell {

// Whether a line is a header, from its text after any leading blanks (for a
// reader that has found none to trim, the line's own bytes).
[[gnu::always_inline]] inline bool IsHeaderText(std::string_view text) {
    return !text.empty() && text.front() == kHeaderOpen;
}

// Whether a line between blocks ends the objects of a world, from its text
// with blanks trimmed (for a reader that has found none to trim, the text).
[[gnu::always_inline]] inline bool IsEndMarkerText(std::string_view text) { return text == kEndMarker; }

// Whether a line is empty, from its text (the bytes before its LF or CR LF):
// it has none. A line of blanks is not empty.
[[gnu::always_inline]] inline bool IsEmptyLineText(std::string_view text) { return text.empty(); }

// Exactly kPositionKey, first column, capital P.
[[gnu::always_inline]] inline bool BeginsWithPositionKey(const char* at, size_t available) {
    static_assert(kPositionKey.size() == 2);
    constexpr char kFirst = kPositionKey[0];
    constexpr char kSecond = kPositionKey[1];
    return available >= 2 && at[0] == kFirst && at[1] == kSecond;
}

[[gnu::always_inline]] inline bool BeginsWithSerialKey(const char* at, size_t available) {
    constexpr const char* kText = kSerialKey.data();
    constexpr size_t kBytes = kSerialKey.size();
    return available >= kBytes && at[0] == kText[0] && std::memcmp(at, kText, kBytes) == 0;
}

[[gnu::always_inline]] inline bool BeginsWithContainerKey(const char* at, size_t available) {
    constexpr const char* kText = kContainerKey.data();
    constexpr size_t kBytes = kContainerKey.size();
    return available >= kBytes && at[0] == kText[0] && std::memcmp(at, kText, kBytes) == 0;
}

// Whether the value that stops at 'at' ends its line there: an LF, or a CR
// followed by one; a lone CR is a byte of the line. For a reader that knows
// two bytes readable at 'at', both taken in one load.
[[gnu::always_inline]] inline bool LineEndsAtReadable(const char* at) {
    uint16_t two;
    std::memcpy(&two, at, sizeof two);
    if constexpr (std::endian::native == std::endian::little) {
        return (two & 0xFF) == '\n' || two == ('\n' << 8 | '\r');
    } else {
        return (two >> 8) == '\n' || two == ('\r' << 8 | '\n');
    }
}

// The same test where the bytes end at 'end', which is no line end itself.
[[gnu::always_inline]] inline bool LineEndsAt(const char* at, const char* end) {
    if (end - at >= 2) return LineEndsAtReadable(at);
    return at != end && *at == '\n';
}

// IsEmptyLineText on the bytes of a line that starts at 'at': its LF, or
// its CR LF, comes first. Byte by byte: LineEndsAt's two-byte load costs
// the block scans more instructions.
[[gnu::always_inline]] inline bool IsEmptyLineAt(const char* at, size_t available) {
    if (available == 0) return false;
    if (at[0] == '\n') return true;
    return available >= 2 && at[0] == '\r' && at[1] == '\n';
}

// The text of the line that begins 'rest': up to its first LF, less a CR
// right before that LF. A line the bytes end without an LF runs to their
// end, a CR there included.
inline std::string_view LineTextOf(std::string_view rest) {
    const char* const end = rest.data() + rest.size();
    const char* const lf = FindLineFeed(rest.data(), end);
    const char* const textEnd = lf == end ? end : LineTextEnd(rest.data(), lf);
    return {rest.data(), static_cast<size_t>(textEnd - rest.data())};
}

}  // namespace scrubwell
