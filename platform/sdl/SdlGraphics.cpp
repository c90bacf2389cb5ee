#include "platform/sdl/SdlGraphics.h"

#include "platform/Files.h"
#include "platform/PlatformLog.h"
#include "platform/soft/PixelBlend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <vector>

namespace platform {

namespace {
SDL_RendererFlip toSdl(Flip f) { return static_cast<SDL_RendererFlip>(static_cast<int>(f)); }

// Decodes UTF-8 into code points; bad bytes become U+FFFD.
std::vector<uint32_t> codePoints(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + static_cast<size_t>(n) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}
} // namespace

SdlGraphics::SdlGraphics(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlGraphics::SdlGraphics(SDL_Renderer* renderer, SDL_Surface* surface) : SdlGraphics(renderer) {
    // Only a plain ARGB surface that needs no locking is written directly.
    if (surface && surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface) && surface->pitch % 4 == 0)
        surface_ = surface;
}

bool SdlGraphics::directPixels(soft::PixelTarget& out) const {
    if (!surface_ || offscreen_) return false;
    // Whatever SDL still holds back must land first.
    SDL_RenderFlush(renderer_);
    out = {static_cast<uint32_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch / 4};
    return true;
}

SdlGraphics::~SdlGraphics() {
    if (target_) SDL_DestroyTexture(target_);
    for (auto& [id, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto* fonts : {&fonts_, &fallbackFonts_})
        for (auto& [key, f] : *fonts)
            if (f) TTF_CloseFont(f);
}

std::string SdlGraphics::fontPath(bool bold) {
    const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    // GLIMBROOK_FONTS names a folder of our own (the web build ships the
    // fonts with its assets); then assets/fonts beside the program (an
    // installed copy carries them there with their licence); then the
    // system's font folders.
    const char* own = std::getenv("GLIMBROOK_FONTS");
    std::error_code exeError;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", exeError);
    const std::string beside = exeError ? std::string() : (exe.parent_path() / "assets" / "fonts").string();
    for (const char* dir : {own ? own : "", beside.c_str(), "/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/", "/usr/local/share/fonts/"}) {
        if (!*dir) continue;
        std::error_code ec;
        std::filesystem::path p = std::filesystem::path(dir) / name;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

int SdlGraphics::cjkFaceIndex(std::string_view language) {
    if (language == "ko") return 1;
    if (language == "zh-CN") return 2;
    return 0;
}

SdlGraphics::Face SdlGraphics::fallbackFace(bool bold, std::string_view language) {
    // The cut the build makes for the language (the web fetches it for that
    // language alone: our strings' glyphs in its forms) in our own folders
    // first, then the whole collection of the system.
    const char* own = std::getenv("GLIMBROOK_FONTS");
    std::error_code exeError;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", exeError);
    const std::string beside = exeError ? std::string() : (exe.parent_path() / "assets" / "fonts").string();
    // The web ships the bold weight alone (its download budget): plain text takes it too.
    const std::string lang(language);
    const std::string cut = std::string(bold ? "NotoSansCJK-Bold-" : "NotoSansCJK-Regular-") + lang + ".ttf";
    const std::string boldCut = "NotoSansCJK-Bold-" + lang + ".ttf";
    const std::string system = bold ? "NotoSansCJK-Bold.ttc" : "NotoSansCJK-Regular.ttc";
    const struct {
        const char* dir;
        const std::string& name;
        int index;
    } places[] = {
        {own ? own : "", cut, 0},
        {beside.c_str(), cut, 0},
        {own ? own : "", boldCut, 0},
        {beside.c_str(), boldCut, 0},
        {"/usr/share/fonts/opentype/noto/", system, cjkFaceIndex(language)},
    };
    for (const auto& place : places) {
        if (!*place.dir) continue;
        std::error_code ec;
        std::filesystem::path p = std::filesystem::path(place.dir) / place.name;
        if (std::filesystem::is_regular_file(p, ec)) return {p.string(), place.index};
    }
    return {};
}

bool SdlGraphics::setLogicalSize(Int2 size) {
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    offscreen_ = false;
    logical_ = {};
    if (size.x <= 0 || size.y <= 0 || !SDL_RenderTargetSupported(renderer_)) return false;
    logical_ = size;
    return true;
}

bool SdlGraphics::useOffscreen() {
    // While the window's pixels are the logical size (a browser canvas at
    // the device's pixels) frames go straight to it: no full-screen copy.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    if (logical_.x <= 0 || (ow == logical_.x && oh == logical_.y)) return false;
    if (!target_) {
        target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, logical_.x, logical_.y);
        if (!target_) {
            platform::logError(std::string("no off-screen picture for the window: ") + SDL_GetError());
            logical_ = {};
            return false;
        }
        SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    }
    return true;
}

void SdlGraphics::letterbox(float& x, float& y, float& w, float& h) const {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const float k = std::min(static_cast<float>(ow) / static_cast<float>(logical_.x), static_cast<float>(oh) / static_cast<float>(logical_.y));
    w = static_cast<float>(logical_.x) * k;
    h = static_cast<float>(logical_.y) * k;
    x = std::round((static_cast<float>(ow) - w) / 2);
    y = std::round((static_cast<float>(oh) - h) / 2);
}

Float2 SdlGraphics::outputToLogical(Float2 px) const {
    if (logical_.x <= 0) return px;
    float x, y, w, h;
    letterbox(x, y, w, h);
    if (w <= 0 || h <= 0) return px;
    return {(px.x - x) * static_cast<float>(logical_.x) / w, (px.y - y) * static_cast<float>(logical_.y) / h};
}

Float2 SdlGraphics::logicalToOutput(Float2 p) const {
    if (logical_.x <= 0) return p;
    float x, y, w, h;
    letterbox(x, y, w, h);
    return {x + p.x * w / static_cast<float>(logical_.x), y + p.y * h / static_cast<float>(logical_.y)};
}

Int2 SdlGraphics::outputSize() const {
    if (logical_.x > 0) return logical_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {w, h};
}

void SdlGraphics::beginFrame(RGBA c) {
    if (++frames_ % 10 == 0) dropIdleCopies();
    if (holdingFrame()) {
        frameCalls_.clear();
        frameCalls_.push_back(soft::DrawCall::of(soft::DrawCall::Kind::Clear, 0, c));
        return;
    }
    if (layered()) {
        layer_.beginFrame();
        issue(soft::DrawCall::of(soft::DrawCall::Kind::Clear, 0, c));
        return;
    }
    beginFrameNow(c);
}

void SdlGraphics::beginFrameNow(RGBA c) {
    if (soft::PixelTarget px; directPixels(px)) {
        // Cleared by the first draw that needs it: a first picture that
        // hides the whole frame (a background) makes it unneeded.
        clearValue_ = (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
        clearPending_ = true;
        return;
    }
    offscreen_ = useOffscreen();
    if (logical_.x > 0) SDL_SetRenderTarget(renderer_, offscreen_ ? target_ : nullptr);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlGraphics::issue(soft::DrawCall call) {
    switch (layer_.next(call)) {
    case soft::LayerCache::Step::Hold:
        return;
    case soft::LayerCache::Step::Restore:
        if (soft::PixelTarget px; directPixels(px)) {
            layer_.restore(px);
            clearPending_ = false;
        }
        return;
    case soft::LayerCache::Step::Draw:
        break;
    }
    drawHeld();
    run(call);
    if (layer_.wantsSnapshot())
        if (soft::PixelTarget px; directPixels(px)) {
            settle();
            layer_.snapshot(px);
        }
}

void SdlGraphics::drawHeld() {
    size_t n = 0;
    const soft::DrawCall* held = layer_.takeHeld(n);
    for (size_t i = 0; i < n; ++i) run(held[i]);
}

void SdlGraphics::run(const soft::DrawCall& c) {
    using K = soft::DrawCall::Kind;
    switch (c.kind) {
    case K::Clear: beginFrameNow(c.color); break;
    case K::Texture: drawTextureNow(c.texture, c.part ? &c.src : nullptr, c.dst, c.angle, c.color, c.flip); break;
    case K::Fill: fillRectNow(c.dst, c.color); break;
    case K::Quad: fillQuadNow(c.points.data(), c.color); break;
    case K::Triangles:
        drawTrianglesNow(c.texture, c.points.data(), c.uv.data(), static_cast<int>(c.points.size()), c.indices.data(),
                         static_cast<int>(c.indices.size()), c.color);
        break;
    }
}

void SdlGraphics::settle() {
    if (!clearPending_) return;
    clearPending_ = false;
    // Plain stores: SDL's fill streams past the cache, and the sprites
    // drawn next would then read the whole frame back from memory.
    if (soft::PixelTarget px; directPixels(px))
        for (int y = 0; y < px.height; ++y)
            soft::fill(px.pixels + static_cast<ptrdiff_t>(y) * px.stride, static_cast<size_t>(px.width), clearValue_);
}

void SdlGraphics::present() {
    if (holdingFrame()) {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        const Int2 output{ow, oh};
        if (!redraw_ && output == shownOutput_ && frameCalls_ == shownCalls_) {
            ++skipped_;
        } else {
            drawHeldFrame();
            presentNow();
            shownCalls_.swap(frameCalls_);
            shownOutput_ = output;
            redraw_ = false;
            ++shown_;
        }
        frameCalls_.clear();
        for (TextureId id : doomed_) destroyNow(id);
        doomed_.clear();
        return;
    }
    presentNow();
    ++shown_;
}

void SdlGraphics::drawHeldFrame() {
    for (const soft::DrawCall& c : frameCalls_) run(c);
}

void SdlGraphics::presentNow() {
    drawHeld();
    settle();
    if (offscreen_) {
        // The logical picture, scaled to fit the window; bars around.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, bars_.r, bars_.g, bars_.b, 255);
        SDL_RenderClear(renderer_);
        float x, y, w, h;
        letterbox(x, y, w, h);
        const SDL_FRect dst{x, y, w, h};
        SDL_RenderCopyF(renderer_, target_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
}

TextureInfo SdlGraphics::adopt(void* surfacePtr) {
    auto* surface = static_cast<SDL_Surface*>(surfacePtr);
    if (!surface) return {};
    // Same pixel layout as the screen: the software renderer then blends
    // with its fast same-format path instead of converting every pixel.
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (converted) {
            SDL_FreeSurface(surface);
            surface = converted;
        }
    }
    // A picture without any see-through pixel is copied, not blended: the
    // same result, and much cheaper for full-screen backgrounds.
    bool opaque = surface->format->format == SDL_PIXELFORMAT_ARGB8888;
    if (opaque && SDL_LockSurface(surface) == 0) {
        for (int y = 0; y < surface->h && opaque; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w; ++x)
                if ((row[x] >> 24) != 0xFF) {
                    opaque = false;
                    break;
                }
        }
        SDL_UnlockSurface(surface);
    }
    std::unique_ptr<const soft::SpanTexture> span;
    if (surface_ && surface->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(surface) == 0) {
        const auto* pixels = static_cast<const uint32_t*>(surface->pixels);
        span = std::make_unique<const soft::SpanTexture>(pixels, surface->w, surface->h, surface->pitch / 4);
        SDL_UnlockSurface(surface);
    }
    TextureInfo info{0, surface->w, surface->h};
    // With its pixels kept for drawing straight into the surface, the
    // renderer's own copy is made only when a draw needs it (turned,
    // stretched, flipped, in triangles): most pictures never do.
    SDL_Texture* tex = span ? nullptr : SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!tex && !span) {
        platform::logError(std::string("texture could not be made: ") + SDL_GetError());
        return {};
    }
    return add(tex, info.width, info.height, opaque, std::move(span));
}

TextureInfo SdlGraphics::add(SDL_Texture* tex, int width, int height, bool opaque, std::unique_ptr<const soft::SpanTexture> span) {
    const TextureInfo info{nextId_++, width, height};
    Tex& t = textures_[info.id];
    t.width = width;
    t.height = height;
    t.opaque = opaque;
    t.blending = !opaque;
    t.span = std::move(span);
    if (tex) setUp(t, tex);
    return info;
}

void SdlGraphics::setUp(Tex& t, SDL_Texture* tex) {
    SDL_SetTextureBlendMode(tex, t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    t.texture = tex;
    t.tint = RGBA{255, 255, 255, 255};
    t.blending = !t.opaque;
}

void SdlGraphics::dropCopy(Tex& t) {
    if (!t.texture || !t.span) return;
    SDL_DestroyTexture(t.texture);
    t.texture = nullptr;
}

void SdlGraphics::dropCopy(TextureId id) {
    if (auto it = textures_.find(id); it != textures_.end()) dropCopy(it->second);
}

void SdlGraphics::dropIdleCopies() {
    for (auto& [id, t] : textures_)
        if (frames_ - t.copyUsed >= kKeepCopyFrames) dropCopy(t);
}

SDL_Texture* SdlGraphics::sdlTexture(Tex& t) {
    t.copyUsed = frames_;
    if (t.texture || !t.span) return t.texture;
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(t.span->pixels()), t.width, t.height, 32, t.width * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* tex = view ? SDL_CreateTextureFromSurface(renderer_, view) : nullptr;
    if (view) SDL_FreeSurface(view);
    if (!tex) {
        platform::logError(std::string("texture could not be made: ") + SDL_GetError());
        return nullptr;
    }
    setUp(t, tex);
    return tex;
}

Pixels SdlGraphics::svgPixels(std::string_view svg, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) {
        platform::logError(std::string("SVG could not be read: ") + IMG_GetError());
        return {};
    }
    // The rasteriser rounds its size up, so a float error in its scale can
    // give a row or column more than asked (765 wide at 192 / 765 comes out
    // 193). That extra line holds a sliver of coverage at most; cut it off,
    // else a picture drawn at the size it was asked for gets stretched.
    Pixels out;
    out.width = width > 0 ? std::min(s->w, width) : s->w;
    out.height = height > 0 ? std::min(s->h, height) : s->h;
    out.argb.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    if (SDL_ConvertPixels(out.width, out.height, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888, out.argb.data(),
                          out.width * 4) != 0) {
        platform::logError(std::string("SVG pixels could not be converted: ") + SDL_GetError());
        out = {};
    }
    SDL_FreeSurface(s);
    return out;
}

TextureInfo SdlGraphics::textureFromPixels(Pixels px) {
    if (!px || px.argb.size() < static_cast<size_t>(px.width) * static_cast<size_t>(px.height)) return {};
    if (surface_) {
        // Kept as they are for drawing straight into the surface.
        const bool opaque = std::all_of(px.argb.begin(), px.argb.end(), [](uint32_t p) { return (p >> 24) == 0xFF; });
        return add(nullptr, px.width, px.height, opaque, std::make_unique<const soft::SpanTexture>(std::move(px.argb), px.width, px.height));
    }
    // A view of the pixels; adopt() copies them into the texture.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(px.argb.data()), px.width, px.height, 32, px.width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        platform::logError(std::string("texture could not be made: ") + SDL_GetError());
        return {};
    }
    return adopt(s);
}

TextureInfo SdlGraphics::textureFromImage(std::string_view bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        platform::logError(std::string("image could not be read: ") + IMG_GetError());
        return {};
    }
    return adopt(s);
}

TTF_Font* SdlGraphics::font(int pixelSize, bool bold) const {
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    const std::string path = fontPath(bold);
    if (!path.empty()) f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f && !fontWarned_) {
        fontWarned_ = true;
        platform::logError("no text font: install fonts-dejavu-core (DejaVuSans.ttf); text is not drawn");
    }
    fonts_[key] = f;
    return f;
}

TTF_Font* SdlGraphics::fallbackFont(int pixelSize, bool bold) const {
    // Another language draws in its own forms: its faces are opened afresh.
    if (fallbackLanguage_ != textLanguage()) {
        for (auto& [k, f] : fallbackFonts_)
            if (f) TTF_CloseFont(f);
        fallbackFonts_.clear();
        fallbackLanguage_ = textLanguage();
    }
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fallbackFonts_.find(key); it != fallbackFonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    const Face face = fallbackFace(bold, fallbackLanguage_);
    if (!face.path.empty()) f = TTF_OpenFontIndex(face.path.c_str(), pixelSize, face.index);
    if (f && fallbackFonts_.empty())
        platform::logDebug("text face for " + fallbackLanguage_ + ": " + face.path + " (face " + std::to_string(face.index) + ")");
    fallbackFonts_[key] = f;
    return f;
}

std::vector<std::pair<TTF_Font*, std::string>> SdlGraphics::fontRuns(std::string_view utf8, int pixelSize, bool bold) const {
    TTF_Font* f = font(pixelSize, bold);
    if (!f) return {};
    // Runs of the text by the face that has their glyphs: DejaVu, else the CJK face.
    TTF_Font* fb = nullptr;
    std::vector<std::pair<TTF_Font*, std::string>> runs;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        n = std::min(n, utf8.size() - i);
        const uint32_t cp = codePoints(utf8.substr(i, n)).front();
        TTF_Font* use = f;
        if (cp >= 0x20 && !TTF_GlyphIsProvided32(f, cp)) {
            if (!fb) fb = fallbackFont(pixelSize, bold);
            if (fb && TTF_GlyphIsProvided32(fb, cp)) use = fb;
        }
        if (runs.empty() || runs.back().first != use) runs.emplace_back(use, std::string());
        runs.back().second.append(utf8.substr(i, n));
        i += n;
    }
    return runs;
}

