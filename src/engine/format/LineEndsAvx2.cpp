#include "FormatKeys.h"
#include "LineEnds.h"

#if defined(SCRUBWELL_HAVE_AVX2_CHUNKS)
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace scrubwell {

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

size_t ScanPlainEventsAvx2(const char* data, size_t from, size_t end, size_t limit, uint32_t& lineFeedsSoFar,
                           uint64_t* events, size_t& eventCount, bool serials) {
    return serials ? ScanPlainEventsWith<true>(data, from, end, limit, lineFeedsSoFar, events, eventCount)
                   : ScanPlainEventsWith<false>(data, from, end, limit, lineFeedsSoFar, events, eventCount);
}

}  // namespace scrubwell
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
