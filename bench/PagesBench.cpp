// The game's real pages, built by the scene builder, drawn at 1080x1920 on
// the software path: the home page, a level in the middle of a drag, the
// finish page with its star bar, a scrolled level list and the reward box.
// Each iteration draws one frame of the page as it stands (nothing moves).
// "direct" counts the draws a frame that went straight into the surface's
// pixels, "draws" all textured draws, "restored" the frames whose part under
// a popup's dim was copied back instead of drawn (LayerCache).
// BM_PageFinishOpening: the finish page's frames while it animates.
// BM_FirstFrameHome: the first frame of the home page of a fresh game, with
// an empty picture cache (cold) and a filled one (warm).

#include "engine/PrefsStore.h"
#include "engine/Script.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "game/screens/FinishPage.h"
#include "platform/sdl/SdlGraphics.h"
#include "tests/play/PlaySession.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

using namespace play;

namespace {

using K = platform::InputEvent::Kind;

std::unique_ptr<GameHarness> game(Int2 screen = {1080, 1920}) {
    GameHarness::Options o;
    o.screen = screen;
    o.buildScene = false;
    auto h = std::make_unique<GameHarness>(o);
    h->ads().interLoaded = false;
    engine::PrefsStore::setInt(std::string(GameConstant::PassedLevel) + "Welcome", ApplicationModel::GetLevelsCount("Welcome"));
    SceneBuilder::Build(h->root());
    h->frames(2);
    return h;
}

// A finger put down at a and carried to b over `steps` frames, still down.
void pressAndCarry(GameHarness& h, Float2 a, Float2 b, int steps) {
    pointer(h, K::PointerMove, a);
    for (int i = 0; i <= steps; ++i) {
        const Float2 at = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
        pointer(h, i == 0 ? K::PointerDown : K::PointerMove, at);
        h.frames(1);
    }
}

void home(GameHarness& h) { h.advance(0.5); }

void play(GameHarness& h) {
    h.tapNode("HomePage/play btn");
    h.advance(1.0);
}

void playMidDrag(GameHarness& h) {
    play(h);
    // The red car carried 0.6 of a cell.
    if (CarBlockDesp* red = car(1)) {
        const Float2 from = red->node().localPosition();
        pressAndCarry(h, screenOf(h, from), screenOf(h, from + Float2{0.6f * gm().layout.cellSize, 0}), 12);
    }
}

// The finish page of a level won with `stars`, the bar starting from the
// stars stored before, watched for `seconds`.
void finishPage(GameHarness& h, int storedStars, int stars, double seconds) {
    play(h);
    engine::PrefsStore::setInt(FinishPage::kProgressKey, storedStars);
    FinishPage::Instance->Show(stars, 9, 7);
    h.advance(seconds);
}
void finishWithStarBar(GameHarness& h) { finishPage(h, 4, 2, 3.0); }
// Ten stars: the bar fills and the reward box comes.
void rewardBox(GameHarness& h) { finishPage(h, 9, 3, 1.9 + 0.35 + 1.0 + 3.6); }

void scrolledLevelList(GameHarness& h) {
    h.tapNode("HomePage/levels btn");
    h.advance(1.0);
    h.tapScreen({540, 700});  // the second group
    h.advance(1.0);
    pressAndCarry(h, {540, 1500}, {540, 700}, 30);
    pointer(h, K::PointerUp, {540, 700});
    h.advance(1.5);
}

platform::SdlGraphics& graphics(GameHarness& h) { return static_cast<platform::SdlGraphics&>(h.platform().graphics()); }

// With PAGES_BENCH_SHOTS set to a folder, each page's last frame is
// written there as NAME.png, to compare the pictures of two builds. The
// folder is made when missing; a picture that cannot be written stops the
// run with exit code 1, as a comparison without it would mean nothing.
void keepShot(GameHarness& h, const std::string& name) {
    const char* dir = std::getenv("PAGES_BENCH_SHOTS");
    if (!dir || !*dir) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string file = std::string(dir) + "/" + name + ".png";
    if (ec || !h.platform().graphics().savePng(file)) {
        std::fprintf(stderr, "glimbrook_bench: PAGES_BENCH_SHOTS: cannot write %s%s%s\n", file.c_str(),
                     ec ? ": " : "", ec ? ec.message().c_str() : "");
        std::exit(1);
    }
}

void drawPage(benchmark::State& state, const std::string& name, const std::function<void(GameHarness&)>& reach) {
    auto h = game();
    reach(*h);
    h->app().draw();
    h->app().draw();  // textures of this page made
    const size_t before = graphics(*h).directDrawCount(), restoredBefore = graphics(*h).layerRestores();
    for (auto _ : state) h->app().draw();
    const double frames = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    keepShot(*h, name);
    state.counters["draws"] = static_cast<double>(h->app().renderer().lastDrawCount());
    state.counters["direct"] = static_cast<double>(graphics(*h).directDrawCount() - before) / frames;
    state.counters["restored"] = static_cast<double>(graphics(*h).layerRestores() - restoredBefore) / frames;
}

void BM_PageHome(benchmark::State& s) { drawPage(s, "Home", home); }
void BM_PagePlayMidDrag(benchmark::State& s) { drawPage(s, "PlayMidDrag", playMidDrag); }
void BM_PageFinishStarBar(benchmark::State& s) { drawPage(s, "FinishStarBar", finishWithStarBar); }
void BM_PageLevelListScrolled(benchmark::State& s) { drawPage(s, "LevelListScrolled", scrolledLevelList); }
void BM_PageRewardBox(benchmark::State& s) { drawPage(s, "RewardBox", rewardBox); }
BENCHMARK(BM_PageHome)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagePlayMidDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFinishStarBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageLevelListScrolled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageRewardBox)->Unit(benchmark::kMillisecond);

