#include "engine/Renderer.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Theme.h"
#include "platform/Memory.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr uint64_t kEvictAfterFrames = 180;
constexpr uint64_t kEvictLargeAfterFrames = 30;
constexpr int64_t kLargePixels = 512 * 512;  // 1 MB

bool isLarge(const platform::TextureInfo& t) { return static_cast<int64_t>(t.width) * t.height >= kLargePixels; }
constexpr int kMaxTexture = 4096;

void collectDrawables(Node& n, std::vector<Drawable*>& out) {
    // A node waiting to be freed is already gone from the player's view.
    if (!n.activeInHierarchy() || n.isDestroying()) return;
    for (auto& c : n.components())
        if (c->enabled())
            if (auto* d = dynamic_cast<Drawable*>(c.get())) out.push_back(d);
    for (auto& ch : n.children()) collectDrawables(*ch, out);
}
} // namespace

platform::RGBA toRGBA(Color c) { return {Color::byte(c.r), Color::byte(c.g), Color::byte(c.b), Color::byte(c.a)}; }

Renderer::Renderer(platform::Graphics& g) : g_(g) {}

Renderer::~Renderer() { clearCache(); }

void Renderer::clearCache() {
    for (auto& [k, t] : spriteTex_) g_.destroyTexture(t.tex.id);
    for (auto& [k, t] : textTex_) g_.destroyTexture(t.tex.id);
    spriteTex_.clear();
    textTex_.clear();
    textWidths_.clear();
    textOf_.clear();
}

platform::TextureInfo Renderer::rasterise(const Sprite& s, int w, int h, bool cachedOnly) {
    // Drawn at its own aspect (to the rounding), the picture is rasterised
    // at a uniform scale; drawn at another one, it is rasterised stretched
    // to the drawn size itself, so that the draw copies it pixel for pixel
    // instead of stretching it again.
    const Float2 nat = s.pixelSize();
    float scale = std::max(static_cast<float>(w) / nat.x, static_cast<float>(h) / nat.y);
    scale = std::min(scale, static_cast<float>(kMaxTexture) / std::max(nat.x, nat.y));
    const int rw = std::max(1, static_cast<int>(std::lround(nat.x * scale)));
    const int rh = std::max(1, static_cast<int>(std::lround(nat.y * scale)));
    if (rw == w && rh == h) {
        // One found a pixel off before (below) was kept stretched: read back
        // as such, not rasterised again only to find the same.
        if (platform::Pixels kept = picture(s, w, h, true, true); kept.width == w && kept.height == h)
            return g_.textureFromPixels(std::move(kept));
        platform::Pixels px = picture(s, rw, rh, false, cachedOnly);
        // The rasteriser fits the picture inside the size asked for: an
        // aspect a pixel or more off the drawn one (a road of 1020 x 170
        // drawn 854 x 142 comes out 852 wide) would be stretched at every
        // draw, so it is rasterised stretched instead, like any other.
        if (px.width == w && px.height == h) return g_.textureFromPixels(std::move(px));
    }
    platform::Pixels px = picture(s, w, h, true, cachedOnly);
    if (!px) return {};
    return g_.textureFromPixels(std::move(px));
}

platform::Pixels Renderer::picture(const Sprite& s, int w, int h, bool stretched, bool cachedOnly) {
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); };
    const PictureCache::Key key{s.name(), w, h, s.contentHash() ^ (stretched ? 0x5354524554434844ull : 0)};
    auto t = Clock::now();
    platform::Pixels px = pictures_.load(key);
    if (px) {
        ++counts_.readBack;
        counts_.readMs += ms(t);
    } else if (!cachedOnly) {
        t = Clock::now();
        const std::string svg = s.data();
        px = g_.svgPixels(stretched ? Sprite::svgStretchedTo(svg, s.pixelSize(), w, h) : svg, w, h);
        ++counts_.rasterised;
        counts_.rasterMs += ms(t);
        // Kept under the hash of the text it was made from only.
        if (PictureCache::hash(svg) == s.contentHash()) pictures_.store(key, px);
    }
    return px;
}

