// The solver on the hardest known 6 x 6 positions and on a large 8 x 8 board,
// and a plain breadth-first search (PlainSearch.h) on the same 6 x 6 boards
// as the yardstick; a trivial board shows the fixed cost of one search.

#include "PlainSearch.h"
#include "apps/solve/SolveTool.h"
#include "game/solver/KlotskiSolver.h"
#include "game/solver/SolveInput.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

Klotski::SolverHooks benchHooks() {
    auto gen = std::make_shared<std::mt19937>(12345u);
    Klotski::SolverHooks h;
    h.random = [gen] { return static_cast<int32_t>((*gen)()); };
    return h;
}

KlotskiProblem board(const char* text) {
    std::string why;
    auto p = SolveTool::parseBoard(text, &why);
    if (!p) throw std::runtime_error(why);
    return p->problem;
}

// Published positions: 51 moves without walls, 60 and 58 moves with walls,
// and the largest cluster among the 30-move ones.
void BM_Solve6x6(benchmark::State& state, const char* text, int moves) {
    const KlotskiProblem problem = board(text);
    size_t states = 0;
    for (auto _ : state) {
        KlotskiProblem p = problem;
        KlotskiSolver solver(p, benchHooks());
        auto r = solver.solve();
        if (!r || static_cast<int>(r->size()) != moves) state.SkipWithError("wrong solution");
        states = solver.stateCount();
    }
    state.counters["states"] = static_cast<double>(states);
    state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_Solve6x6, hardest51, "GBBoLoGHIoLMGHIAAMCCCKoMooJKDDEEJFFo", 51)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Solve6x6, walls60, "IBBxooIooLDDJAALooJoKEEMFFKooMGGHHHM", 60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Solve6x6, walls58, "BBoKMxDDDKMoIAALooIoJLEEooJFFNoGGoxN", 58)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Solve6x6, cluster17039, "BBoLooxJoLDDIJAAMNIEEoMNooKFFNGGKHHo", 30)->Unit(benchmark::kMillisecond);

void BM_Plain6x6(benchmark::State& state, const char* text, int moves) {
    const KlotskiProblem problem = board(text);
    size_t states = 0;
    for (auto _ : state) {
        const plainsearch::Result r = plainsearch::solve(problem);
        if (r.moves != moves) state.SkipWithError("wrong solution");
        states = r.states;
    }
    state.counters["states"] = static_cast<double>(states);
    state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_Plain6x6, hardest51, "GBBoLoGHIoLMGHIAAMCCCKoMooJKDDEEJFFo", 51)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Plain6x6, walls60, "IBBxooIooLDDJAALooJoKEEMFFKooMGGHHHM", 60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Plain6x6, walls58, "BBoKMxDDDKMoIAALooIoJLEEooJFFNoGGoxN", 58)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Plain6x6, cluster17039, "BBoLooxJoLDDIJAAMNIEEoMNooKFFNGGKHHo", 30)->Unit(benchmark::kMillisecond);

// A board of two moves (B down, then A out): the fixed cost of a search,
// as a hint near the end of a level pays it.
constexpr const char* kTrivial = "ooooooooooooAAoBoooooBoooCCooooooooo";

// With reuse, the keys are drawn by the first run and kept (a tool's or a
// hint's repeated solves on one board size); fresh, every run draws them
// anew from one generator, as the game's hooks do from the shared one.
void BM_SolveTrivial(benchmark::State& state, bool reuseKeys) {
    const KlotskiProblem problem = board(kTrivial);
    Klotski::SolverHooks hooks = benchHooks();
    hooks.reuseKeys = reuseKeys;
    for (auto _ : state) {
        KlotskiProblem p = problem;
        KlotskiSolver solver(p, hooks);
        auto r = solver.solve();
        if (!r || r->size() != 2) state.SkipWithError("wrong solution");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK_CAPTURE(BM_SolveTrivial, reuseKeys, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SolveTrivial, freshKeys, false)->Unit(benchmark::kMicrosecond);

void BM_PlainTrivial(benchmark::State& state) {
    const KlotskiProblem problem = board(kTrivial);
    for (auto _ : state) {
        const plainsearch::Result r = plainsearch::solve(problem);
        if (r.moves != 2) state.SkipWithError("wrong solution");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_PlainTrivial)->Unit(benchmark::kMicrosecond);

// An 8 x 8 board in the same letters: row by row from the top, 'o' free,
// 'A' the target car in the fourth row.
KlotskiProblem board8(const char* text) {
    std::vector<SolveInput::Car> cars;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        SolveInput::Car car;
        car.blockValue = letter - 'A' + 1;
        for (int i = 0; i < 64; ++i)
            if (text[i] == letter) car.holders.push_back({i % 8, i / 8});
        if (car.holders.size() < 2) continue;
        car.direction = car.holders[1] - car.holders[0];
        cars.push_back(car);
    }
    return SolveInput::ConstructSolveInput(cars, 8, 8, {7, 3});
}

// The whole cluster of a dense 8 x 8 board (26 cars): the exit is put out
// of reach, so every reachable arrangement is queued.
void BM_FullBoard8x8(benchmark::State& state, const char* text, size_t cluster) {
    KlotskiProblem problem = board8(text);
    problem.escapePoint = {-1, -1};
    size_t states = 0, bytes = 0, keyBytes = 0;
    for (auto _ : state) {
        KlotskiProblem p = problem;
        KlotskiSolver solver(p, benchHooks());
        if (solver.solve() || solver.stateCount() != cluster) state.SkipWithError("wrong cluster size");
        states = solver.stateCount();
        bytes = solver.searchBytes();
        keyBytes = solver.arrangementBytes();
    }
    const double n = static_cast<double>(states);
    state.counters["states"] = n;
    state.counters["states/s"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/state"] = static_cast<double>(bytes) / n;
    state.counters["key bytes/state"] = static_cast<double>(keyBytes) / n;
    state.counters["overhead bytes/state"] = static_cast<double>(bytes - keyBytes) / n;
}
BENCHMARK_CAPTURE(BM_FullBoard8x8, cluster309171, "PPPRRXTToVVYYXKoQQCLSBKNAACLSBGNDUCOOoGoDUoHFFoIoEEHJJJIMMoWWZZZ", 309171)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullBoard8x8, cluster1255124, "ZYMoOOoRZYMPPoIRoNNCDDIHAAoCUUoHooFFXXWHBJVVQQWEBJooKKLESSGGTTLE", 1255124)
    ->Unit(benchmark::kMillisecond);

} // namespace
