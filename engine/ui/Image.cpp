#include "engine/ui/Image.h"

#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/ui/UiWalk.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace engine {

void Image::setNativeSize() {
    auto* rt = RectTransform::of(node());
    if (!rt || !sprite) return;
    rt->setSize(sprite->pixelSize());
}

namespace {
UiRect fitAspect(const UiRect& r, Float2 nat) {
    if (nat.x <= 0 || nat.y <= 0 || r.w <= 0 || r.h <= 0) return r;
    const float k = std::min(r.w / nat.x, r.h / nat.y);
    const Float2 s = nat * k;
    return {r.x + (r.w - s.x) / 2, r.y + (r.h - s.y) / 2, s.x, s.y};
}

// The pie of a radial fill: the centre, then points along the rectangle's
// border from the top middle, clockwise or not, over fill of a turn.
std::vector<Float2> pie(const UiRect& r, float fill, bool clockwise) {
    std::vector<Float2> pts;
    const Float2 c = r.center();
    pts.push_back(c);
    const int steps = std::max(2, static_cast<int>(std::ceil(fill * 64)));
    for (int i = 0; i <= steps; ++i) {
        const float t = fill * static_cast<float>(i) / static_cast<float>(steps);
        const float ang = std::numbers::pi_v<float> / 2 + (clockwise ? -1.0f : 1.0f) * t * 2 * std::numbers::pi_v<float>;
        const float dx = std::cos(ang), dy = std::sin(ang);
        // Out from the centre to the rectangle's edge.
        const float kx = std::abs(dx) > 1e-6f ? (r.w / 2) / std::abs(dx) : 1e30f;
        const float ky = std::abs(dy) > 1e-6f ? (r.h / 2) / std::abs(dy) : 1e30f;
        const float k = std::min(kx, ky);
        pts.push_back({c.x + dx * k, c.y + dy * k});
    }
    return pts;
}
} // namespace

void Image::drawUi(UiDraw& d) {
    const Color c = color_ * d.tint;
    if (c.a <= 0) return;
    UiRect r = d.rect;
    if (sprite && preserveAspect && type != Type::Sliced) r = fitAspect(r, sprite->pixelSize());
    if (type == Type::Filled) {
        drawFilled(d, r, c);
        return;
    }
    if (!sprite) {
        d.solid(r, c);
        return;
    }
    if (type == Type::Sliced) {
        drawSliced(d, r, c);
        return;
    }
    const Float2 k = d.pixelScale();
    auto tex = d.renderer.spriteTexture(*sprite, r.w * k.x, r.h * k.y);
    d.quad(tex.id, {tex.width, tex.height}, nullptr, r, c);
}

bool Image::coversScreen(UiDraw& d) {
    const Color c = color_ * d.tint;
    if (c.a < 1.0f || type != Type::Simple || (sprite && preserveAspect)) return false;
    const float deg = std::fmod(std::abs(d.degrees()), 360.0f);
    if (deg > 0.01f && deg < 359.99f) return false;
    // Drawing rounds to whole pixels: half a pixel short of an edge still
    // covers it.
    const Rect px = ui_detail::screenBounds(d.canvas, d.toCanvas, d.rect);
    const Rect screen = d.clip ? *d.clip : Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (px.x > 0.5f || px.y > 0.5f || px.x + px.w < static_cast<float>(Screen::width()) - 0.5f ||
        px.y + px.h < static_cast<float>(Screen::height()) - 0.5f || screen.w < static_cast<float>(Screen::width()) - 0.5f ||
        screen.h < static_cast<float>(Screen::height()) - 0.5f)
        return false;
    if (!sprite) return true;
    const Float2 k = d.pixelScale();
    auto tex = d.renderer.spriteTexture(*sprite, d.rect.w * k.x, d.rect.h * k.y);
    return tex && d.renderer.graphics().textureOpaque(tex.id);
}

