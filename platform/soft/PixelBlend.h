#pragma once
// Row operations on 32-bit ARGB pixels (0xAARRGGBB in native words) for
// drawing without a GPU. Sources are premultiplied: each colour channel is
// already multiplied by its alpha, so "over" is one multiply per channel:
//     out = src + dst * (255 - src.alpha) / 255
// applied alike to the four channels. Divisions round down, as SDL's own
// blitters do, so both ways of drawing agree to a step or two.

#include <cstddef>
#include <cstdint>

namespace platform::soft {

// The premultiplied form of a straight-alpha pixel.
uint32_t premultiply(uint32_t argb);

// dst[i] = value for n pixels.
void fill(uint32_t* dst, size_t n, uint32_t value);

// dst[i] = src[i] over dst[i].
void blendOver(uint32_t* dst, const uint32_t* src, int n);

// dst[i] = (src[i] faded by alpha / 255) over dst[i], alpha < 255.
void blendOverFaded(uint32_t* dst, const uint32_t* src, int n, uint8_t alpha);

} // namespace platform::soft
