#include "platform/sdl/WindowPlatform.h"

#include "platform/PlatformLog.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlGraphics.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include "platform/web/WebShell.h"
#endif

#include <algorithm>
#include <cstdlib>
#include <string>

namespace platform {

WindowPlatform::WindowPlatform(const WindowOptions& o) : sdl_(false) {
    if (!sdl_.ok()) return;
    Int2 size = o.size;
    const bool ownSize = o.logicalSize.x <= 0 || o.logicalSize.y <= 0;
    Int2 logical = ownSize ? Int2{1080, 1920} : o.logicalSize;
    SDL_Rect usable{0, 0, 1280, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    if (size.x <= 0 || size.y <= 0) size = openingWindowSize({usable.w, usable.h}, logical);
#ifdef __EMSCRIPTEN__
    // 2D drawing needs no depth buffer: a phone's browser then keeps one
    // colour buffer of the canvas's size and nothing more.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
#endif
    window_ = SDL_CreateWindow(o.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        platform::logError(std::string("no window: ") + SDL_GetError());
        return;
    }
    if (!o.forceSoftware) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        if (!o.forceSoftware) platform::logDebug(std::string("no hardware renderer, using software: ") + SDL_GetError());
#ifdef __EMSCRIPTEN__
        // The software renderer draws the window's size in CSS pixels, while
        // a high-DPI canvas holds device pixels: its picture would fill only
        // the top-left corner. Without high DPI the canvas holds CSS pixels
        // and the browser stretches them over the page.
        SDL_DestroyWindow(window_);
        window_ = SDL_CreateWindow(o.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, SDL_WINDOW_RESIZABLE);
        if (!window_) {
            platform::logError(std::string("no window: ") + SDL_GetError());
            return;
        }
#endif
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        platform::logError(std::string("no renderer: ") + SDL_GetError());
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    rendererName_ = info.name;
    platform::logDebug(std::string("renderer ") + info.name + (vsync_ ? " with vsync" : ""));
    graphics_ = std::make_unique<SdlGraphics>(renderer_);
    graphics_->setLetterboxColor(o.letterbox);
    graphics_->setSkipUnchangedFrames(o.skipUnchangedFrames);
    if (ownSize) {
        // A portrait window lays the game out at its own pixels; a wider one
        // gets a portrait column (or, a phone held sideways, its upright
        // shape), letterboxed.
        const ViewShape v = viewShape();
        if (v.pixels.x > 0 && v.pixels.y > 0) logical = v.portraitLayout();
    }
    if (!graphics_->setLogicalSize(logical)) platform::logDebug("drawing at the window's size: the renderer has no render targets");
    platform::logDebug("window " + std::to_string(size.x) + "x" + std::to_string(size.y) + " points on a display of " + std::to_string(usable.w) + "x" +
                       std::to_string(usable.h) + ", laid out at " + std::to_string(logical.x) + "x" + std::to_string(logical.y));
    audio_ = std::make_unique<SdlAudio>();
    startTicks_ = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
    pagePointers_ = web::listenToPointers();
    if (!pagePointers_) platform::logDebug("the browser has no pointer events: the pointer is timed by the frame that reads it");
#endif
}

WindowPlatform::~WindowPlatform() {
    audio_.reset();
    graphics_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

Graphics& WindowPlatform::graphics() { return *graphics_; }
uint64_t WindowPlatform::framesShown() const { return graphics_ ? graphics_->framesShown() : 0; }
uint64_t WindowPlatform::framesSkipped() const { return graphics_ ? graphics_->framesSkipped() : 0; }
AudioOut& WindowPlatform::audio() { return *audio_; }

double WindowPlatform::now() {
    return static_cast<double>(SDL_GetPerformanceCounter() - startTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
}

Float2 WindowPlatform::toPixels(float x, float y) const {
    // Mouse events come in window points; drawing is in output pixels.
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    const Float2 out{x * static_cast<float>(pw) / static_cast<float>(std::max(ww, 1)), y * static_cast<float>(ph) / static_cast<float>(std::max(wh, 1))};
    return graphics_ ? graphics_->outputToLogical(out) : out;
}

Float2 WindowPlatform::toWindowPoints(Float2 logical) const {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    const Float2 out = graphics_ ? graphics_->logicalToOutput(logical) : logical;
    return {out.x * static_cast<float>(ww) / static_cast<float>(std::max(pw, 1)), out.y * static_cast<float>(wh) / static_cast<float>(std::max(ph, 1))};
}

void WindowPlatform::pollEvents(std::vector<InputEvent>& out) {
    SDL_Event e;
    const double readAt = now();
    const Uint32 ticks = SDL_GetTicks();
#ifdef __EMSCRIPTEN__
    if (pagePointers_) readPagePointers(out, readAt);
#endif
    while (SDL_PollEvent(&e)) {
        const size_t before = out.size();
        switch (e.type) {
        case SDL_QUIT:
#ifndef __EMSCRIPTEN__
            out.push_back({InputEvent::Kind::Quit, {}, {}});
#endif
            // A page never quits itself: SDL sends this on beforeunload,
            // which a mailto: link also raises while the page stays.
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !pagePointers_)
                out.push_back({InputEvent::Kind::PointerDown, toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), {}});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && !pagePointers_)
                out.push_back({InputEvent::Kind::PointerUp, toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), {}});
            break;
        case SDL_MOUSEMOTION:
            if (!pagePointers_) out.push_back({InputEvent::Kind::PointerMove, toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), {}});
            break;
        case SDL_KEYDOWN:
            out.push_back({InputEvent::Kind::KeyDown, {}, SDL_GetKeyName(e.key.keysym.sym), e.key.repeat != 0});
            break;
        case SDL_KEYUP: out.push_back({InputEvent::Kind::KeyUp, {}, SDL_GetKeyName(e.key.keysym.sym)}); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) out.push_back({InputEvent::Kind::Resized, {}, {}});
            // The window's pixels may be gone: the next frame is drawn even if nothing moved.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                graphics_->redrawNext();
            break;
        default: break;
        }
        // SDL stamps each event in milliseconds when it came (a browser's
        // handler ran); on now()'s clock that is its age before this read.
        // An event with no stamp, or one older than any frame could hold it
        // (half a second), is timed by this read instead.
        // On the web SDL stamps an event when its handler ran, which a busy
        // frame holds back: what is left of SDL's events there (keys, and the
        // pointer in a browser without pointer events) is timed by the read.
        if (out.size() > before) {
            const Uint32 age = ticks - std::min(e.common.timestamp, ticks);
#ifdef __EMSCRIPTEN__
            (void)age;
            out.back().time = readAt;
#else
            out.back().time = e.common.timestamp != 0 && age <= 500 ? std::max(0.0, readAt - static_cast<double>(age) / 1000.0) : readAt;
#endif
        }
    }
}

