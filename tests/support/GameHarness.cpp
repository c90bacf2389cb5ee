#include "tests/support/GameHarness.h"

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/PrefsStore.h"
#include "engine/Random.h"
#include "engine/Script.h"
#include "engine/Sprite.h"
#include "engine/Theme.h"
#include "engine/Time.h"
#include "game/SceneBuilder.h"
#include "game/progress/ApplicationModel.h"
#include "game/progress/DailyProgress.h"

#include <cmath>
#include <stdexcept>

namespace {
class MemoryEvents final : public AnalyticsBackend {
public:
    std::vector<AnalyticsEvent> events;
    void send(const AnalyticsEvent& e) override { events.push_back(e); }
};
} // namespace

GameHarness::GameHarness() : GameHarness(Options{}) {}

GameHarness::GameHarness(const Options& o) {
    if (o.captureLog) log_ = std::make_unique<engine::Log::Capture>();
    engine::PrefsStore::use(std::make_unique<engine::MemoryPrefs>());
    ApplicationModel::resetForTest();
    if (!ApplicationModel::load()) throw std::runtime_error("the shipped catalogue did not load");
    engine::Random::seed(o.seed);
    // Today is a fixed day, so home's Daily entry and the daily page are the
    // same on every run; a test may set another.
    DailyProgress::setToday(kToday);
    engine::Audio::resetForTest();
    engine::Haptics::resetForTest();
    platform_ = std::make_unique<platform::HeadlessPlatform>(o.screen);
    if (!platform_->ok()) throw std::runtime_error("no headless platform");
    platform_->setPrefersDarkTheme(o.systemDark);
    platform_->setPrefersReducedMotion(o.systemReducedMotion);
    engine::Theme::off();
    app_ = std::make_unique<engine::App>(*platform_);
    app_->setDrawing(o.drawing);
    stats_ = std::make_unique<StatisticsController>();
    events_ = std::make_shared<MemoryEvents>();
    if (o.analyticsFolder.empty()) stats_->backendReady(events_);
    else stats_->backendReady(SqliteAnalytics::open(o.analyticsFolder + "/" + SqliteAnalytics::kFileName));
    if (o.localAds) localAds_ = std::make_unique<LocalAdManager>(*app_, true);
    else ads_ = std::make_unique<FakeAdManager>();
    if (o.buildScene) SceneBuilder::Build(app_->root());
}

GameHarness::~GameHarness() {
    localAds_.reset();  // it leaves the app's overlays while the app is there
    app_.reset();  // the scene goes before the services it may call
    ads_.reset();
    stats_.reset();
    platform_.reset();
    DailyProgress::setToday(std::nullopt);
}

FakeAdManager& GameHarness::ads() {
    if (!ads_) throw std::logic_error("this harness runs the shipped ad service, not the fake");
    return *ads_;
}

LocalAdManager& GameHarness::localAds() {
    if (!localAds_) throw std::logic_error("this harness runs the fake ad service");
    return *localAds_;
}

const engine::Log::Capture& GameHarness::log() const {
    if (!log_) throw std::logic_error("this harness keeps no log");
    return *log_;
}

const std::vector<AnalyticsEvent>& GameHarness::events() const { return static_cast<MemoryEvents&>(*events_).events; }

engine::Node* GameHarness::find(const std::string& path) { return root().find(path); }

void GameHarness::advance(double seconds) {
    app_->advance(seconds);
}

void GameHarness::frames(int n) { advance(n * static_cast<double>(engine::kFixedStep)); }

Float2 GameHarness::worldToScreen(Float2 world) const {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->worldToScreen(world) : world;
}

void GameHarness::press(Float2 px) {
    app_->pushEvent({platform::InputEvent::Kind::PointerMove, px, {}});
    app_->pushEvent({platform::InputEvent::Kind::PointerDown, px, {}});
    frames(1);
}

void GameHarness::release(Float2 px) {
    app_->pushEvent({platform::InputEvent::Kind::PointerUp, px, {}});
    frames(1);
}

bool GameHarness::tapNode(const std::string& path) {
    Float2 px;
    if (!engine::ScriptRunner::nodeScreenPoint(*app_, path, px)) return false;
    tapScreen(px);
    return true;
}

void GameHarness::tapWorld(Float2 world) { tapScreen(worldToScreen(world)); }

void GameHarness::tapScreen(Float2 px) {
    press(px);
    release(px);
}

void GameHarness::drag(Float2 fromWorld, Float2 toWorld, float seconds) { dragScreen(worldToScreen(fromWorld), worldToScreen(toWorld), seconds); }

void GameHarness::dragScreen(Float2 a, Float2 b, float seconds) {
    press(a);
    const int n = std::max(1, static_cast<int>(std::lround(seconds / engine::kFixedStep)));
    for (int i = 1; i <= n; ++i) {
        app_->pushEvent({platform::InputEvent::Kind::PointerMove, a + (b - a) * (static_cast<float>(i) / static_cast<float>(n)), {}});
        if (i < n) frames(1);
    }
    release(b);
}

bool GameHarness::dragNode(const std::string& path, Float2 by, float seconds) {
    Float2 px;
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !engine::ScriptRunner::nodeScreenPoint(*app_, path, px)) return false;
    const Float2 from = cam->screenToWorld(px);
    drag(from, from + by, seconds);
    return true;
}

bool GameHarness::screenshot(const std::string& path) { return app_->saveScreenshot(path); }
