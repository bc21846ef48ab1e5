#pragma once
// What both block readers take from a block's text: the item code of its
// header and the usual form of a position line.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <cstring>
#include <string_view>

#include "FormatKeys.h"
#include "LineStarts.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scrubwell {

// The item code: the second blank-separated piece of the trimmed header
// without its last character. Blocks such as "[VarNames]" have no second
// piece; they get the empty code so that such saves can still be cleaned.
// Given where the first blank is (the header's size when it has none) and
// where the piece after it ends (the next blank, or the size): each reader
// finds those two its own way and asks this for the code.
[[gnu::always_inline]] inline std::string_view ItemCodeBetween(std::string_view header, size_t firstBlank,
                                                               size_t pieceEnd) {
    if (firstBlank >= header.size()) return {};
    const size_t pieceSize = pieceEnd - firstBlank - 1;
    return pieceSize == 0 ? std::string_view() : std::string_view(header.data() + firstBlank + 1, pieceSize - 1);
}

// The code of the trimmed header 'header'.
inline std::string_view ItemCodeOf(std::string_view header) {
    const size_t firstBlank = header.find(' ');
    if (firstBlank == std::string_view::npos) return ItemCodeBetween(header, header.size(), header.size());
    return ItemCodeBetween(header, firstBlank, std::min(header.find(' ', firstBlank + 1), header.size()));
}

// The world's objects are the [WORLD...] blocks. Any other block ([SECTOR
// ...], [VarNames], [GLOBALS]) holds settings: it is copied as it stands,
// and none of its lines is a position, a serial or a reference to a holder.
// 'header' is the trimmed header line.
[[gnu::always_inline]] inline bool IsSettingsHeader(std::string_view header) {
    // "[WORLD" compared as one word of its six bytes: clearing the bit that
    // makes a letter small is exact for letters, and the '[' is compared
    // whole. Headers are nearly always long enough for an eight-byte read.
    constexpr uint64_t kObjectStart = 0x444C524F575Bull;  // "[WORLD", first byte lowest
    constexpr uint64_t kMask = 0xDFDFDFDFDFFFull;
    uint64_t word = 0;
    if (header.size() >= 8) {
        std::memcpy(&word, header.data(), 8);
    } else if (header.size() >= 6) {
        std::memcpy(&word, header.data(), 6);
    } else {
        return true;
    }
    return (word & kMask) != kObjectStart;
}

// In a settings block no line gives a position, a serial or a holder
// reference, whatever it holds: a reader forgets the ones it found, its
// first serial line and first holder reference line becoming kNoLine and its
// position lines emptied by 'forgetPositionLines', each reader keeping them
// its own way. 'settings' is IsSettingsHeader of the block's header, which
// the general reader must ask before its block read moves the header. In
// place, and nothing to do for a world object: what the readers found stays
// where they keep it, not copied across the calls that follow.
template <typename ForgetPositionLines>
[[gnu::always_inline]] inline void ForgetSettingsBlockLines(bool settings, ForgetPositionLines&& forgetPositionLines,
                                                            size_t& serialLine, size_t& containerLine) {
    if (!settings) [[likely]] return;
    forgetPositionLines();
    serialLine = containerLine = kNoLine;
}

enum class PlainPosition { Set, Ordinary, NeedsConversion };

// A position line's pieces, after its key, are separated by commas. Of them
// only x, y and the facet are read; the third and any after the facet are
// never looked at, so a reader may stop counting after the facet.
inline constexpr char kPositionPieceSeparator = ',';
inline constexpr size_t kXPiece = 0;
inline constexpr size_t kYPiece = 1;
inline constexpr size_t kUnreadPiece = 2;
inline constexpr size_t kFacetPiece = 3;
inline constexpr size_t kPositionPiecesRead = kFacetPiece + 1;
// In the order a conversion meets them, so that a failure names the first
// bad one.
inline constexpr size_t kPiecesRead[] = {kXPiece, kYPiece, kFacetPiece};

// Where the piece of 'text' that begins at 'from' ends: at the next
// separator, or at the text's end.
inline size_t PieceEndOf(std::string_view text, size_t from) {
    const size_t found = text.find(kPositionPieceSeparator, from);
    return found == std::string_view::npos ? text.size() : found;
}

// A line of fewer than two pieces is an ordinary line of its block: it sets
// nothing and replaces nothing.
inline bool PiecesSetPosition(size_t pieces) { return pieces >= 2; }

// What a position line of 'pieces' pieces gives, every reader's answer, from
// the values of the pieces that are read (kPiecesRead): the facet is 0 on a
// line without one.
inline PlainPosition PositionOfPieces(const int32_t (&values)[kPositionPiecesRead], size_t pieces, int32_t& x,
                                      int32_t& y, int32_t& facet) {
    if (!PiecesSetPosition(pieces)) return PlainPosition::Ordinary;
    x = values[kXPiece];
    y = values[kYPiece];
    facet = pieces > kFacetPiece ? values[kFacetPiece] : 0;
    return PlainPosition::Set;
}

