#include "platform/headless/HeadlessPlatform.h"

#include "platform/PlatformLog.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlGraphics.h"

#include <SDL.h>

#include <algorithm>

#include <string>

namespace platform {

HeadlessPlatform::HeadlessPlatform(Int2 screen) : sdl_(true) {
    if (!sdl_.ok()) return;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, screen.x, screen.y, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        platform::logError(std::string("no off-screen surface: ") + SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        platform::logError(std::string("no software renderer: ") + SDL_GetError());
        return;
    }
    graphics_ = std::make_unique<SdlGraphics>(renderer_, surface_);
    // Nobody listens off screen: a short buffer (6 ms instead of 23), so the
    // end of a run waits 17 ms for the audio thread instead of up to 70.
    audio_ = std::make_unique<SdlAudio>(256);
}

HeadlessPlatform::~HeadlessPlatform() {
    audio_.reset();
    graphics_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

Graphics& HeadlessPlatform::graphics() { return *graphics_; }
AudioOut& HeadlessPlatform::audio() { return *audio_; }

void HeadlessPlatform::pollEvents(std::vector<InputEvent>& out) {
    for (auto& e : pending_) out.push_back(std::move(e));
    pending_.clear();
}

void HeadlessPlatform::hapticSelection() {
    ++haptics_;
    Platform::hapticSelection();
}

void HeadlessPlatform::systemOpenUrl(const std::string& url) {
    urls_.push_back(url);
    platform::logDebug("open url " + url);
}

bool HeadlessPlatform::languageReady(const std::string& code, std::function<void()> whenReady) {
    if (std::find(held_.begin(), held_.end(), code) == held_.end()) return true;
    awaiting_.push_back(std::move(whenReady));
    return false;
}

void HeadlessPlatform::comeLanguages() {
    held_.clear();
    auto waiting = std::move(awaiting_);
    awaiting_.clear();
    for (auto& go : waiting) go();
}

} // namespace platform
