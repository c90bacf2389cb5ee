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

// dst[i] = (src[i] tinted) over dst[i]: each channel of src times the same
// channel of mul (0xAARRGGBB) / 255. For a colour tint c faded by a, mul is
// (a, c.r * a / 255, c.g * a / 255, c.b * a / 255): src stays premultiplied.
void blendOverTinted(uint32_t* dst, const uint32_t* src, int n, uint32_t mul);

// dst[i] = color over dst[i], color premultiplied.
void blendColor(uint32_t* dst, size_t n, uint32_t color);

} // namespace platform::soft