platform::TextureInfo Renderer::spriteTexture(const Sprite& picture, float pw, float ph) {
    const Sprite& s = Theme::picture(picture);
    if (s.kind() == Sprite::Kind::Image) {
        auto key = std::make_tuple(s.id(), 0, 0);
        auto it = spriteTex_.find(key);
        if (it == spriteTex_.end()) it = spriteTex_.emplace(key, SpriteTex{g_.textureFromImage(s.data()), 0}).first;
        it->second.lastUsed = frame_;
        return it->second.tex;
    }
    const Float2 nat = s.pixelSize();
    if (nat.x <= 0 || nat.y <= 0) return {};
    const int w = std::clamp(static_cast<int>(std::lround(std::abs(pw))), 1, kMaxTexture);
    const int h = std::clamp(static_cast<int>(std::lround(std::abs(ph))), 1, kMaxTexture);
    const auto key = std::make_tuple(s.id(), w, h);
    if (auto it = spriteTex_.find(key); it != spriteTex_.end()) {
        it->second.lastUsed = frame_;
        return it->second.tex;
    }
    // Textures of this sprite at other sizes, the nearest one first.
    auto first = spriteTex_.lower_bound(std::make_tuple(s.id(), 0, 0));
    auto best = spriteTex_.end();
    long bestScore = 0;
    for (auto it = first; it != spriteTex_.end() && std::get<0>(it->first) == s.id(); ++it) {
        const long score = std::labs(std::get<1>(it->first) - w) + std::labs(std::get<2>(it->first) - h);
        if (best == spriteTex_.end() || score < bestScore) {
            best = it;
            bestScore = score;
        }
    }
    bool make = best == spriteTex_.end() || !everyFrame_;
    if (!make && isLarge(best->second.tex)) {
        // A large stand-in is drawn stretched through the renderer's own
        // copy of its pixels (4 MB for a screen's background), made for a
        // frame: a size the disk cache holds is read at once instead.
        if (const auto tex = rasterise(s, w, h, true)) {
            wanted_.erase(key);
            return spriteTex_.emplace(key, SpriteTex{tex, frame_}).first->second.tex;
        }
    }
    if (!make) {
        Wanted& want = wanted_[key];
        if (want.lastFrame + 1 == frame_) ++want.frames;
        else if (want.lastFrame != frame_) want.frames = 1;
        want.lastFrame = frame_;
        make = want.frames >= 2;
    }
    if (make) {
        wanted_.erase(key);
        // The stand-in is done with: a large one's stretched copy goes now,
        // before the new picture is made, not a few frames later.
        if (best != spriteTex_.end() && isLarge(best->second.tex)) g_.dropCopy(best->second.tex.id);
        auto it = spriteTex_.emplace(key, SpriteTex{rasterise(s, w, h), frame_}).first;
        return it->second.tex;
    }
    best->second.lastUsed = frame_;
    return best->second.tex;
}

platform::TextureInfo Renderer::textTexture(std::string_view text, int px, bool bold) {
    if (text.empty() || px <= 0) return {};
    px = std::min(px, 1024);
    // Another language: a text the two share (a Chinese character a Japanese
    // text has too) is drawn again in the new language's glyph forms.
    if (textLanguage_ != platform::textLanguage()) {
        for (auto& [k, t] : textTex_) {
            textOf_.erase(t.tex.id);
            g_.destroyTexture(t.tex.id);
        }
        textTex_.clear();
        textLanguage_ = platform::textLanguage();
    }
    auto key = std::make_tuple(std::string(text), px, bold);
    auto it = textTex_.find(key);
    if (it == textTex_.end()) it = textTex_.emplace(key, TextTex{g_.textureFromText(text, px, bold), 0}).first;
    it->second.lastUsed = frame_;
    if (recordText_ || hideText_) textOf_[it->second.tex.id] = std::string(text);
    return it->second.tex;
}

int Renderer::textWidth(std::string_view text, int px, bool bold) {
    if (text.empty() || px <= 0) return 0;
    px = std::min(px, 1024);
    auto key = std::make_tuple(std::string(text), px, bold);
    if (auto drawn = textTex_.find(key); drawn != textTex_.end()) return drawn->second.tex.width;
    auto it = textWidths_.find(key);
    if (it == textWidths_.end()) {
        // Widths are small; a long run of distinct texts is dropped whole.
        if (textWidths_.size() > 4096) textWidths_.clear();
        it = textWidths_.emplace(key, g_.textWidth(text, px, bold)).first;
    }
    return it->second;
}

void Renderer::drawQuad(platform::TextureId tex, const platform::FRect* src, Float2 center, Float2 size, float worldDegrees, Color tint,
                        bool mirrored) {
    if (!tex || tint.a <= 0.0f || size.x <= 0 || size.y <= 0) return;
    const platform::FRect dst{center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
    // Sub-0.01 degree turns are float noise from matrices: draw unturned.
    float angle = -worldDegrees;
    angle = std::fmod(angle, 360.0f);
    if (std::abs(angle) < 0.01f || std::abs(std::abs(angle) - 360.0f) < 0.01f) angle = 0;
    if (recordText_ || hideText_)
        if (auto it = textOf_.find(tex); it != textOf_.end()) {
            if (recordText_) drawnTexts_.push_back({it->second, {dst.x, dst.y, dst.w, dst.h}, Theme::drawn(tint), layer_});
            if (hideText_) return;
        }
    g_.drawTexture(tex, src, dst, angle, Theme::drawn(tint), mirrored ? platform::Flip::Horizontal : platform::Flip::None);
    ++lastDraws_;
}

void Renderer::evict() {
    if (frame_ % 10 != 0) return;
    // A large picture (a page's background, a veil) goes soon after its
    // page, so it is not kept while the next page's pictures are made; it
    // comes back from the disk cache in a millisecond or two. Without a disk
    // cache (the web build) it would be rasterised again: kept as long as
    // the others.
    const uint64_t largeAfter = pictures_.folder().empty() ? kEvictAfterFrames : kEvictLargeAfterFrames;
    for (auto it = spriteTex_.begin(); it != spriteTex_.end();) {
        if (frame_ - it->second.lastUsed > (isLarge(it->second.tex) ? largeAfter : kEvictAfterFrames)) {
            g_.destroyTexture(it->second.tex.id);
            it = spriteTex_.erase(it);
        } else {
            ++it;
        }
    }
    if (frame_ % 60 != 0) return;
    std::erase_if(wanted_, [&](const auto& w) { return frame_ - w.second.lastFrame > 2; });
    for (auto it = textTex_.begin(); it != textTex_.end();) {
        if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
            textOf_.erase(it->second.tex.id);
            g_.destroyTexture(it->second.tex.id);
            it = textTex_.erase(it);
        } else {
            ++it;
        }
    }
    // Pictures, nodes and strings freed as pages and levels come and go lie
    // between live blocks; their pages go back to the system once a second
    // instead of staying resident as holes (about 0.15 ms a call).
    platform::releaseFreeMemory();
}

