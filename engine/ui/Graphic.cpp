#include "engine/ui/Graphic.h"

#include "engine/Theme.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiWalk.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace engine {

namespace {
bool unturned(float deg) {
    float a = std::fmod(std::abs(deg), 360.0f);
    return a < 0.01f || a > 359.99f;
}
} // namespace

Float2 UiDraw::pixelScale() const { return {std::hypot(toCanvas.a, toCanvas.b) * scale, std::hypot(toCanvas.c, toCanvas.d) * scale}; }

float UiDraw::degrees() const { return std::atan2(toCanvas.b, toCanvas.a) * 180.0f / std::numbers::pi_v<float>; }

void UiDraw::quad(platform::TextureId tex, Int2 texSize, const platform::FRect* src, const UiRect& local, Color c) const {
    if (!tex || local.w <= 0 || local.h <= 0 || c.a <= 0) return;
    const float deg = degrees();
    platform::FRect s = src ? *src : platform::FRect{0, 0, static_cast<float>(texSize.x), static_cast<float>(texSize.y)};
    if (unturned(deg)) {
        const Rect dst = ui_detail::screenBounds(canvas, toCanvas, local);
        Rect cut = dst;
        if (clip) {
            auto in = ui_detail::intersect(*clip, dst);
            if (!in) return;
            cut = *in;
            if (cut.w < dst.w || cut.h < dst.h) {
                // The matching part of the texture.
                const float kx = s.w / dst.w, ky = s.h / dst.h;
                s = {s.x + (cut.x - dst.x) * kx, s.y + (cut.y - dst.y) * ky, cut.w * kx, cut.h * ky};
            }
        }
        renderer.drawQuad(tex, &s, cut.center(), {cut.w, cut.h}, 0, c, false);
        return;
    }
    if (clip && !ui_detail::intersect(*clip, ui_detail::screenBounds(canvas, toCanvas, local))) return;
    const Float2 k = pixelScale();
    const Float2 center = canvas.canvasToScreen(toCanvas.apply(local.center()));
    renderer.drawQuad(tex, &s, center, {local.w * k.x, local.h * k.y}, deg, c, false);
}

void UiDraw::solid(const UiRect& local, Color c) const {
    if (local.w <= 0 || local.h <= 0 || c.a <= 0) return;
    if (unturned(degrees())) {
        Rect dst = ui_detail::screenBounds(canvas, toCanvas, local);
        if (clip) {
            auto in = ui_detail::intersect(*clip, dst);
            if (!in) return;
            dst = *in;
        }
        renderer.graphics().fillRect({dst.x, dst.y, dst.w, dst.h}, Theme::drawn(c));
        return;
    }
    const Float2 pts[4] = {local.min(), {local.x + local.w, local.y}, local.max(), {local.x, local.y + local.h}};
    fan(pts, 4, c);
}

void UiDraw::fan(const Float2* pts, int count, Color c) const {
    if (count < 3 || c.a <= 0) return;
    const Float2 p0 = canvas.canvasToScreen(toCanvas.apply(pts[0]));
    for (int i = 1; i + 1 < count; ++i) {
        const Float2 q[4] = {p0, canvas.canvasToScreen(toCanvas.apply(pts[i])), canvas.canvasToScreen(toCanvas.apply(pts[i + 1])),
                             canvas.canvasToScreen(toCanvas.apply(pts[i + 1]))};
        renderer.graphics().fillQuad(q, Theme::drawn(c));
    }
}

void UiDraw::texturedFan(platform::TextureId tex, const Float2* pts, const Float2* uv, int count, Color c) const {
    if (!tex || count < 3 || c.a <= 0) return;
    std::vector<Float2> screen(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) screen[static_cast<size_t>(i)] = canvas.canvasToScreen(toCanvas.apply(pts[i]));
    std::vector<int> idx;
    idx.reserve(static_cast<size_t>(count - 2) * 3);
    for (int i = 1; i + 1 < count; ++i) idx.insert(idx.end(), {0, i, i + 1});
    renderer.graphics().drawTriangles(tex, screen.data(), uv, count, idx.data(), static_cast<int>(idx.size()), Theme::drawn(c));
}

} // namespace engine
