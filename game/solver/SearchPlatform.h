#pragma once
// The only parts of the search that need more than standard C++: comparing a
// bucket of eight keys at once with SSE2, and asking the kernel to back a big
// visited set with huge pages. Each has a plain version giving the same
// results; the web build (and any target without SSE2) always uses it, and a
// search may ask for it (SearchPaths::Portable) so both can be compared.

#include "game/solver/SearchPaths.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) && !defined(__EMSCRIPTEN__)
#define KLOTSKI_SIMD_BUCKETS 1
#include <emmintrin.h>
#else
#define KLOTSKI_SIMD_BUCKETS 0
#endif

namespace Klotski {

namespace platform {

// Whether this build has a native path at all (otherwise both choices run the plain code).
inline constexpr bool kHasNativePaths = KLOTSKI_SIMD_BUCKETS != 0;

// Whether any of the eight 64-bit words at s (16-byte aligned) equals k.
struct PortableBucket {
    static bool has(const uint64_t* s, uint64_t k) {
        bool hit = false;
        for (size_t i = 0; i < 8; ++i) hit |= s[i] == k;
        return hit;
    }
};

#if KLOTSKI_SIMD_BUCKETS
struct NativeBucket {
    static bool has(const uint64_t* s, uint64_t k) {
        // Two keys per compare: a key matches when both its halves do.
        const __m128i kk = _mm_set1_epi64x(static_cast<long long>(k));
        const __m128i* v = reinterpret_cast<const __m128i*>(s);
        auto same = [&kk](__m128i x) {
            const __m128i e = _mm_cmpeq_epi32(x, kk);
            return _mm_and_si128(e, _mm_shuffle_epi32(e, _MM_SHUFFLE(2, 3, 0, 1)));
        };
        const __m128i any = _mm_or_si128(_mm_or_si128(same(_mm_load_si128(v)), same(_mm_load_si128(v + 1))),
                                         _mm_or_si128(same(_mm_load_si128(v + 2)), same(_mm_load_si128(v + 3))));
        return _mm_movemask_epi8(any) != 0;
    }
};
#else
using NativeBucket = PortableBucket;
#endif

// A hint that the line at p is wanted soon; no effect on any result.
#if defined(__GNUC__)
__attribute__((always_inline)) inline void prefetch(const void* p) { __builtin_prefetch(p); }
#else
inline void prefetch(const void*) {}
#endif

// At least `bytes` bytes, 64-byte aligned (never null: throws bad_alloc).
// Natively, blocks of 2 MB and more are 2 MB aligned and asked for on huge
// pages: the visited set's lookups are random, and with small pages nearly
// each one misses the TLB. *capacity gets the size actually held.
uint64_t* allocateTable(size_t bytes, SearchPaths paths, size_t* capacity);
void freeTable(uint64_t* p);

} // namespace platform
} // namespace Klotski