#ifdef __EMSCRIPTEN__
void WindowPlatform::readPagePointers(std::vector<InputEvent>& out, double readAt) {
    std::vector<web::PagePointer> taken;
    web::takePointers(taken);
    if (taken.empty()) return;
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    for (const web::PagePointer& p : taken) {
        using Kind = InputEvent::Kind;
        const Kind kind = p.kind == web::PagePointer::Kind::Down ? Kind::PointerDown : p.kind == web::PagePointer::Kind::Up ? Kind::PointerUp : Kind::PointerMove;
        out.push_back({kind, toPixels(static_cast<float>(p.x * ww), static_cast<float>(p.y * wh)), {}});
        // The browser's stamps share this clock, so even a long stall (a
        // phone loading pictures) keeps each event's own time; only one
        // older than a tab left in the background could hold is timed by
        // this read. Times never go back, so a drag keeps its order.
        const double at = p.age <= 5.0 ? std::max(0.0, readAt - p.age) : readAt;
        lastPagePointer_ = std::max(lastPagePointer_, at);
        out.back().time = lastPagePointer_;
    }
}
#endif

void WindowPlatform::runLoop(const std::function<bool()>& frame) {
    const double kFrame = 1.0 / 60.0;
    for (;;) {
        const double start = now();
        const uint64_t shown = framesShown();
        if (!frame()) return;
        // A frame left out does not wait for the display: paced here.
        if (!vsync_ || framesShown() == shown) {
            // The platform paces the loop; engine and game code never wait.
            const double left = kFrame - (now() - start);
            if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
        }
    }
}

