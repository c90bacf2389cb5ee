#pragma once
// The desktop platform: an SDL2 window (portrait phone shape by default,
// resizable, high-DPI aware) with a hardware renderer, falling back to the
// software renderer; mouse and first touch as the one pointer; keys; sound
// through SDL2_mixer; links through SDL_OpenURL.

#include "platform/Platform.h"
#include "platform/sdl/SdlSystem.h"

#include <functional>
#include <memory>

struct SDL_Window;
struct SDL_Renderer;

namespace platform {

class SdlGraphics;
class SdlAudio;

struct WindowOptions {
    // The screen the game sees, in pixels, whatever the window's size: the
    // picture is scaled into the window, letterboxed. Zero takes the
    // window's own pixel size when it opens (the web build: the canvas's
    // size in device pixels).
    Int2 logicalSize{1080, 1920};
    Int2 size{0, 0};  // window size in screen points; zero fits the logical shape to the display
    const char* title = "Glimbrook";
    bool forceSoftware = false;
    RGBA letterbox{0, 0, 0, 255};  // the bars beside the picture when the window's shape differs
    // A frame that draws just what the window shows already is left out
    // (SdlGraphics::setSkipUnchangedFrames); off draws every frame.
    bool skipUnchangedFrames = true;
};

class WindowPlatform final : public Platform {
public:
    explicit WindowPlatform(const WindowOptions& options);
    ~WindowPlatform() override;
    bool ok() const { return graphics_ != nullptr; }

    Graphics& graphics() override;
    AudioOut& audio() override;
    double now() override;
    void pollEvents(std::vector<InputEvent>& out) override;
    bool headless() const override { return false; }
    const char* rendererName() const { return rendererName_; }
    // Frames drawn into the window, and frames left out as unchanged.
    uint64_t framesShown() const;
    uint64_t framesSkipped() const;
    // A point of the screen the game sees in window points (CSS pixels of
    // the canvas on the web): the inverse of the mapping of pointer events.
    Float2 toWindowPoints(Float2 logical) const;
    void hapticSelection() override;
    ViewShape viewShape() override;
#ifdef __EMSCRIPTEN__
    void showLook(bool dark) override;
    bool canAskToTurnUpright() const override { return true; }
    void showTurnUpright(bool shown) override;
    std::string pageAddress() override;
    bool languageReady(const std::string& code, std::function<void()> whenReady) override;
#endif

    // Calls frame until it returns false, at the display's pace (vsync), or
    // about 60 times a second when the renderer has no vsync or the frame
    // drew nothing new.
    void runLoop(const std::function<bool()>& frame);

protected:
    void systemOpenUrl(const std::string& url) override;
    ShareOutcome systemShare(const std::string& text, const std::string& url) override;
    // The browser's prefers-color-scheme on the web; GTK_THEME on the desktop.
    bool systemPrefersDark() override;
#ifdef __EMSCRIPTEN__
    void systemOpenPage(const std::filesystem::path& file) override;
    // The browser's prefers-reduced-motion, and the page's live region.
    bool systemPrefersReducedMotion() override;
    void systemAnnounce(const std::string& text) override;
#endif

private:
    Float2 toPixels(float x, float y) const;
#ifdef __EMSCRIPTEN__
    // The page's pointer events since the last read, timed by the browser.
    void readPagePointers(std::vector<InputEvent>& out, double readAt);
#endif

    SdlSystem sdl_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlGraphics> graphics_;
    std::unique_ptr<SdlAudio> audio_;
    bool vsync_ = false;
    const char* rendererName_ = "";
    uint64_t startTicks_ = 0;
    // The web build reads the pointer from the page's pointer events, each
    // timed by the browser; SDL's mouse events are then left unread.
    bool pagePointers_ = false;
    double lastPagePointer_ = 0;  // the time of the last page pointer event read
};

} // namespace platform
