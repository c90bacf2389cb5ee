#include "platform/soft/PixelBlend.h"

#include <cstring>

namespace platform::soft {

namespace {
// Two pixels at a time as GCC/Clang vectors of eight 16-bit lanes (B, G, R,
// A each, the byte order of 0xAARRGGBB in memory on little-endian
// machines). The compiler maps them onto SSE2 (or NEON) with no
// instruction-set flags.
typedef uint8_t U8x8 __attribute__((vector_size(8)));
typedef uint16_t U16x8 __attribute__((vector_size(16)));
typedef uint32_t U32x4 __attribute__((vector_size(16)));

inline U16x8 load2(const uint32_t* p) {
    U8x8 v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, U16x8);
}
// Lanes hold 0..255 here.
inline void store2(uint32_t* p, U16x8 v) {
    const U8x8 b = __builtin_convertvector(v, U8x8);
    std::memcpy(p, &b, sizeof b);
}
// One pixel in the low four lanes.
inline U16x8 load1(const uint32_t* p) {
    U8x8 v{};
    std::memcpy(&v, p, 4);
    return __builtin_convertvector(v, U16x8);
}
inline void store1(uint32_t* p, U16x8 v) {
    const U8x8 b = __builtin_convertvector(v, U8x8);
    std::memcpy(p, &b, 4);
}
// Each pixel's alpha in all four of its lanes.
inline U16x8 alphas(U16x8 v) { return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7); }
// x / 255 rounded down, exact for x <= 255 * 255.
inline U16x8 div255(U16x8 x) { return (x + 1 + (x >> 8)) >> 8; }
inline U16x8 over(U16x8 s, U16x8 d) { return s + div255(d * (255 - alphas(s))); }

struct Plain {
    U16x8 operator()(U16x8 s, U16x8 d) const { return over(s, d); }
};
struct Faded {
    U16x8 k;
    U16x8 operator()(U16x8 s, U16x8 d) const { return over(div255(s * k), d); }
};

template <class Op>
void blendRow(uint32_t* dst, const uint32_t* src, int n, Op op) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const U16x8 a = op(load2(src + i), load2(dst + i));
        const U16x8 b = op(load2(src + i + 2), load2(dst + i + 2));
        store2(dst + i, a);
        store2(dst + i + 2, b);
    }
    // Edges are mostly one to three pixels: two, then one.
    if (n - i >= 2) {
        store2(dst + i, op(load2(src + i), load2(dst + i)));
        i += 2;
    }
    if (i < n) store1(dst + i, op(load1(src + i), load1(dst + i)));
}
} // namespace

uint32_t premultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    auto ch = [&](int shift) { return ((p >> shift) & 0xFF) * a / 255 << shift; };
    return (a << 24) | ch(16) | ch(8) | ch(0);
}

void fill(uint32_t* dst, size_t n, uint32_t value) {
    const U32x4 v = {value, value, value, value};
    size_t i = 0;
    for (; i + 4 <= n; i += 4) std::memcpy(dst + i, &v, sizeof v);
    for (; i < n; ++i) dst[i] = value;
}

void blendOver(uint32_t* dst, const uint32_t* src, int n) { blendRow(dst, src, n, Plain{}); }

void blendOverFaded(uint32_t* dst, const uint32_t* src, int n, uint8_t alpha) { blendRow(dst, src, n, Faded{U16x8{} + alpha}); }

} // namespace platform::soft
