// The level generator on one core: the cluster walks behind `generate` (a
// fixed set of seeded search jobs, as the full plan runs them) and behind
// `verify` (the shipped levels whose canonical key falls in a fixed sixteenth,
// so the set does not depend on the catalogue's order). Counters: arrangements
// walked per second and nanoseconds per arrangement.

#include "engine/Resources.h"
#include "game/board/LevelCatalogue.h"
#include "game/levelgen/ClusterWalker.h"
#include "game/levelgen/Generator.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using namespace levelgen;

void report(benchmark::State& state, uint64_t arrangements) {
    state.counters["arrangements/s"] = benchmark::Counter(static_cast<double>(arrangements), benchmark::Counter::kIsRate);
    // A rate of arrangements per nanosecond, inverted.
    state.counters["ns/arrangement"] =
        benchmark::Counter(static_cast<double>(arrangements) / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<SearchJob> benchJobs() {
    std::vector<SearchJob> jobs;
    auto add = [&](BoardKind kind, bool local, int iterations, int keepMin, int keepMax, uint64_t seed) {
        SearchJob j;
        j.kind = kind;
        j.localSearch = local;
        j.iterations = iterations;
        j.keepMin = keepMin;
        j.keepMax = keepMax;
        j.seed = seed;
        jobs.push_back(j);
    };
    add({6, 6, 2}, false, 300, 3, 24, 1);  // random boards, the easy groups
    add({6, 6, 2}, true, 400, 19, 99, 2);  // local search, the hard 6 x 6 ones
    add({5, 5, 2}, true, 400, 8, 99, 3);
    add({7, 7, 3}, true, 60, 18, 99, 4);
    return jobs;
}

void BM_GenerateJobs(benchmark::State& state) {
    const std::vector<SearchJob> jobs = benchJobs();
    size_t puzzles = 0;
    const uint64_t before = arrangementsWalked();
    for (auto _ : state)
        for (const SearchJob& j : jobs) puzzles += runJob(j).size();
    report(state, arrangementsWalked() - before);
    state.counters["puzzles"] = static_cast<double>(puzzles) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GenerateJobs)->Unit(benchmark::kMillisecond)->Iterations(3);

std::vector<Board> shippedSixteenth() {
    std::vector<Board> boards;
    std::string why;
    const auto cat = LevelCatalogue::readFile(engine::Resources::findText("tessaroo/levelsData"), &why);
    if (!cat) return boards;
    for (const auto& g : cat->groups)
        for (const auto& lv : g.levels) {
            auto b = boardFromGrid(lv.data, lv.blockCount, exitCellOf(lv), &why);
            if (b && std::hash<std::string>{}(b->canonicalKey()) % 16 == 0) boards.push_back(*b);
        }
    return boards;
}

// What `verify` does for each level: the whole cluster, its hardest
// arrangement picked among ties.
void BM_VerifyWalks(benchmark::State& state) {
    const std::vector<Board> boards = shippedSixteenth();
    if (boards.empty()) {
        state.SkipWithError("no shipped catalogue");
        return;
    }
    WalkOptions o;
    o.wantSolution = false;
    const uint64_t before = arrangementsWalked();
    for (auto _ : state)
        for (const Board& b : boards) benchmark::DoNotOptimize(walkCluster(b, o).hardest);
    report(state, arrangementsWalked() - before);
    state.counters["levels"] = static_cast<double>(boards.size());
}
BENCHMARK(BM_VerifyWalks)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