int SdlGraphics::textWidth(std::string_view utf8, int pixelSize, bool bold) {
    if (utf8.empty() || pixelSize <= 0) return 0;
    // Each run's width as its drawing would make it, side by side.
    int width = 0;
    for (const auto& [face, text] : fontRuns(utf8, pixelSize, bold)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(face, text.c_str(), &w, &h) != 0) return 0;
        width += w;
    }
    return width;
}

TextureInfo SdlGraphics::textureFromText(std::string_view utf8, int pixelSize, bool bold) {
    if (utf8.empty() || pixelSize <= 0) return {};
    const auto runs = fontRuns(utf8, pixelSize, bold);
    if (runs.empty()) return {};
    if (runs.size() == 1) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(runs[0].first, runs[0].second.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) {
            platform::logError(std::string("text could not be drawn: ") + TTF_GetError());
            return {};
        }
        return adopt(s);
    }
    // Each run drawn alone, then set side by side on one baseline.
    std::vector<SDL_Surface*> parts;
    int width = 0, ascent = 0, descent = 0;
    for (const auto& [face, text] : runs) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) {
            platform::logError(std::string("text could not be drawn: ") + TTF_GetError());
            for (SDL_Surface* p : parts) SDL_FreeSurface(p);
            return {};
        }
        parts.push_back(s);
        width += s->w;
        ascent = std::max(ascent, TTF_FontAscent(face));
        descent = std::max(descent, s->h - TTF_FontAscent(face));
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, ascent + descent, 32, parts[0]->format->format);
    if (!out) {
        for (SDL_Surface* p : parts) SDL_FreeSurface(p);
        return {};
    }
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    int x = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
        SDL_SetSurfaceBlendMode(parts[k], SDL_BLENDMODE_NONE);
        SDL_Rect at{x, ascent - TTF_FontAscent(runs[k].first), parts[k]->w, parts[k]->h};
        SDL_BlitSurface(parts[k], nullptr, out, &at);
        x += parts[k]->w;
        SDL_FreeSurface(parts[k]);
    }
    return adopt(out);
}

