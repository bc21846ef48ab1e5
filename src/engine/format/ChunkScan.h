// The inner loops of the block reads, 64 bytes at a time: the general one and
// the plain scan's (see LineEnds.h). Included by
// LineReader.cpp for the SSE2 form and by LineEndsAvx2.cpp, under an AVX2
// target, for the AVX2 form: the classifier is then inlined into the loop and
// the line counts use the popcount instruction, which a call per chunk would
// lose. Everything here has internal linkage, so the two forms never mix.
//
// Only LFs followed by a byte that may open a line worth a look are judged one
// by one (an empty line: LF or CR; a position line: 'P'; when the serials are
// wanted, 'S' and 'C' for SERIAL= and CONT=); the others are counted, and
// checked for their CR, all at once.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FormatKeys.h"
#include "LineEnds.h"
#include "LineStarts.h"

namespace scrubwell {
namespace {

enum class LineKind { Other, Empty, Position, Serial, Container };

// Bytes past a chunk that a judged line start may need: the longest key.
constexpr size_t kChunkLookAhead = kLongestKeyBytes + 1;

// The keys' first bytes fixed when compiling, for the classifiers: in the
// AVX2 form string_view's own members, compiled without AVX2, are inlined
// late and the loops come out longer.
constexpr char kPositionFirst = kPositionKey[0];
constexpr char kSerialFirst = kSerialKey[0];
constexpr char kContainerFirst = kContainerKey[0];

// What the line starting at 'at' is, from the 'available' bytes there, by the
// tests of LineStarts.h.
inline LineKind LineKindAt(const char* at, size_t available, bool serials) {
    if (IsEmptyLineAt(at, available)) return LineKind::Empty;
    if (BeginsWithPositionKey(at, available)) return LineKind::Position;
    if (!serials) return LineKind::Other;
    if (BeginsWithSerialKey(at, available)) return LineKind::Serial;
    if (BeginsWithContainerKey(at, available)) return LineKind::Container;
    return LineKind::Other;
}

struct ChunkBits {
    uint64_t LineFeeds;
    uint64_t CarriageReturns;
    uint64_t BeforeNotable;
};

template <bool kSerials>
inline ChunkBits ClassifyChunkBits(const char* from) {
    ChunkBits bits{0, 0, 0};
#if defined(SCRUBWELL_CHUNK_SCAN_AVX2)
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i p = _mm256_set1_epi8(kPositionFirst);
    for (int part = 0; part < 2; ++part) {
        const char* at = from + part * 32;
        __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
        __m256i notable = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(after, lf), _mm256_cmpeq_epi8(after, cr)),
                                          _mm256_cmpeq_epi8(after, p));
        if constexpr (kSerials) {
            const __m256i serialKeys = _mm256_or_si256(_mm256_cmpeq_epi8(after, _mm256_set1_epi8(kSerialFirst)),
                                                       _mm256_cmpeq_epi8(after, _mm256_set1_epi8(kContainerFirst)));
            notable = _mm256_or_si256(notable, serialKeys);
        }
        int shift = part * 32;
        bits.LineFeeds |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, lf)))) << shift;
        bits.CarriageReturns |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, cr)))) << shift;
        bits.BeforeNotable |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(notable))) << shift;
    }
#else
    ChunkMasks masks = ClassifyChunkSse2(from);
    bits = {masks.LineFeeds, masks.CarriageReturns, masks.BeforeNotable};
    if constexpr (kSerials) {
        for (size_t i = 0; i < kChunkBytes; ++i) {
            char next = from[i + 1];
            bits.BeforeNotable |= static_cast<uint64_t>(next == kSerialFirst || next == kContainerFirst) << i;
        }
    }
#endif
    return bits;
}

inline uint32_t LineFeedCount(uint64_t mask) {
#if defined(SCRUBWELL_CHUNK_SCAN_AVX2)
    return static_cast<uint32_t>(__builtin_popcountll(mask));
#else
    return CountBits(mask);
#endif
}