void WindowPlatform::hapticSelection() {
#ifdef __EMSCRIPTEN__
    web::vibrate(10);
#else
    Platform::hapticSelection();
#endif
}

void WindowPlatform::systemOpenUrl(const std::string& url) {
#ifdef __EMSCRIPTEN__
    web::openLink(url);
#else
    // SDL_OpenURL hands the link to xdg-open and returns at once: whether a
    // browser opened cannot be known here.
    if (SDL_OpenURL(url.c_str()) != 0) platform::logError("could not open " + url + ": " + SDL_GetError());
#endif
}

Platform::ShareOutcome WindowPlatform::systemShare(const std::string& text, const std::string& url) {
#ifdef __EMSCRIPTEN__
    switch (web::share(text, url)) {
    case web::ShareWay::Sheet: return ShareOutcome::Sheet;
    case web::ShareWay::Clipboard: return ShareOutcome::Copied;
    case web::ShareWay::None: break;
    }
    return ShareOutcome::Failed;
#else
    (void)url;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        platform::logError(std::string("could not copy to the clipboard: ") + SDL_GetError());
        return ShareOutcome::Failed;
    }
    return ShareOutcome::Copied;
#endif
}

bool WindowPlatform::systemPrefersDark() {
#ifdef __EMSCRIPTEN__
    return web::prefersDarkColours();
#else
    // SDL2 has no theme query; a Linux desktop names its dark variant in
    // GTK_THEME when it asks for one. Anything else is light.
    const char* theme = std::getenv("GTK_THEME");
    return theme && gtkThemeIsDark(theme);
#endif
}

#ifdef __EMSCRIPTEN__
bool WindowPlatform::systemPrefersReducedMotion() { return web::prefersReducedMotion(); }
void WindowPlatform::systemAnnounce(const std::string& text) { web::announce(text); }
std::string WindowPlatform::pageAddress() { return web::pageAddress(); }
#endif

ViewShape WindowPlatform::viewShape() {
    ViewShape v;
    SDL_GetWindowSize(window_, &v.points.x, &v.points.y);
    if (SDL_GetRendererOutputSize(renderer_, &v.pixels.x, &v.pixels.y) != 0) v.pixels = v.points;
    return v;
}

#ifdef __EMSCRIPTEN__
void WindowPlatform::showLook(bool dark) {
    web::showPageLook(dark);
    // The bars beside a letterboxed picture take the look's own deep colour.
    if (graphics_) graphics_->setLetterboxColor(dark ? RGBA{0x10, 0x13, 0x28, 255} : RGBA{0x23, 0x28, 0x60, 255});
}
void WindowPlatform::showTurnUpright(bool shown) { web::showTurnUpright(shown); }

// A Chinese, Japanese or Korean face is a package of its own, fetched for
// its language alone; the other languages have none and are ready.
bool WindowPlatform::languageReady(const std::string& code, std::function<void()> whenReady) {
    return web::packageReady(code, std::move(whenReady));
}

// The build puts each shipped page beside index.html (scripts/web).
void WindowPlatform::systemOpenPage(const std::filesystem::path& file) { web::openLink(file.filename().string()); }
#endif

} // namespace platform