bool SdlGraphics::canRenderText(std::string_view utf8) const {
    TTF_Font* f = font(32, false);
    if (!f) return false;
    TTF_Font* fb = nullptr;
    for (uint32_t cp : codePoints(utf8)) {
        if (cp < 0x20 || TTF_GlyphIsProvided32(f, cp)) continue;
        if (!fb) fb = fallbackFont(32, false);
        if (!fb || !TTF_GlyphIsProvided32(fb, cp)) return false;
    }
    return true;
}

void SdlGraphics::destroyTexture(TextureId id) {
    if (holdingFrame()) {
        doomed_.push_back(id);  // the held frame may draw it
        return;
    }
    destroyNow(id);
}

void SdlGraphics::destroyNow(TextureId id) {
    drawHeld();  // they may draw it
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

bool SdlGraphics::textureOpaque(TextureId id) const {
    auto it = textures_.find(id);
    return it != textures_.end() && it->second.opaque;
}

void SdlGraphics::drawTexture(TextureId id, const FRect* src, const FRect& dst, float angle, RGBA tint, Flip flip) {
    if (!layered() && !holdingFrame()) {
        drawTextureNow(id, src, dst, angle, tint, flip);
        return;
    }
    soft::DrawCall call = soft::DrawCall::of(soft::DrawCall::Kind::Texture, id, tint);
    call.part = src != nullptr;
    if (src) call.src = *src;
    call.dst = dst;
    call.angle = angle;
    call.flip = flip;
    if (holdingFrame()) {
        frameCalls_.push_back(std::move(call));
        return;
    }
    issue(std::move(call));
}

void SdlGraphics::drawTextureNow(TextureId id, const FRect* src, const FRect& dst, float angle, RGBA tint, Flip flip) {
    auto it = textures_.find(id);
    if (it == textures_.end() || tint.a == 0) return;
    Tex& tx = it->second;
    SDL_Rect s{};
    if (src) s = {static_cast<int>(src->x), static_cast<int>(src->y), static_cast<int>(src->w + 0.5f), static_cast<int>(src->h + 0.5f)};
    SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
    const int sw = src ? s.w : tx.width, sh = src ? s.h : tx.height;
    if (angle == 0.0f) {
        // Whole pixels, and the texture's own size when it is within a pixel
        // of it: the software renderer then copies instead of stretching.
        float w = std::round(d.w), h = std::round(d.h);
        if (std::abs(d.w - static_cast<float>(sw)) < 1.0f) w = static_cast<float>(sw);
        if (std::abs(d.h - static_cast<float>(sh)) < 1.0f) h = static_cast<float>(sh);
        d = {std::round(d.x + d.w / 2 - w / 2), std::round(d.y + d.h / 2 - h / 2), w, h};
    }
    // Drawn 1:1 (tinted, faded or not): straight into the surface's pixels.
    const bool inside = !src || (s.x >= 0 && s.y >= 0 && s.w > 0 && s.h > 0 && s.x + s.w <= tx.width && s.y + s.h <= tx.height);
    if (tx.span && angle == 0.0f && flip == Flip::None && inside &&
        d.w == static_cast<float>(sw) && d.h == static_cast<float>(sh)) {
        soft::PixelTarget px;
        if (directPixels(px)) {
            if (clearPending_ && tx.opaque && tint.a == 255 && d.x <= 0 && d.y <= 0 && d.x + d.w >= static_cast<float>(px.width) &&
                d.y + d.h >= static_cast<float>(px.height))
                clearPending_ = false;  // every pixel is drawn over anyway
            settle();
            ++directDraws_;
            // Off the target altogether (also keeps the int casts in range).
            if (!(d.x < static_cast<float>(px.width) && d.y < static_cast<float>(px.height) && d.x + d.w > 0 && d.y + d.h > 0)) return;
            const soft::IRect part = src ? soft::IRect{s.x, s.y, s.w, s.h} : soft::IRect{0, 0, tx.width, tx.height};
            const uint32_t colour = (uint32_t{tint.r} << 16) | (uint32_t{tint.g} << 8) | tint.b;
            if (const soft::SpanTexture* m = modulatedSpan(tx, soft::SpanTexture::modulation(tint.a, colour)))
                m->draw(px, part, static_cast<int>(d.x), static_cast<int>(d.y), 255);
            else
                tx.span->draw(px, part, static_cast<int>(d.x), static_cast<int>(d.y), tint.a, colour);
            return;
        }
    }
    settle();
    SDL_Texture* t = sdlTexture(tx);
    if (!t) return;
    // Changing a modulation makes the software renderer choose its blitter
    // again, so set it only when it changes.
    if (!(tx.tint == tint)) {
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(t, tint.a);
        tx.tint = tint;
    }
    if (tx.opaque) {
        const bool blend = tint.a < 255;  // a faded opaque picture blends
        if (blend != tx.blending) {
            SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            tx.blending = blend;
        }
    }
    if (angle == 0.0f && flip == Flip::None)
        SDL_RenderCopyF(renderer_, t, src ? &s : nullptr, &d);
    else
        SDL_RenderCopyExF(renderer_, t, src ? &s : nullptr, &d, angle, nullptr, toSdl(flip));
}

const soft::SpanTexture* SdlGraphics::modulatedSpan(Tex& t, uint32_t mul) {
    if (mul == 0xFFFFFFFFu) return nullptr;  // drawn as it is
    if (t.modulated && t.modulatedBy == mul) return t.modulated.get();
    // Made on the fourth draw with the same look in one frame: the tinted
    // copy costs one tinted draw, and each draw after it is a plain one.
    constexpr int kDrawsBeforeCopy = 3;
    if (t.countedFrame != frames_ || t.countedMul != mul) {
        t.countedFrame = frames_;
        t.countedMul = mul;
        t.counted = 0;
    }
    if (++t.counted <= kDrawsBeforeCopy) return nullptr;
    t.modulated = t.span->modulated(mul);
    t.modulatedBy = mul;
    return t.modulated.get();
}

void SdlGraphics::fillRect(const FRect& r, RGBA c) {
    if (c.a == 0) return;
    if (!layered() && !holdingFrame()) {
        fillRectNow(r, c);
        return;
    }
    soft::DrawCall call = soft::DrawCall::of(soft::DrawCall::Kind::Fill, 0, c);
    call.dst = r;
    if (holdingFrame()) {
        frameCalls_.push_back(std::move(call));
        return;
    }
    // A popup's dim: see-through, over every pixel of the surface.
    call.dim = c.a < 255 && filledPixels(r, {surface_->w, surface_->h}) == soft::IRect{0, 0, surface_->w, surface_->h};
    issue(std::move(call));
}

soft::IRect SdlGraphics::filledPixels(const FRect& r, Int2 size) {
    // Whole pixels as SDL's software renderer takes them (cut towards
    // zero, at least one pixel), clipped to the surface.
    const auto cut = [](float v) { return v < -1e9f ? -1000000000 : v > 1e9f ? 1000000000 : static_cast<int>(v); };
    const int x0 = std::max(cut(r.x), 0), y0 = std::max(cut(r.y), 0);
    const int x1 = std::min(cut(r.x) + std::max(cut(r.w), 1), size.x), y1 = std::min(cut(r.y) + std::max(cut(r.h), 1), size.y);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void SdlGraphics::fillRectNow(const FRect& r, RGBA c) {
    if (c.a == 0) return;
    settle();
    if (soft::PixelTarget px; directPixels(px)) {
        const soft::IRect cut = filledPixels(r, {px.width, px.height});
        if (cut.w <= 0 || cut.h <= 0) return;
        const int x0 = cut.x, y0 = cut.y, x1 = cut.x + cut.w, y1 = cut.y + cut.h;
        ++directDraws_;
        const uint32_t argb = (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
        const uint32_t value = c.a == 255 ? argb : soft::premultiply(argb);
        for (int y = y0; y < y1; ++y) {
            uint32_t* row = px.pixels + static_cast<ptrdiff_t>(y) * px.stride + x0;
            if (c.a == 255)
                soft::fill(row, static_cast<size_t>(x1 - x0), value);
            else
                soft::blendColor(row, static_cast<size_t>(x1 - x0), value);
        }
        return;
    }
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect d{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(renderer_, &d);
}

void SdlGraphics::fillQuad(const Float2 p[4], RGBA c) {
    if (c.a == 0) return;
    if (!layered() && !holdingFrame()) {
        fillQuadNow(p, c);
        return;
    }
    soft::DrawCall call = soft::DrawCall::of(soft::DrawCall::Kind::Quad, 0, c);
    call.points.assign(p, p + 4);
    if (holdingFrame()) {
        frameCalls_.push_back(std::move(call));
        return;
    }
    issue(std::move(call));
}

void SdlGraphics::fillQuadNow(const Float2 p[4], RGBA c) {
    settle();
    const SDL_Color col{c.r, c.g, c.b, c.a};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{SDL_FPoint{p[i].x, p[i].y}, col, SDL_FPoint{0, 0}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

void SdlGraphics::drawTriangles(TextureId id, const Float2* p, const Float2* uv, int count, const int* idx, int nidx, RGBA c) {
    if ((!layered() && !holdingFrame()) || count <= 0 || nidx < 0) {
        drawTrianglesNow(id, p, uv, count, idx, nidx, c);
        return;
    }
    soft::DrawCall call = soft::DrawCall::of(soft::DrawCall::Kind::Triangles, id, c);
    call.points.assign(p, p + count);
    call.uv.assign(uv, uv + count);
    call.indices.assign(idx, idx + nidx);
    if (holdingFrame()) {
        frameCalls_.push_back(std::move(call));
        return;
    }
    issue(std::move(call));
}

void SdlGraphics::drawTrianglesNow(TextureId id, const Float2* p, const Float2* uv, int count, const int* idx, int nidx, RGBA c) {
    auto it = textures_.find(id);
    if (it == textures_.end() || c.a == 0 || count <= 0 || !sdlTexture(it->second)) return;
    settle();
    // The tint goes in the vertices: the texture's own modulation is white.
    const RGBA white{};
    if (!(it->second.tint == white)) {
        SDL_SetTextureColorMod(it->second.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(it->second.texture, 255);
        it->second.tint = white;
    }
    if (it->second.opaque) {
        const bool blend = c.a < 255;
        if (blend != it->second.blending) {
            SDL_SetTextureBlendMode(it->second.texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            it->second.blending = blend;
        }
    }
    const SDL_Color col{c.r, c.g, c.b, c.a};
    std::vector<SDL_Vertex> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) v[static_cast<size_t>(i)] = SDL_Vertex{SDL_FPoint{p[i].x, p[i].y}, col, SDL_FPoint{uv[i].x, uv[i].y}};
    SDL_RenderGeometry(renderer_, it->second.texture, v.data(), count, idx, nidx);
}

namespace {

// A surface's PNG in memory, so the file is written (and every write
// checked) in one place: the image library's own file writing misses a
// write that fails at close (a full disk) and leaves a cut file.
bool encodePng(SDL_Surface* s, std::vector<uint8_t>& out, std::string& why) {
    struct Sink {
        std::vector<uint8_t>* bytes;
        size_t at = 0;
    } sink{&out};
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        why = SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    rw->size = [](SDL_RWops* r) -> Sint64 { return static_cast<Sint64>(static_cast<Sink*>(r->hidden.unknown.data1)->bytes->size()); };
    rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
        auto* k = static_cast<Sink*>(r->hidden.unknown.data1);
        const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(k->at) : static_cast<Sint64>(k->bytes->size());
        if (base + offset < 0) return -1;
        k->at = static_cast<size_t>(base + offset);
        return static_cast<Sint64>(k->at);
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* r, const void* p, size_t size, size_t n) -> size_t {
        auto* k = static_cast<Sink*>(r->hidden.unknown.data1);
        const size_t len = size * n;
        if (k->bytes->size() < k->at + len) k->bytes->resize(k->at + len);
        std::copy_n(static_cast<const uint8_t*>(p), len, k->bytes->data() + k->at);
        k->at += len;
        return n;
    };
    rw->close = [](SDL_RWops* r) -> int {
        SDL_FreeRW(r);
        return 0;
    };
    const bool ok = IMG_SavePNG_RW(s, rw, 1) == 0;
    if (!ok) why = SDL_GetError();
    return ok;
}

bool writePng(SDL_Surface* s, const std::string& path) {
    std::vector<uint8_t> png;
    std::string why;
    if (encodePng(s, png, why) && writeFileReplacing(path, png, why)) return true;
    platform::logError("screenshot " + path + " could not be written: " + why);
    return false;
}

} // namespace

bool SdlGraphics::savePng(const std::string& path) {
    if (holdingFrame()) {
        // What the frame holds, drawn now; the next present shows it.
        drawHeldFrame();
        redraw_ = true;
    }
    drawHeld();
    settle();
    if (soft::PixelTarget px; directPixels(px)) {
        // The surface itself, made opaque in place (the next frame clears it
        // anyway): no copy of the whole frame.
        for (int y = 0; y < px.height; ++y) {
            uint32_t* row = px.pixels + static_cast<ptrdiff_t>(y) * px.stride;
            for (int x = 0; x < px.width; ++x) row[x] |= 0xFF000000u;
        }
        return writePng(surface_, path);
    }
    const Int2 size = outputSize();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    if (offscreen_) SDL_SetRenderTarget(renderer_, target_);  // the logical picture, also after present()
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (ok) {
        // Screenshots are opaque: what the player sees.
        auto* px = static_cast<uint32_t*>(s->pixels);
        const int n = s->pitch / 4 * s->h;
        for (int i = 0; i < n; ++i) px[i] |= 0xFF000000u;
        ok = writePng(s, path);
    } else {
        platform::logError("screenshot " + path + " could not be written: " + SDL_GetError());
    }
    SDL_FreeSurface(s);
    return ok;
}

} // namespace platform
