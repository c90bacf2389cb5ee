#pragma once
// The main loop and the scene root. frame() is the whole loop body, called
// by the platform (a loop on the desktop, the simulated clock headless):
// posted main-thread work runs, events are read (overlays first), update
// steps run at a fixed 60 Hz from a clamped accumulator, and the scene is
// drawn once. Nothing here sleeps or waits.

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "platform/Platform.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class App {
public:
    explicit App(platform::Platform& p);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The live app (the last one made), or null.
    static App* current();
    // Platform messages go to engine::Log from now on (every App does this;
    // call it earlier to catch messages from making the platform).
    static void routePlatformLog();

    Node& root() { return *root_; }
    platform::Platform& platform() { return platform_; }
    Renderer& renderer() { return *renderer_; }

    void frame();
    // One update step: input, components, timers, tweens, deferred frees.
    void step();
    void draw();
    // Draws the current scene and writes it to a PNG.
    bool saveScreenshot(const std::string& path);

    // Headless only: moves the simulated clock on frame by frame (60 frames
    // a second), one update step and one draw per frame.
    void advance(double seconds);
    void pushEvent(const platform::InputEvent& e);

    void addOverlay(Overlay* o);
    void removeOverlay(Overlay* o);

    // Asked at the start of every frame: while it answers true the game
    // stands still (no update steps, so no timers, tweens or idle time; no
    // taps or keys reach it) and the last scene is drawn as it was.
    void setPauseCheck(std::function<bool()> check) { pauseCheck_ = std::move(check); }
    bool paused() const { return paused_; }
    // Seconds of the platform's clock the game ran unpaused: a timer that
    // must stand still while the game is paused (an ad's countdown) reads it.
    double activeTime() const { return activeTime_; }

    void requestQuit(int code = 0);
    bool quitRequested() const { return quit_; }
    int exitCode() const { return exitCode_; }
    uint64_t framesDrawn() const { return frames_; }
    // Drawing can be skipped in tests that only need the logic.
    // Headless runs without a screenshot to take draw nothing between
    // screenshots either.
    void setDrawing(bool on) {
        drawing_ = on;
        renderer_->setEveryFrameDrawn(on);
    }
    // With drawing off, each frame still measures every shown text (its
    // lines and the box its glyphs cover), for layout checks that need no
    // pictures.
    void setTextsMeasured(bool on) { textsMeasured_ = on; }
    bool textsMeasured() const { return textsMeasured_; }

private:
    void readEvents();

    platform::Platform& platform_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Node> root_;
    std::vector<Overlay*> overlays_;
    std::vector<platform::InputEvent> events_;
    double last_ = 0;
    double acc_ = 0;
    bool quit_ = false;
    int exitCode_ = 0;
    bool drawing_ = true;
    bool textsMeasured_ = false;
    uint64_t frames_ = 0;
    App* previous_ = nullptr;
    std::function<bool()> pauseCheck_;
    bool paused_ = false;
    double activeTime_ = 0;
};

} // namespace engine