void Image::drawSliced(UiDraw& d, const UiRect& r, Color c) {
    const Float2 nat = sprite->pixelSize();
    if (nat.x <= 0 || nat.y <= 0) return;
    const Float2 k = d.pixelScale();
    auto tex = d.renderer.spriteTexture(*sprite, nat.x * k.x, nat.y * k.y);
    if (!tex) return;
    const float tx = static_cast<float>(tex.width) / nat.x, ty = static_cast<float>(tex.height) / nat.y;
    float L = border.left, R = border.right, B = border.bottom, T = border.top;
    // Borders wider than the rectangle shrink together.
    if (L + R > r.w && L + R > 0) {
        const float f = r.w / (L + R);
        L *= f;
        R *= f;
    }
    if (B + T > r.h && B + T > 0) {
        const float f = r.h / (B + T);
        B *= f;
        T *= f;
    }
    const float xs[4] = {r.x, r.x + L, r.x + r.w - R, r.x + r.w};
    const float ys[4] = {r.y, r.y + B, r.y + r.h - T, r.y + r.h};
    const float tw = static_cast<float>(tex.width), th = static_cast<float>(tex.height);
    const float us[4] = {0, border.left * tx, tw - border.right * tx, tw};
    // Texture rows run top down; local rows bottom up.
    const float vs[4] = {th, th - border.bottom * ty, border.top * ty, 0};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const UiRect part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            const platform::FRect src{us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]};
            if (part.w <= 0.01f || part.h <= 0.01f || src.w <= 0 || src.h <= 0) continue;
            d.quad(tex.id, {tex.width, tex.height}, &src, part, c);
        }
    }
}

void Image::drawFilled(UiDraw& d, const UiRect& r, Color c) {
    if (fill_ <= 0) return;
    const Float2 k = d.pixelScale();
    platform::TextureInfo tex;
    if (sprite) tex = d.renderer.spriteTexture(*sprite, r.w * k.x, r.h * k.y);
    const float tw = static_cast<float>(tex.width), th = static_cast<float>(tex.height);
    switch (fillMethod) {
    case FillMethod::Horizontal: {
        const float w = r.w * fill_;
        const UiRect part{fillOrigin == 0 ? r.x : r.x + r.w - w, r.y, w, r.h};
        const platform::FRect src{fillOrigin == 0 ? 0 : tw * (1 - fill_), 0, tw * fill_, th};
        if (sprite)
            d.quad(tex.id, {tex.width, tex.height}, &src, part, c);
        else
            d.solid(part, c);
        break;
    }
    case FillMethod::Vertical: {
        const float h = r.h * fill_;
        const UiRect part{r.x, fillOrigin == 0 ? r.y : r.y + r.h - h, r.w, h};
        const platform::FRect src{0, fillOrigin == 0 ? th * (1 - fill_) : 0, tw, th * fill_};
        if (sprite)
            d.quad(tex.id, {tex.width, tex.height}, &src, part, c);
        else
            d.solid(part, c);
        break;
    }
    case FillMethod::Radial360: {
        const auto pts = pie(r, fill_, fillClockwise);
        if (sprite) {
            if (fill_ >= 1) {
                d.quad(tex.id, {tex.width, tex.height}, nullptr, r, c);
            } else {
                std::vector<Float2> uv;
                uv.reserve(pts.size());
                for (Float2 p : pts) uv.push_back({(p.x - r.x) / r.w, 1 - (p.y - r.y) / r.h});
                d.texturedFan(tex.id, pts.data(), uv.data(), static_cast<int>(pts.size()), c);
            }
        } else {
            d.fan(pts.data(), static_cast<int>(pts.size()), c);
        }
        break;
    }
    }
}

std::string Image::describe() const {
    std::string s = "Image";
    if (sprite) s += " " + sprite->name();
    if (type == Type::Sliced) s += " sliced";
    if (type == Type::Filled) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " fill=%g", static_cast<double>(fill_));
        s += buf;
    }
    return s;
}

} // namespace engine
