#pragma once
// Finding line ends sixteen bytes at a time: world files are mostly short
// lines, where a library call per line costs more than the search itself.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FormatKeys.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scrubwell {

// The bits of the LF bytes among the sixteen at 'from'.
inline uint32_t LineFeedMask16(const char* from) {
#if defined(__SSE2__)
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
#else
    uint32_t mask = 0;
    for (int i = 0; i < 16; ++i) mask |= static_cast<uint32_t>(from[i] == '\n') << i;
    return mask;
#endif
}

// For the 64 bytes at 'from': which are LF, which are CR, and which are
// followed by a byte that can open a line worth a look (LF or CR: an empty
// line; 'P': a position line). Reads one byte past the 64.
struct ChunkMasks {
    uint64_t LineFeeds;
    uint64_t CarriageReturns;
    uint64_t BeforeNotable;
};

constexpr size_t kChunkBytes = 64;

// Where a block read's chunk loop stands between calls (see ChunkScan.h).
constexpr size_t kNoLine = ~size_t{0};

struct ChunkScanState {
    size_t Scan = 0;       // the next chunk
    size_t LineStart = 0;  // the line after the last LF seen
    size_t KeepFrom = 0;   // the block's first byte: line offsets count from here
    size_t MaxBytes = 0;
    int64_t LinesRead = 0;
    bool EveryEndIsCrLf = true;
    std::vector<size_t>* PositionLines = nullptr;
    size_t SerialLine = kNoLine;     // the first SERIAL= line, when serials are wanted
    size_t ContainerLine = kNoLine;  // the first CONT= line, likewise
};

// EmptyLine: LineStart is the empty line that ends the block. NeedBytes: fewer
// than a chunk and its look-ahead are left. TooLong: the block passed MaxBytes.
enum class ChunkScanStop { EmptyLine, NeedBytes, TooLong };

// A plain block: its header begins the line and has no blank before its
// line end, every line ends with CR LF, and an empty line ends it. Nearly
// every block a server writes is one; those are read by one scan that finds
// only what the run needs, and written as they stand.
constexpr size_t kMaxPlainPositionLines = 4;
// Anything longer is left to the general block read and its own limit.
constexpr size_t kMaxPlainBlockBytes = size_t{1} << 18;

// Bytes past a chunk a plain scan wants buffered: enough for the keys, and
// for the wide readers of BlockText.h at any line that starts in the chunk.
constexpr size_t kPlainLookAhead = 64;

struct PlainBlockMarks {
    size_t HeaderEnd = 0;  // the header's LF
    size_t End = 0;        // one past the LF of the empty line
    int64_t Lines = 0;     // the empty line and the header included
    size_t PositionCount = 0;
    size_t PositionLines[kMaxPlainPositionLines] = {};  // where each position line (kPositionKey) begins
    size_t SerialLine = kNoLine;     // the first SERIAL= line, when serials are wanted
    size_t ContainerLine = kNoLine;  // the first CONT= line, likewise
    size_t NextEvent = 0;            // the first scan event after the block
};

// An LF a plain read must look at (one not after a CR, or one before a byte
// that may open a line worth a look), as its offset in the buffer and the
// LFs before it since the scan began.
inline uint64_t PlainEvent(size_t offset, uint32_t lineFeedsBefore) {
    return static_cast<uint64_t>(offset) | (static_cast<uint64_t>(lineFeedsBefore) << 32);
}
inline size_t PlainEventOffset(uint64_t event) { return static_cast<size_t>(event & 0xFFFFFFFFu); }
inline uint32_t PlainEventLineFeedsBefore(uint64_t event) { return static_cast<uint32_t>(event >> 32); }

// Kept out of line, so that the AVX2 loop calls no code compiled for it.
void NotePositionLine(std::vector<size_t>& positionLines, size_t offset);

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SCRUBWELL_HAVE_AVX2_CHUNKS 1
ChunkScanStop ScanChunksAvx2(const char* data, size_t end, ChunkScanState& state, bool serials);
bool CpuHasAvx2();
size_t ScanPlainEventsAvx2(const char* data, size_t from, size_t end, size_t limit, uint32_t& lineFeedsSoFar,
                           uint64_t* events, size_t& eventCount, bool serials);
#endif

inline ChunkMasks ClassifyChunkSse2(const char* from) {
    ChunkMasks masks{0, 0, 0};
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i p = _mm_set1_epi8(kPositionKey[0]);
    for (int part = 0; part < 4; ++part) {
        const char* at = from + part * 16;
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        __m128i notable = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(after, lf), _mm_cmpeq_epi8(after, cr)),
                                       _mm_cmpeq_epi8(after, p));
        int shift = part * 16;
        masks.LineFeeds |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))) << shift;
        masks.CarriageReturns |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))) << shift;
        masks.BeforeNotable |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(notable))) << shift;
    }
#else
    for (size_t i = 0; i < kChunkBytes; ++i) {
        char next = from[i + 1];
        masks.LineFeeds |= static_cast<uint64_t>(from[i] == '\n') << i;
        masks.CarriageReturns |= static_cast<uint64_t>(from[i] == '\r') << i;
        masks.BeforeNotable |= static_cast<uint64_t>(next == '\n' || next == '\r' || next == kPositionKey[0]) << i;
    }
#endif
    return masks;
}

// Set bits, without relying on a popcount instruction.
inline uint32_t CountBits(uint64_t mask) {
#if defined(__POPCNT__)
    return static_cast<uint32_t>(__builtin_popcountll(mask));
#else
    mask = mask - ((mask >> 1) & 0x5555555555555555ull);
    mask = (mask & 0x3333333333333333ull) + ((mask >> 2) & 0x3333333333333333ull);
    mask = (mask + (mask >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<uint32_t>((mask * 0x0101010101010101ull) >> 56);
#endif
}

// The first LF in [from, end), or end.
[[gnu::always_inline]] inline const char* FindLineFeed(const char* from, const char* end) {
    // Most lines, headers included, end within 32 bytes: one branch for both
    // halves.
    while (end - from >= 32) {
        if (uint32_t mask = LineFeedMask16(from) | (LineFeedMask16(from + 16) << 16)) {
            return from + __builtin_ctz(mask);
        }
        from += 32;
    }
    if (end - from >= 16) {
        if (uint32_t mask = LineFeedMask16(from)) return from + __builtin_ctz(mask);
        from += 16;
    }
    const void* lf = std::memchr(from, '\n', static_cast<size_t>(end - from));
    return lf ? static_cast<const char*>(lf) : end;
}

// Where the text of the line from 'start' to its LF at 'lf' stops: a CR
// right before the LF belongs to the line end.
[[gnu::always_inline]] inline const char* LineTextEnd(const char* start, const char* lf) {
    return lf > start && lf[-1] == '\r' ? lf - 1 : lf;
}

}  // namespace scrubwell
