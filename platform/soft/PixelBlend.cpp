#include "platform/soft/PixelBlend.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::soft {

namespace {
// Four pixels at a time as a GCC/Clang vector of eight 16-bit lanes; the
// compiler maps it onto SSE2 (or NEON) with no instruction-set flags. In
// memory a pixel is the bytes B, G, R, A, so its first lane holds B and G,
// its second R and A: masking keeps B and R ("even" bytes), shifting keeps
// G and A ("odd"), each a value 0..255 with room to multiply. No widening
// or packing is needed, and the sums never carry from byte to byte.
static_assert(std::endian::native == std::endian::little, "pixel byte order");
typedef uint16_t U16x16 __attribute__((vector_size(32)));  // eight pixels
typedef uint16_t U16x8 __attribute__((vector_size(16)));  // four
typedef uint16_t U16x4 __attribute__((vector_size(8)));   // two
typedef uint16_t U16x2 __attribute__((vector_size(4)));   // one
typedef uint32_t U32x4 __attribute__((vector_size(16)));
typedef uint32_t U32x8 __attribute__((vector_size(32)));

// The row kernels are built twice by GCC on x86-64, plain (SSE2) and for
// AVX2 (a vector of eight pixels in one register), and the loader picks one
// for the processor at start; the arithmetic, and so every result, is the
// same. (Eight-pixel vectors only pass between inlined helpers of this
// file, so the build turns off GCC's note on their calling convention.
// Clang refuses such helpers in a cloned function: its builds, the
// sanitizer ones, keep the plain kernels.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define GLIMBROOK_ROW_KERNEL __attribute__((target_clones("avx2", "default"), flatten))
#else
#define GLIMBROOK_ROW_KERNEL
#endif

// x / 255 rounded down, exact for x <= 255 * 255.
template <class V>
inline V div255(V x) {
    return (x + 1 + (x >> 8)) >> 8;
}
// Each pixel's alpha (its odd lane) in both of its lanes.
inline U16x16 alphaPairs(U16x16 odd) { return __builtin_shufflevector(odd, odd, 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15); }
inline U16x8 alphaPairs(U16x8 odd) { return __builtin_shufflevector(odd, odd, 1, 1, 3, 3, 5, 5, 7, 7); }
inline U16x4 alphaPairs(U16x4 odd) { return __builtin_shufflevector(odd, odd, 1, 1, 3, 3); }
inline U16x2 alphaPairs(U16x2 odd) { return __builtin_shufflevector(odd, odd, 1, 1); }

struct Plain {
    template <class V>
    V operator()(V s, V d) const {
        const V keep = 255 - alphaPairs(s >> 8);
        return s + (div255((d & 0xFF) * keep) | (div255((d >> 8) * keep) << 8));
    }
};
struct Faded {
    uint16_t k;  // the fade
    template <class V>
    V operator()(V s, V d) const {
        const V even = div255((s & 0xFF) * k), odd = div255((s >> 8) * k);
        const V keep = 255 - alphaPairs(odd);
        return (even + div255((d & 0xFF) * keep)) | ((odd + div255((d >> 8) * keep)) << 8);
    }
};

// Per channel: the even lanes (B, R) and odd lanes (G, A) of four pixels;
// narrower vectors take their first lanes.
struct Tinted {
    U16x8 even, odd;
    template <class V>
    static V first(U16x8 v) {
        if constexpr (sizeof(V) == sizeof(U16x16)) return __builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
        else if constexpr (sizeof(V) == sizeof(U16x8)) return v;
        else if constexpr (sizeof(V) == sizeof(U16x4)) return __builtin_shufflevector(v, v, 0, 1, 2, 3);
        else return __builtin_shufflevector(v, v, 0, 1);
    }
    template <class V>
    V operator()(V s, V d) const {
        const V e = div255((s & 0xFF) * first<V>(even)), o = div255((s >> 8) * first<V>(odd));
        const V keep = 255 - alphaPairs(o);
        return (e + div255((d & 0xFF) * keep)) | ((o + div255((d >> 8) * keep)) << 8);
    }
};

template <class V>
inline V load(const uint32_t* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class V>
inline void store(uint32_t* p, V v) {
    std::memcpy(p, &v, sizeof v);
}
template <class V, class Op>
inline void blendAt(uint32_t* dst, const uint32_t* src, Op op) {
    store(dst, op(load<V>(src), load<V>(dst)));
}

template <class Op>
void blendRow(uint32_t* dst, const uint32_t* src, int n, Op op) {
    int i = 0;
    for (; i + 8 <= n; i += 8) blendAt<U16x16>(dst + i, src + i, op);
    if (n - i >= 4) {
        blendAt<U16x8>(dst + i, src + i, op);
        i += 4;
    }
    // Edges are mostly spans of one to three pixels: two, then one.
    if (n - i >= 2) {
        blendAt<U16x4>(dst + i, src + i, op);
        i += 2;
    }
    if (i < n) blendAt<U16x2>(dst + i, src + i, op);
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

GLIMBROOK_ROW_KERNEL void blendOver(uint32_t* dst, const uint32_t* src, int n) { blendRow(dst, src, n, Plain{}); }

GLIMBROOK_ROW_KERNEL void blendOverFaded(uint32_t* dst, const uint32_t* src, int n, uint8_t alpha) { blendRow(dst, src, n, Faded{alpha}); }

GLIMBROOK_ROW_KERNEL void blendOverTinted(uint32_t* dst, const uint32_t* src, int n, uint32_t mul) {
    const uint16_t a = mul >> 24, r = (mul >> 16) & 0xFF, g = (mul >> 8) & 0xFF, b = mul & 0xFF;
    blendRow(dst, src, n, Tinted{{b, r, b, r, b, r, b, r}, {g, a, g, a, g, a, g, a}});
}

GLIMBROOK_ROW_KERNEL void blendColor(uint32_t* dst, size_t n, uint32_t color) {
    // The colour and what is kept of the pixel under it are the same for
    // every pixel: only the multiply of dst remains per pixel.
    const U32x8 c8 = {color, color, color, color, color, color, color, color};
    U16x16 s;
    std::memcpy(&s, &c8, sizeof s);
    const U16x16 keep = 255 - alphaPairs(s >> 8);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const U16x16 d = load<U16x16>(dst + i);
        store(dst + i, s + (div255((d & 0xFF) * keep) | (div255((d >> 8) * keep) << 8)));
    }
    uint32_t rest[8];
    std::memcpy(rest, &c8, sizeof rest);
    if (i < n) blendRow(dst + i, rest, static_cast<int>(n - i), Plain{});
}

} // namespace platform::soft
