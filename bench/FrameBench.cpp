// One frame of a busy scene on the software renderer: 500 sprites, 200 of
// them moving under tweens, updated and drawn off screen. "direct" counts
// the draws that went straight into the surface's pixels.

#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlGraphics.h"

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace engine;

namespace {

void buildBusyScene(Node& root, int sprites = 500, int tweens = 200, float alpha = 1.0f) {
    root.addChild("cam").addComponent<Camera>().halfHeight = 9.6f;
    const char* pictures[] = {"_2X1", "_3X1", "_1X2", "_1X3", "_2X1redCar_right", "coin", "star", "arrow"};
    Random::seed(7);
    Node& zone = root.addChild("zone");
    for (int i = 0; i < sprites; ++i) {
        Node& n = zone.addChild("s" + std::to_string(i));
        n.addComponent<SpriteRenderer>(Sprite::load(pictures[i % 8]), i % 7).setColor(Color::white().withAlpha(alpha));
        n.setLocalPosition({Random::range(-5.0f, 5.0f), Random::range(-9.0f, 9.0f)});
        n.setLocalScale(0.25f);
        if (i < tweens) {
            Tweens::move(n, {Random::range(-5.0f, 5.0f), Random::range(-9.0f, 9.0f)}, Random::range(1.0f, 3.0f))
                .setLoops(-1, LoopType::Yoyo)
                .setEase(Ease::InOutSine);
        }
    }
}

size_t directDraws(platform::HeadlessPlatform& plat) { return static_cast<platform::SdlGraphics&>(plat.graphics()).directDrawCount(); }

void runBusyFrames(benchmark::State& state, float alpha) {
    const Int2 screen{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    platform::HeadlessPlatform plat(screen);
    App app(plat);
    buildBusyScene(app.root(), 500, 200, alpha);
    app.advance(0.1);  // textures made, tweens under way
    const size_t before = directDraws(plat);
    for (auto _ : state) {
        plat.advanceClock(kFixedStep);
        app.frame();
    }
    state.counters["sprites"] = 500;
    state.counters["tweens"] = static_cast<double>(Tweens::runningCount());
    state.counters["draws"] = static_cast<double>(app.renderer().lastDrawCount());
    state.counters["direct"] = static_cast<double>(directDraws(plat) - before) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

void BM_FrameSoftware(benchmark::State& state) { runBusyFrames(state, 1.0f); }
BENCHMARK(BM_FrameSoftware)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// The same scene with every sprite at 60%: all of it blended.
void BM_FrameSoftwareFaded(benchmark::State& state) { runBusyFrames(state, 0.6f); }
BENCHMARK(BM_FrameSoftwareFaded)->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// The floor: clearing and presenting an empty screen.
void BM_EmptyFrame(benchmark::State& state) {
    platform::HeadlessPlatform plat({static_cast<int>(state.range(0)), static_cast<int>(state.range(1))});
    App app(plat);
    buildBusyScene(app.root(), 0, 0);
    for (auto _ : state) {
        plat.advanceClock(kFixedStep);
        app.frame();
    }
}
BENCHMARK(BM_EmptyFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

void BM_UpdateOnly(benchmark::State& state) {
    platform::HeadlessPlatform plat({540, 960});
    App app(plat);
    buildBusyScene(app.root());
    for (auto _ : state) app.step();
}
BENCHMARK(BM_UpdateOnly)->Unit(benchmark::kMicrosecond);

} // namespace