// PositionOfPieces for a reader that converts the pieces it needs one by one:
// 'piece(index, value)' is false when piece 'index' gives no value, and the
// position is then left alone (NeedsConversion) for the caller to decide.
template <typename ReadPiece>
inline PlainPosition ConvertPositionPieces(size_t pieces, ReadPiece&& piece, int32_t& x, int32_t& y,
                                           int32_t& facet) {
    int32_t values[kPositionPiecesRead] = {};
    if (PiecesSetPosition(pieces)) {
        for (size_t index : kPiecesRead) {
            if (index < pieces && !piece(index, values[index])) return PlainPosition::NeedsConversion;
        }
    }
    return PositionOfPieces(values, pieces, x, y, facet);
}

// A piece of one to nine digits is read as its value, which always fits 32
// bits signed; any other piece takes the general conversion (TextToInteger).
// A template, so that each reader's count is tested in its own width.
inline constexpr unsigned kMostPlainDigits = 9;
template <std::unsigned_integral Count>
inline bool IsPlainDigitCount(Count digits) {
    return digits >= 1 && digits <= kMostPlainDigits;
}

namespace wide {

// Bit i set when from[i] is an ASCII digit, for 32 bytes.
inline uint32_t DigitMask32(const char* from) {
#if defined(__SSE2__)
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    auto half = [&](const char* at) {
        __m128i offset = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), zero);
        __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(offset, nine), offset);
        return static_cast<uint32_t>(_mm_movemask_epi8(isDigit));
    };
    return half(from) | (half(from + 16) << 16);
#else
    uint32_t mask = 0;
    for (int i = 0; i < 32; ++i) mask |= static_cast<uint32_t>(static_cast<unsigned>(from[i] - '0') < 10) << i;
    return mask;
#endif
}

