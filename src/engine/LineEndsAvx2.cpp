#include "LineEnds.h"

#if defined(SCRUBWELL_HAVE_AVX2_CHUNKS)
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace scrubwell {

// Twice the bytes per instruction of the SSE2 form, on the processors that
// have it; chosen once at run time.
__attribute__((target("avx2"))) ChunkMasks ClassifyChunkAvx2(const char* from) {
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i p = _mm256_set1_epi8('P');
    ChunkMasks masks{0, 0, 0};
    for (int part = 0; part < 2; ++part) {
        const char* at = from + part * 32;
        __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
        __m256i notable = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(after, lf), _mm256_cmpeq_epi8(after, cr)),
                                          _mm256_cmpeq_epi8(after, p));
        int shift = part * 32;
        masks.LineFeeds |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, lf)))) << shift;
        masks.CarriageReturns |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, cr)))) << shift;
        masks.BeforeNotable |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(notable))) << shift;
    }
    return masks;
}

bool CpuHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

}  // namespace scrubwell

// Everything defined from here on is compiled for AVX2 (and the popcount and
// leading-zero instructions that come with it); the standard headers above
// are not.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,popcnt,lzcnt,bmi"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,popcnt,lzcnt,bmi")
#endif
#define SCRUBWELL_CHUNK_SCAN_AVX2 1
#include "ChunkScan.h"

namespace scrubwell {

ChunkScanStop ScanChunksAvx2(const char* data, size_t end, ChunkScanState& state, bool serials) {
    return serials ? ScanChunksWith<true>(data, end, state) : ScanChunksWith<false>(data, end, state);
}

}  // namespace scrubwell
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