void Renderer::render(Node& root, const std::vector<Overlay*>& overlays) {
    ++frame_;
    lastDraws_ = 0;
    drawnTexts_.clear();
    Camera* cam = Camera::main();
    g_.beginFrame(toRGBA(cam ? cam->background : Color::black()));
    std::vector<Overlay*> sorted = overlays;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Overlay* a, const Overlay* b) { return a->overlayOrder() < b->overlayOrder(); });
    // Whatever lies under the topmost overlay that hides the whole screen
    // is not seen: not drawn either.
    size_t first = 0;
    for (size_t i = sorted.size(); i-- > 0;)
        if (sorted[i]->coversScreen(*this)) {
            first = i + 1;
            break;
        }
    if (cam && first == 0) {
        list_.clear();
        collectDrawables(root, list_);
        std::stable_sort(list_.begin(), list_.end(), [](const Drawable* a, const Drawable* b) { return a->sortingOrder < b->sortingOrder; });
        RenderContext ctx{*this, *cam, cam->pixelsPerUnit()};
        for (Drawable* d : list_) d->draw(ctx);
    }
    Painter p(*this);
    for (size_t i = first == 0 ? 0 : first - 1; i < sorted.size(); ++i) {
        layer_ = sorted[i]->overlayOrder();
        sorted[i]->draw(p);
    }
    layer_ = kWorldLayer;
    evict();
}

// ---- Painter --------------------------------------------------------------

Int2 Painter::screenSize() const { return {Screen::width(), Screen::height()}; }

void Painter::fillRect(const Rect& px, Color c) { r_.graphics().fillRect({px.x, px.y, px.w, px.h}, Theme::drawn(c)); }

void Painter::drawSprite(const Sprite& s, const Rect& px, Color tint, float angle) {
    auto tex = r_.spriteTexture(s, px.w, px.h);
    r_.drawQuad(tex.id, nullptr, px.center(), {px.w, px.h}, angle, tint, false);
}

void Painter::drawSpriteFilled(const Sprite& s, const Rect& px, float fill, Color tint) {
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (fill <= 0.0f) return;
    auto tex = r_.spriteTexture(s, px.w, px.h);
    if (!tex) return;
    const platform::FRect src{0, 0, static_cast<float>(tex.width) * fill, static_cast<float>(tex.height)};
    const float w = px.w * fill;
    r_.drawQuad(tex.id, fill < 1.0f ? &src : nullptr, {px.x + w / 2, px.y + px.h / 2}, {w, px.h}, 0, tint, false);
}

Float2 Painter::measureText(std::string_view text, float pixelHeight, bool bold) {
    auto tex = r_.textTexture(text, static_cast<int>(std::lround(pixelHeight)), bold);
    return {static_cast<float>(tex.width), static_cast<float>(tex.height)};
}

float Painter::fitText(std::string_view text, float pixelHeight, float width, bool bold) {
    const float wide = measureText(text, pixelHeight, bold).x;
    if (wide <= width || wide <= 0) return pixelHeight;
    // Sizes are whole pixels: start below the proportional one, step down.
    const float least = pixelHeight / 3;
    float px = std::floor(pixelHeight * width / wide);
    while (px > least && measureText(text, px, bold).x > width) px -= 1;
    return std::max(px, least);
}

Float2 Painter::drawText(std::string_view text, Float2 anchor, float pixelHeight, Color c, bool bold, Float2 pivot) {
    auto tex = r_.textTexture(text, static_cast<int>(std::lround(pixelHeight)), bold);
    if (!tex) return {};
    const Float2 size{static_cast<float>(tex.width), static_cast<float>(tex.height)};
    const Float2 topLeft{std::round(anchor.x - size.x * pivot.x), std::round(anchor.y - size.y * pivot.y)};
    r_.drawQuad(tex.id, nullptr, topLeft + size / 2, size, 0, c, false);
    return size;
}

} // namespace engine
