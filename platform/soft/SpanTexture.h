#pragma once
// A picture prepared for drawing 1:1 straight into 32-bit ARGB pixels: its
// pixels as given (straight alpha), a premultiplied copy of the pixels that
// are blended, and each row cut into spans that are
// copied (fully opaque), blended (see-through edges and short mixed runs)
// or skipped (longer fully transparent stretches). Most of a typical
// sprite is opaque, so most of it costs a plain copy.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::soft {

// Pixels to draw into: 0xAARRGGBB words, stride pixels from row to row.
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0;
};

struct IRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const IRect&) const = default;
};

class SpanTexture {
public:
    // Straight-alpha ARGB pixels, stride pixels from row to row.
    SpanTexture(const uint32_t* argb, int width, int height, int stride);
    // The same from pixels width a row, taken over (no copy).
    SpanTexture(std::vector<uint32_t> argb, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // The picture as given, width() a row (to make other textures from).
    const uint32_t* pixels() const { return pixels_.data(); }

    // The part src of the picture (inside it) with its top left at (x, y)
    // of the target, faded by alpha / 255 and its colours multiplied by
    // colorMod (0xRRGGBB, each / 255); clipped to the target.
    void draw(const PixelTarget& target, const IRect& src, int x, int y, uint8_t alpha, uint32_t colorMod = 0xFFFFFF) const;

    // What draw multiplies the premultiplied pixels by, channel by channel
    // (0xAARRGGBB, each / 255): alpha, and colorMod's colours times alpha.
    static uint32_t modulation(uint8_t alpha, uint32_t colorMod);
    // The picture with its pixels multiplied by mul once, here: drawn plain
    // it gives the very bytes this one gives drawn with that modulation (the
    // kernels multiply the same way), at the cost of a plain draw. Its
    // pixels() hold only what it copies.
    std::unique_ptr<const SpanTexture> modulated(uint32_t mul) const;

    enum class Kind : uint8_t { Copy, Blend };
    struct Span {
        int x = 0, length = 0;
        Kind kind = Kind::Blend;
        uint32_t premultipliedAt = 0;  // Blend: where its pixels start in premultiplied_
    };
    // The spans of row y, left to right (tests look at them).
    const Span* rowBegin(int y) const { return spans_.data() + rowStart_[static_cast<std::size_t>(y)]; }
    const Span* rowEnd(int y) const { return spans_.data() + rowStart_[static_cast<std::size_t>(y) + 1]; }

private:
    SpanTexture() = default;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;  // straight alpha, width_ a row
    std::vector<uint32_t> premultiplied_;  // the Blend spans' pixels, one after the other
    std::vector<Span> spans_;
    std::vector<uint32_t> rowStart_;  // height_ + 1 offsets into spans_
};

} // namespace platform::soft
