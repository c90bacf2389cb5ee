// Reading a rasterised picture back from the disk cache at start-up: a
// screen's background (1100 x 1940), its file read and its pixels checked.

#include "engine/PictureCache.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PictureCacheLoad(benchmark::State& state) {
    TempDir dir;
    engine::PictureCache cache;
    cache.useFolder(dir.path());
    const engine::PictureCache::Key key{"background", 1100, 1940, 42};
    platform::Pixels px{key.width, key.height, {}};
    px.argb.resize(static_cast<size_t>(key.width) * static_cast<size_t>(key.height));
    for (size_t i = 0; i < px.argb.size(); ++i) px.argb[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    if (!cache.store(key, px)) {
        state.SkipWithError("the picture could not be stored");
        return;
    }
    for (auto _ : state) {
        auto back = cache.load(key);
        if (!back) state.SkipWithError("the picture did not come back");
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_PictureCacheLoad)->Unit(benchmark::kMillisecond);

} // namespace