// The finish page as it opens, frame after frame: the stars pop in, the
// celebration bursts and the bar fills over the still play page (the first
// 2.2 s after Show, over and over). Only the draws are timed.
void BM_PageFinishOpening(benchmark::State& state) {
    auto h = game();
    play(*h);
    const size_t restoredBefore = graphics(*h).layerRestores();
    constexpr double kWindow = 2.2;
    double at = kWindow;
    for (auto _ : state) {
        state.PauseTiming();
        if (at >= kWindow) {
            engine::PrefsStore::setInt(FinishPage::kProgressKey, 4);
            FinishPage::Instance->Show(2, 9, 7);
            at = 0;
        }
        // One step of the game, drawn once below, as the main loop does.
        h->app().setDrawing(false);
        h->frames(1);
        h->app().setDrawing(true);
        at += static_cast<double>(engine::kFixedStep);
        state.ResumeTiming();
        h->app().draw();
    }
    state.counters["restored"] =
        static_cast<double>(graphics(*h).layerRestores() - restoredBefore) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_PageFinishOpening)->Unit(benchmark::kMillisecond);

// range(0): 0 cold (an empty picture cache each time), 1 warm.
void BM_FirstFrameHome(benchmark::State& state) {
    const bool warm = state.range(0) == 1;
    const Int2 screen{static_cast<int>(state.range(1)), static_cast<int>(state.range(2))};
    TempDir keep;
    if (warm) {
        auto h = game(screen);
        h->app().renderer().pictureCache().useFolder(keep.path());
        h->app().draw();
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto h = std::make_unique<GameHarness>(GameHarness::Options{screen, 1, false, true});
        engine::PrefsStore::setInt(std::string(GameConstant::PassedLevel) + "Welcome", ApplicationModel::GetLevelsCount("Welcome"));
        SceneBuilder::Build(h->root());
        auto cold = std::make_unique<TempDir>();
        h->app().renderer().pictureCache().useFolder(warm ? keep.path() : cold->path());
        state.ResumeTiming();
        h->app().draw();
        state.PauseTiming();
        h.reset();
        cold.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrameHome)->Args({0, 1080, 1920})->Args({1, 1080, 1920})->Args({0, 1170, 2532})->Args({1, 1170, 2532})->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
