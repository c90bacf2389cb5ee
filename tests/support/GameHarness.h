#pragma once
// Runs the game headless for tests: a fresh in-memory progress store with
// the shipped catalogue, a seeded random generator, the off-screen platform
// with its simulated clock, a fake ad service and an analytics backend that
// keeps the events in memory, and (unless told otherwise) the game scene.
// Taps and drags go through the same pointer path as a player's.

#include "engine/App.h"
#include "engine/Log.h"
#include "game/board/DailyPuzzle.h"
#include "game/services/FakeAdManager.h"
#include "game/services/LocalAdManager.h"
#include "game/services/StatisticsController.h"
#include "platform/headless/HeadlessPlatform.h"

#include <memory>
#include <string>
#include <vector>

class GameHarness {
public:
    // The day the game takes for today while a harness lives (a Tuesday).
    static constexpr CivilDate kToday{2027, 1, 5};

    struct Options {
        Int2 screen{540, 960};
        uint32_t seed = 1;
        bool buildScene = true;
        bool drawing = true;  // off for logic-only tests
        bool systemDark = false;  // the platform's answer to "does the system ask for dark colours"
        bool systemReducedMotion = false;  // and to "does it ask for less motion"
        // Long runs: the shipped ad service (its pages closed by taps) in
        // place of the fake, analytics into the game's SQLite file in this
        // folder instead of memory, and no log capture.
        bool localAds = false;
        std::string analyticsFolder = {};
        bool captureLog = true;
    };

    GameHarness();
    explicit GameHarness(const Options& o);
    ~GameHarness();

    engine::App& app() { return *app_; }
    engine::Node& root() { return app_->root(); }
    platform::HeadlessPlatform& platform() { return *platform_; }
    // The fake ad service (not made with localAds).
    FakeAdManager& ads();
    // The shipped ad service (made with localAds only).
    LocalAdManager& localAds();
    StatisticsController& stats() { return *stats_; }
    // Every event sent to analytics so far (none with analyticsFolder).
    const std::vector<AnalyticsEvent>& events() const;
    // The lines logged since start (with captureLog).
    const engine::Log::Capture& log() const;

    engine::Node* find(const std::string& path);
    // Simulated time, frame by frame at 60 frames a second.
    void advance(double seconds);
    void frames(int n);

    // A press and release (one frame each) at a node's centre on screen;
    // false when there is no such node.
    bool tapNode(const std::string& path);
    void tapWorld(Float2 world);
    void tapScreen(Float2 pixels);
    // Press at from, move over `seconds`, release at to (world points).
    void drag(Float2 fromWorld, Float2 toWorld, float seconds = 0.25f);
    // The same in screen pixels.
    void dragScreen(Float2 fromPx, Float2 toPx, float seconds = 0.25f);
    // A drag that starts at a node's centre and moves by a world offset;
    // false when there is no such node.
    bool dragNode(const std::string& path, Float2 byWorld, float seconds = 0.25f);
    Float2 worldToScreen(Float2 world) const;

    bool screenshot(const std::string& path);

private:
    void press(Float2 px);
    void release(Float2 px);

    std::unique_ptr<engine::Log::Capture> log_;
    std::unique_ptr<platform::HeadlessPlatform> platform_;
    std::unique_ptr<engine::App> app_;
    std::unique_ptr<StatisticsController> stats_;
    std::shared_ptr<AnalyticsBackend> events_;
    std::unique_ptr<FakeAdManager> ads_;
    std::unique_ptr<LocalAdManager> localAds_;
};
