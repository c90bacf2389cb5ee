#include "engine/App.h"

#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainQueue.h"
#include "engine/PrefsStore.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
#include "platform/PlatformLog.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
App* g_current = nullptr;
constexpr double kStepEps = 1e-9;
} // namespace

App* App::current() { return g_current; }

void App::routePlatformLog() {
    platform::setLogHook([](bool error, std::string_view text) { error ? Log::error(text) : Log::debug(text); });
}

App::App(platform::Platform& p) : platform_(p) {
    routePlatformLog();
    previous_ = g_current;
    g_current = this;
    // The clock and the input are static: an app starts them afresh (an app
    // before it, a test's, may have moved them), as it clears them when it goes.
    Time::resetForTest();
    Input::resetForTest();
    renderer_ = std::make_unique<Renderer>(p.graphics());
    root_ = std::make_unique<Node>("Scene");
    Audio::setOutput(&p.audio());
    Haptics::setPlatform(&p);
    const Int2 size = p.graphics().outputSize();
    Screen::setSize(size.x, size.y);
    last_ = p.now();
    Time::realtimeSinceStartup = last_;
}

App::~App() {
    // The scene goes first, while the platform and the statics it may touch
    // are still there; then everything that could point into it.
    root_.reset();
    Node::flushDestroyed();
    Tweens::clear();
    Timers::clear();
    MainQueue::clear();
    Input::resetForTest();
    renderer_.reset();
    Audio::setOutput(nullptr);
    Haptics::setPlatform(nullptr);
    g_current = previous_;
}

// An event sent by a script or a test happened at the clock's time of sending.
void App::pushEvent(const platform::InputEvent& e) {
    events_.push_back(e);
    if (events_.back().time < 0) events_.back().time = platform_.now();
}

void App::readEvents() {
    const size_t sent = events_.size();
    platform_.pollEvents(events_);
    const double now = platform_.now();
    for (size_t i = sent; i < events_.size(); ++i)
        if (events_[i].time < 0) events_[i].time = now;
    using Kind = platform::InputEvent::Kind;
    std::vector<Overlay*> top = overlays_;
    std::stable_sort(top.begin(), top.end(), [](const Overlay* a, const Overlay* b) { return a->overlayOrder() > b->overlayOrder(); });
    for (const auto& e : events_) {
        if (e.kind == Kind::Quit) {
            requestQuit(0);
            continue;
        }
        if (e.kind == Kind::Resized) continue;
        // Paused, only the release of a finger already down gets through.
        if (paused_ && !(e.kind == Kind::PointerUp && Input::getMouseButton())) continue;
        const bool pointer = e.kind == Kind::PointerDown || e.kind == Kind::PointerMove || e.kind == Kind::PointerUp;
        bool taken = false;
        if (pointer) {
            for (Overlay* o : top) {
                if (o->handlePointer(e)) {
                    taken = true;
                    break;
                }
            }
        }
        // A release always reaches the game if it saw the press.
        if (!taken || (e.kind == Kind::PointerUp && Input::getMouseButton())) Input::queue(e);
    }
    events_.clear();
}

void App::frame() {
    const double now = platform_.now();
    const double passed = std::max(0.0, now - last_);
    double dt = std::min(passed, static_cast<double>(kMaxStepsPerFrame) * kFixedStep);
    last_ = now;
    Time::realtimeSinceStartup = now;
    acc_ += dt;

    MainQueue::drain();
    paused_ = pauseCheck_ && pauseCheck_();
    if (!paused_) activeTime_ += passed;
    readEvents();
    if (paused_) acc_ = 0;
    int steps = 0;
    while (acc_ + kStepEps >= kFixedStep && steps < kMaxStepsPerFrame && !quit_) {
        acc_ -= kFixedStep;
        step();
        ++steps;
    }
    if (steps == kMaxStepsPerFrame) acc_ = std::min(acc_, static_cast<double>(kFixedStep));
    // Writes another program's lock held back are tried again, a few ms at most.
    PrefsStore::tick();
    if (drawing_) {
        draw();
    } else {
        for (Overlay* o : overlays_) o->layoutWithoutDrawing();
    }
}

void App::step() {
    Time::deltaTime = kFixedStep;
    Input::beginStep();
    std::vector<Component*> comps;
    root_->collectActive(comps);
    for (Component* c : comps)
        if (c->isActiveAndEnabled() && !c->node().isDestroying()) c->runUpdate(kFixedStep);
    Timers::update(kFixedStep);
    Tweens::update(kFixedStep);
    Node::flushDestroyed();
    Input::endStep();
    Time::time += kFixedStep;
    ++Time::frameCount;
}

void App::draw() {
    const Int2 size = platform_.graphics().outputSize();
    Screen::setSize(size.x, size.y);
    renderer_->render(*root_, overlays_);
    platform_.graphics().present();
    ++frames_;
}

bool App::saveScreenshot(const std::string& path) {
    const Int2 size = platform_.graphics().outputSize();
    Screen::setSize(size.x, size.y);
    renderer_->render(*root_, overlays_);
    const bool ok = platform_.graphics().savePng(path);
    platform_.graphics().present();
    return ok;
}

void App::advance(double seconds) {
    if (!platform_.headless()) {
        Log::error("App::advance needs the headless platform");
        return;
    }
    const int frames = static_cast<int>(std::lround(seconds / kFixedStep));
    for (int i = 0; i < frames && !quit_; ++i) {
        platform_.advanceClock(kFixedStep);
        frame();
    }
}

void App::addOverlay(Overlay* o) {
    if (std::find(overlays_.begin(), overlays_.end(), o) == overlays_.end()) overlays_.push_back(o);
}

void App::removeOverlay(Overlay* o) { std::erase(overlays_, o); }

void App::requestQuit(int code) {
    if (!quit_) exitCode_ = code;
    quit_ = true;
}

} // namespace engine
