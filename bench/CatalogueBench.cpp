// Loading the level catalogue at start-up: 10,000 6 x 6 levels, and the
// shipped catalogue. Read by the compact reader (the shipped file's form) and
// by the general JSON reader, and checked as the game checks it at start.

#include "engine/Resources.h"
#include "game/board/LevelCatalogue.h"
#include "game/progress/ApplicationModel.h"

#include <benchmark/benchmark.h>

namespace {

std::string bigCatalogue(int levels) {
    const std::string level =
        R"(,"data":[[2,2,0,0,0,3],[0,0,0,0,0,3],[0,1,1,0,0,3],[4,0,0,0,0,0],[4,0,0,5,5,5],[0,0,0,0,0,0]],"minSteps":3,"blockCount":5})";
    std::string s = "{";
    const int perGroup = 500;
    for (int g = 0; g * perGroup < levels; ++g) {
        s += (g ? ",\"G" : "\"G") + std::to_string(g) + "\":[";
        for (int i = 0; i < perGroup && g * perGroup + i < levels; ++i)
            s += std::string(i ? "," : "") + R"({"x":6,"y":3,"width":6,"height":6,"lvid":)" + std::to_string(i + 1) + level;
        s += ']';
    }
    return s + "}";
}

std::string shipped() {
    auto text = engine::readTextFile(engine::Resources::findText(ApplicationModel::kCatalogueResource));
    return text ? *text : std::string();
}

// range(0): 0 the 10,000-level catalogue, 1 the shipped one; range(1): 0
// parse (the compact path), 1 the general reader alone.
void BM_LoadCatalogue(benchmark::State& state) {
    const std::string text = state.range(0) == 0 ? bigCatalogue(10000) : shipped();
    const bool general = state.range(1) == 1;
    for (auto _ : state) {
        std::string why;
        auto cat = general ? LevelCatalogue::parseJson(text, &why) : LevelCatalogue::parse(text, &why);
        if (!cat || checkCatalogue(*cat)) state.SkipWithError("catalogue did not load");
        benchmark::DoNotOptimize(cat);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadCatalogue)->ArgNames({"shipped", "json"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

// The start-up check of the shipped catalogue alone.
void BM_CheckCatalogue(benchmark::State& state) {
    std::string why;
    const auto cat = LevelCatalogue::parse(shipped(), &why);
    if (!cat) {
        state.SkipWithError("catalogue did not load");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(checkCatalogue(*cat));
}
BENCHMARK(BM_CheckCatalogue)->Unit(benchmark::kMillisecond);

} // namespace
