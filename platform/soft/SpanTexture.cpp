#include "platform/soft/SpanTexture.h"

#include "platform/soft/PixelBlend.h"

#include <algorithm>
#include <cstring>

namespace platform::soft {

namespace {
// Below these lengths a run is not worth its own span: an opaque run is
// blended with its neighbours (same result, one call fewer) and a
// transparent gap is blended through (a no-op on the pixels).
constexpr int kMinCopy = 8;
constexpr int kMinSkip = 8;
} // namespace

namespace {
std::vector<uint32_t> packed(const uint32_t* argb, int width, int height, int stride) {
    std::vector<uint32_t> out;
    if (width <= 0 || height <= 0) return out;
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * static_cast<size_t>(width), argb + static_cast<size_t>(y) * static_cast<size_t>(stride),
                    static_cast<size_t>(width) * 4);
    return out;
}
} // namespace

SpanTexture::SpanTexture(const uint32_t* argb, int width, int height, int stride)
    : SpanTexture(packed(argb, width, height, stride), width, height) {}

SpanTexture::SpanTexture(std::vector<uint32_t> argb, int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(std::move(argb)) {
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    rowStart_.reserve(static_cast<size_t>(height_) + 1);
    rowStart_.push_back(0);
    for (int y = 0; y < height_; ++y) {
        const uint32_t* in = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        auto alpha = [&](int x) { return in[x] >> 24; };
        // Only what lies between the first and the last visible pixel.
        int first = 0, last = width_;
        while (first < last && alpha(first) == 0) ++first;
        while (last > first && alpha(last - 1) == 0) --last;
        const size_t rowFirst = spans_.size();
        for (int x = first; x < last;) {
            const uint32_t a = alpha(x);
            int end = x + 1;
            if (a == 0 || a == 255)
                while (end < last && alpha(end) == a) ++end;
            const int len = end - x;
            if (a == 0 && len >= kMinSkip) {
                // a gap: left alone
            } else if (a == 255 && len >= kMinCopy) {
                spans_.push_back({x, len, Kind::Copy});
            } else if (spans_.size() > rowFirst && spans_.back().kind == Kind::Blend && spans_.back().x + spans_.back().length == x) {
                spans_.back().length += len;
            } else {
                spans_.push_back({x, len, Kind::Blend});
            }
            x = end;
        }
        rowStart_.push_back(static_cast<uint32_t>(spans_.size()));
    }
    // Blended pixels premultiplied once here, not at every draw.
    for (int y = 0; y < height_; ++y) {
        const uint32_t* in = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        for (Span* sp = spans_.data() + rowStart_[static_cast<size_t>(y)]; sp != spans_.data() + rowStart_[static_cast<size_t>(y) + 1]; ++sp) {
            if (sp->kind != Kind::Blend) continue;
            sp->premultipliedAt = static_cast<uint32_t>(premultiplied_.size());
            for (int x = sp->x; x < sp->x + sp->length; ++x) premultiplied_.push_back(premultiply(in[x]));
        }
    }
}

uint32_t SpanTexture::modulation(uint8_t alpha, uint32_t colorMod) {
    // Faded and tinted: every channel scaled (colours by tint and fade,
    // alpha by the fade) as the pixels are premultiplied.
    auto scaled = [&](int shift) { return (((colorMod >> shift) & 0xFF) * alpha / 255) << shift; };
    return (uint32_t{alpha} << 24) | scaled(16) | scaled(8) | scaled(0);
}

std::unique_ptr<const SpanTexture> SpanTexture::modulated(uint32_t mul) const {
    auto times = [mul](uint32_t p) {
        uint32_t out = 0;
        for (int sh = 0; sh < 32; sh += 8) out |= (((p >> sh) & 0xFF) * ((mul >> sh) & 0xFF) / 255) << sh;
        return out;
    };
    // Opaque pixels stay opaque (and copied) only when nothing fades them.
    const bool keepsCopies = (mul >> 24) == 0xFF;
    std::unique_ptr<SpanTexture> m(new SpanTexture());
    m->width_ = width_;
    m->height_ = height_;
    m->pixels_.assign(pixels_.size(), 0);
    m->rowStart_.reserve(rowStart_.size());
    m->rowStart_.push_back(0);
    m->spans_.reserve(spans_.size());
    for (int y = 0; y < height_; ++y) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width_);
        for (const Span* s = rowBegin(y); s != rowEnd(y); ++s) {
            Span out = *s;
            if (s->kind == Kind::Copy && keepsCopies) {
                for (int x = s->x; x < s->x + s->length; ++x) m->pixels_[row + static_cast<size_t>(x)] = times(pixels_[row + static_cast<size_t>(x)]);
            } else {
                // Opaque pixels are their own premultiplied form.
                const uint32_t* from = s->kind == Kind::Copy ? pixels_.data() + row + s->x : premultiplied_.data() + s->premultipliedAt;
                out.kind = Kind::Blend;
                out.premultipliedAt = static_cast<uint32_t>(m->premultiplied_.size());
                for (int i = 0; i < s->length; ++i) m->premultiplied_.push_back(times(from[i]));
            }
            m->spans_.push_back(out);
        }
        m->rowStart_.push_back(static_cast<uint32_t>(m->spans_.size()));
    }
    return m;
}

void SpanTexture::draw(const PixelTarget& t, const IRect& src, int x, int y, uint8_t alpha, uint32_t colorMod) const {
    if (alpha == 0) return;
    const uint32_t mul = modulation(alpha, colorMod & 0xFFFFFF);
    const bool plain = mul == 0xFFFFFFFFu;
    const int sx0 = std::max({src.x, 0, src.x - x});
    const int sx1 = std::min({src.x + src.w, width_, src.x + (t.width - x)});
    const int sy0 = std::max({src.y, 0, src.y - y});
    const int sy1 = std::min({src.y + src.h, height_, src.y + (t.height - y)});
    if (sx0 >= sx1 || sy0 >= sy1) return;
    const int dx = x - src.x, dy = y - src.y;  // picture to target
    for (int sy = sy0; sy < sy1; ++sy) {
        const ptrdiff_t rowAt = static_cast<ptrdiff_t>(sy + dy) * t.stride + dx;
        const uint32_t* in = pixels_.data() + static_cast<size_t>(sy) * static_cast<size_t>(width_);
        for (const Span* s = rowBegin(sy); s != rowEnd(sy); ++s) {
            const int a = std::max(s->x, sx0), b = std::min(s->x + s->length, sx1);
            if (a >= b) continue;
            uint32_t* out = t.pixels + (rowAt + a);
            // Opaque pixels are their own premultiplied form.
            const uint32_t* from = s->kind == Kind::Copy ? in + a : premultiplied_.data() + s->premultipliedAt + (a - s->x);
            if (plain && s->kind == Kind::Copy)
                std::memcpy(out, from, static_cast<size_t>(b - a) * 4);
            else if (plain)
                blendOver(out, from, b - a);
            else if (mul == uint32_t{alpha} * 0x01010101u)
                blendOverFaded(out, from, b - a, alpha);
            else
                blendOverTinted(out, from, b - a, mul);
        }
    }
}

} // namespace platform::soft
