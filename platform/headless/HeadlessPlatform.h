#pragma once
// The headless platform: the same SDL drawing on an off-screen surface with
// the software renderer, SDL's dummy video and audio drivers, a simulated
// clock that moves only when told, and input events that a script or a
// test pushes in. No display and no sound card; the same script and seed
// give byte-identical screenshots.

#include "platform/Platform.h"
#include "platform/sdl/SdlSystem.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Renderer;

namespace platform {

class SdlGraphics;
class SdlAudio;

class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(Int2 screen = {1080, 1920});
    ~HeadlessPlatform() override;
    bool ok() const { return graphics_ != nullptr; }

    Graphics& graphics() override;
    AudioOut& audio() override;
    double now() override { return clock_; }
    void pollEvents(std::vector<InputEvent>& out) override;
    bool headless() const override { return true; }

    void advanceClock(double seconds) override { clock_ += seconds; }
    // An event without its own time happened now on the simulated clock.
    void push(InputEvent e) {
        if (e.time < 0) e.time = clock_;
        pending_.push_back(std::move(e));
    }
    // URLs asked for (the default opener only records them).
    const std::vector<std::string>& openedUrls() const { return urls_; }
    int hapticCount() const { return haptics_; }
    void hapticSelection() override;
    // The window a test plays in: its points (a browser's CSS pixels) and
    // pixels, for a turned phone; unset, the screen at one point a pixel.
    // Setting one also stands in for a page that asks to turn upright.
    void setViewShape(ViewShape v) { view_ = v; }
    ViewShape viewShape() override { return view_ ? *view_ : Platform::viewShape(); }
    bool canAskToTurnUpright() const override { return view_.has_value(); }
    void showTurnUpright(bool shown) override { turnUprightShown_ = shown; }
    bool turnUprightShown() const { return turnUprightShown_; }
    // Stands in for the web build's faces that come later: a held
    // language is not ready until comeLanguages() hands its callbacks on.
    void holdLanguage(const std::string& code) { held_.push_back(code); }
    bool languageReady(const std::string& code, std::function<void()> whenReady) override;
    void comeLanguages();

protected:
    void systemOpenUrl(const std::string& url) override;
    // Stands for the desktop's copy without touching the machine's clipboard.
    ShareOutcome systemShare(const std::string&, const std::string&) override { return ShareOutcome::Copied; }

private:
    SdlSystem sdl_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlGraphics> graphics_;
    std::unique_ptr<SdlAudio> audio_;
    double clock_ = 0;
    std::vector<InputEvent> pending_;
    std::vector<std::string> urls_;
    int haptics_ = 0;
    std::optional<ViewShape> view_;
    bool turnUprightShown_ = false;
    std::vector<std::string> held_;
    std::vector<std::function<void()>> awaiting_;
};

} // namespace platform