// Chunks are scanned from 'Scan' while a whole chunk and its look-ahead are
// buffered. Offsets, not pointers: the caller's buffer moves between calls.
template <bool kSerials>
ChunkScanStop ScanChunksWith(const char* data, size_t end, ChunkScanState& state) {
    size_t scan = state.Scan;
    size_t lineStart = state.LineStart;
    int64_t linesRead = 0;
    bool everyEndIsCrLf = state.EveryEndIsCrLf;
    ChunkScanStop stop = ChunkScanStop::NeedBytes;
    while (end - scan >= kChunkBytes + kChunkLookAhead) {
        size_t chunk = scan;
        ChunkBits bits = ClassifyChunkBits<kSerials>(data + chunk);
        uint64_t crBeforeChunk = chunk > lineStart && data[chunk - 1] == '\r';
        uint64_t crBefore = (bits.CarriageReturns << 1) | crBeforeChunk;
        scan += kChunkBytes;
        bool ended = false;
        for (uint64_t notable = bits.LineFeeds & bits.BeforeNotable; notable != 0; notable &= notable - 1) {
            uint32_t bit = static_cast<uint32_t>(__builtin_ctzll(notable));
            size_t at = chunk + bit + 1;
            LineKind kind = LineKindAt(data + at, end - at, kSerials);
            if (kind == LineKind::Other) continue;
            size_t offset = at - state.KeepFrom;
            if (kind == LineKind::Position) {
                NotePositionLine(*state.PositionLines, offset);
            } else if (kind == LineKind::Serial) {
                if (state.SerialLine == kNoLine) state.SerialLine = offset;
            } else if (kind == LineKind::Container) {
                if (state.ContainerLine == kNoLine) state.ContainerLine = offset;
            } else {
                uint64_t upToHere = bit == 63 ? ~0ull : (2ull << bit) - 1;
                linesRead += LineFeedCount(bits.LineFeeds & upToHere);
                everyEndIsCrLf = everyEndIsCrLf && (bits.LineFeeds & upToHere & ~crBefore) == 0;
                lineStart = at;
                ended = true;
                break;
            }
        }
        if (ended) {
            stop = ChunkScanStop::EmptyLine;
            break;
        }
        if (bits.LineFeeds != 0) {
            linesRead += LineFeedCount(bits.LineFeeds);
            everyEndIsCrLf = everyEndIsCrLf && (bits.LineFeeds & ~crBefore) == 0;
            lineStart = chunk + 64 - static_cast<size_t>(__builtin_clzll(bits.LineFeeds));
        }
        if (scan - state.KeepFrom > state.MaxBytes) {
            stop = ChunkScanStop::TooLong;
            break;
        }
    }
    state.Scan = scan;
    state.LineStart = lineStart;
    state.LinesRead += linesRead;
    state.EveryEndIsCrLf = everyEndIsCrLf;
    return stop;
}

// For a plain scan, the 64 bytes at 'from': which are LF, and which LFs need a
// look: those not after a CR (the block is then not plain) and those before a
// byte that may open a line worth one (CR or LF: an empty line; 'P'; with
// serials 'S' and 'C'). Reads one byte before the 64 and one after.
struct PlainBits {
    uint64_t LineFeeds;
    uint64_t Notable;
};

template <bool kSerials>
inline PlainBits ClassifyPlainChunk(const char* from) {
    PlainBits bits{0, 0};
#if defined(SCRUBWELL_CHUNK_SCAN_AVX2)
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    for (int part = 0; part < 2; ++part) {
        const char* at = from + part * 32;
        __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
        __m256i isLf = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), lf);
        __m256i opens = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(after, lf), _mm256_cmpeq_epi8(after, cr)),
                                        _mm256_cmpeq_epi8(after, _mm256_set1_epi8(kPositionFirst)));
        if constexpr (kSerials) {
            const __m256i serialKeys = _mm256_or_si256(_mm256_cmpeq_epi8(after, _mm256_set1_epi8(kSerialFirst)),
                                                       _mm256_cmpeq_epi8(after, _mm256_set1_epi8(kContainerFirst)));
            opens = _mm256_or_si256(opens, serialKeys);
        }
        __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1));
        __m256i bare = _mm256_andnot_si256(_mm256_cmpeq_epi8(before, cr), isLf);
        __m256i notable = _mm256_or_si256(_mm256_and_si256(isLf, opens), bare);
        int shift = part * 32;
        bits.LineFeeds |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(isLf))) << shift;
        bits.Notable |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(notable))) << shift;
    }
#else
    for (size_t i = 0; i < kChunkBytes; ++i) {
        if (from[i] != '\n') continue;
        char next = from[i + 1];
        bool opens = next == '\n' || next == '\r' || next == kPositionFirst ||
                     (kSerials && (next == kSerialFirst || next == kContainerFirst));
        bits.LineFeeds |= uint64_t{1} << i;
        bits.Notable |= static_cast<uint64_t>(opens || from[i - 1] != '\r') << i;
    }
#endif
    return bits;
}

// The notable LFs of the chunks from 'from' on (see ClassifyPlainChunk), while
// a chunk and the plain look-ahead are buffered before 'end' and 'limit'
// chunks are left, each as a PlainEvent with the LFs before it counted from
// 'from'. 'events' has room for 64 per chunk. Returns where it stopped.
template <bool kSerials>
size_t ScanPlainEventsWith(const char* data, size_t from, size_t end, size_t limit, uint32_t& lineFeedsSoFar,
                           uint64_t* events, size_t& eventCount) {
    size_t base = from;
    uint32_t lineFeeds = lineFeedsSoFar;
    size_t count = eventCount;
    for (; limit != 0 && end - base >= kChunkBytes + kPlainLookAhead; base += kChunkBytes, --limit) {
        PlainBits bits = ClassifyPlainChunk<kSerials>(data + base);
        for (uint64_t notable = bits.Notable; notable != 0; notable &= notable - 1) {
            uint32_t bit = static_cast<uint32_t>(__builtin_ctzll(notable));
            uint32_t before = lineFeeds + LineFeedCount(bits.LineFeeds & ((uint64_t{1} << bit) - 1));
            events[count++] = PlainEvent(base + bit, before);
        }
        lineFeeds += LineFeedCount(bits.LineFeeds);
    }
    lineFeedsSoFar = lineFeeds;
    eventCount = count;
    return base;
}

}  // namespace
}  // namespace scrubwell