// The value of 'count' (1 to 8) digits at 'from', eight bytes of which are
// read: the digits are shifted to the top of a word, the bytes after them
// out of it, and the word is folded in three multiplications.
inline uint32_t EightDigitsValue(const char* from, unsigned count) {
    uint64_t word;
    std::memcpy(&word, from, 8);
    word -= 0x3030303030303030ull;  // a borrow only runs into the bytes shifted out
    word <<= 8 * (8 - count);
    word = (word * 10) + (word >> 8);
    word = (((word & 0x000000FF000000FFull) * 0x000F424000000064ull) +
            (((word >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull)) >> 32;
    return static_cast<uint32_t>(word);
}

// The value of 'count' (1 to 4) digits at 'from', four bytes of which are read.
inline uint32_t FourDigitsValue(const char* from, unsigned count) {
    uint32_t word;
    std::memcpy(&word, from, 4);
    word -= 0x30303030u;
    word <<= 8 * (4 - count);
    word = (word * 10) + (word >> 8);
    return (((word & 0x00FF00FFu) * 0x00640001u) >> 16) & 0xFFFFu;
}

// Positions are mostly short numbers, so those are folded in fewer steps.
inline uint32_t DigitsValue(const char* from, unsigned count) {
    static_assert(kMostPlainDigits == 9, "one digit and eight are folded at most");
    if (count == 1) return static_cast<uint32_t>(from[0] - '0');
    if (count <= 4) return FourDigitsValue(from, count);
    if (count <= 8) return EightDigitsValue(from, count);
    return static_cast<uint32_t>(from[0] - '0') * 100000000u + EightDigitsValue(from + 1, 8);
}

}  // namespace wide

// The digits from 'next' on, before 'end': where they stop, and their value
// when they are a plain count (IsPlainDigitCount; 0 otherwise), folded by
// wide::DigitsValue as the wide reader folds them. Its reads run up to
// kDigitsValueReadBytes past the digits' start; where the bytes before 'end'
// are fewer, it folds a copy of the digits.
inline constexpr size_t kDigitsValueReadBytes = 9;  // one digit and eight at most (DigitsValue)
static_assert(kDigitsValueReadBytes == kMostPlainDigits);
inline const char* ReadDigitRun(const char* next, const char* end, uint32_t& value) {
    const char* stop = next;
    while (stop != end && static_cast<unsigned>(*stop - '0') < 10) ++stop;
    const auto count = static_cast<unsigned>(stop - next);
    value = 0;
    if (!IsPlainDigitCount(count)) return stop;
    if (end - next >= static_cast<ptrdiff_t>(kDigitsValueReadBytes)) {
        value = wide::DigitsValue(next, count);
    } else {
        char digits[kDigitsValueReadBytes] = {};
        for (unsigned i = 0; i < count; ++i) digits[i] = next[i];
        value = wide::DigitsValue(digits, count);
    }
    return stop;
}

// The usual position line, each piece of one to nine digits and the line
// ended by LF or CR LF, read with a loop per piece instead of a test per
// byte. Anything else is left to the general reader, which then answers.
inline std::optional<PlainPosition> ReadDigitsPosition(std::string_view bytes, size_t at, int32_t& x, int32_t& y,
                                                       int32_t& facet) {
    const char* next = bytes.data() + at + kPositionKey.size();
    const char* const end = bytes.data() + bytes.size();
    int32_t values[kPositionPiecesRead] = {};
    size_t pieces = 0;
    for (;;) {
        const char* start = next;
        uint32_t value;
        next = ReadDigitRun(next, end, value);
        if (!IsPlainDigitCount(static_cast<size_t>(next - start)) || next == end) return std::nullopt;
        values[pieces++] = static_cast<int32_t>(value);
        char after = *next;
        if (after == kPositionPieceSeparator) {
            if (pieces == kPositionPiecesRead) break;
            ++next;
            continue;
        }
        if (LineEndsAt(next, end)) break;
        return std::nullopt;
    }
    return PositionOfPieces(values, pieces, x, y, facet);
}

// Bytes a caller of the wide readers below must have readable from the start
// they are given, whatever the text's own length.
constexpr size_t kWideReadBytes = 48;


// ReadDigitsPosition for the line at 'at' in 'bytes', reading whole words:
// the answer is ReadDigitsPosition's. kWideReadBytes from the line's start
// must be readable; a line too long for one look goes the byte-wise way.
inline std::optional<PlainPosition> ReadDigitsPositionWide(std::string_view bytes, size_t at, int32_t& x, int32_t& y,
                                                           int32_t& facet) {
    const char* from = bytes.data() + at + kPositionKey.size();
    const uint32_t nonDigits = ~wide::DigitMask32(from);
    int32_t values[kPositionPiecesRead] = {};
    size_t pieces = 0;
    unsigned start = 0;
    for (;;) {
        const uint32_t ahead = nonDigits >> start;
        if (ahead == 0) return ReadDigitsPosition(bytes, at, x, y, facet);
        const unsigned digits = static_cast<unsigned>(__builtin_ctz(ahead));
        if (!IsPlainDigitCount(digits)) return std::nullopt;
        // Only checked: no reader takes the unread piece's value.
        if (pieces != kUnreadPiece) values[pieces] = static_cast<int32_t>(wide::DigitsValue(from + start, digits));
        ++pieces;
        const unsigned after = start + digits;
        const char next = from[after];
        if (next == kPositionPieceSeparator) {
            if (pieces == kPositionPiecesRead) break;
            start = after + 1;
            if (start >= 32) return ReadDigitsPosition(bytes, at, x, y, facet);
            continue;
        }
        if (LineEndsAtReadable(from + after)) break;
        return std::nullopt;
    }
    return PositionOfPieces(values, pieces, x, y, facet);
}

// The position lines at 'lines' in 'bytes', in order, each read as
// ReadDigitsPositionWide reads it: false when one is not in the usual form;
// 'set' when one set the position.
inline bool ReadPositionLinesWide(std::string_view bytes, std::span<const size_t> lines, bool& set, int32_t& x,
                                  int32_t& y, int32_t& facet) {
    for (size_t line : lines) {
        std::optional<PlainPosition> read = ReadDigitsPositionWide(bytes, line, x, y, facet);
        if (!read) return false;
        set = set || *read == PlainPosition::Set;
    }
    return true;
}

// ItemCodeOf for a header of which kWideReadBytes are readable from its start.
[[gnu::always_inline]] inline std::string_view ItemCodeOfWide(std::string_view header) {
#if defined(__SSE2__)
    if (header.size() >= 32) return ItemCodeOf(header);
    const __m128i blank = _mm_set1_epi8(' ');
    auto half = [&](const char* at) {
        return static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), blank)));
    };
    uint32_t blanks = (half(header.data()) | (half(header.data() + 16) << 16)) & ((1u << header.size()) - 1);
    if (blanks == 0) return ItemCodeBetween(header, header.size(), header.size());
    const unsigned firstBlank = static_cast<unsigned>(__builtin_ctz(blanks));
    blanks &= blanks - 1;
    const unsigned pieceEnd = blanks ? static_cast<unsigned>(__builtin_ctz(blanks)) : static_cast<unsigned>(header.size());
    return ItemCodeBetween(header, firstBlank, pieceEnd);
#else
    return ItemCodeOf(header);
#endif
}

// The item code of a block from its own bytes, its header 'headerLength'
// bytes long: read wide only when the block holds kWideReadBytes itself, as
// a block read ahead and taken from a buffer's end may not have more behind
// it.
inline std::string_view ItemCodeOfBlock(std::string_view block, size_t headerLength) {
    const std::string_view header = block.substr(0, headerLength);
    return block.size() >= kWideReadBytes ? ItemCodeOfWide(header) : ItemCodeOf(header);
}

}  // namespace scrubwell
