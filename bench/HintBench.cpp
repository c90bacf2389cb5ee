// A hint's solve as the game runs it on the main thread: the live board of
// each shipped level's start turned into a solver problem and solved. The
// hardest shipped levels must stay well inside one 16 ms frame. A search
// never leaves its start's cluster, so no board in play costs more than the
// walk of the largest shipped cluster (exit out of reach), timed last. The
// moves-to-go counter solves each new board of a level the same way, and
// the finish page's review solves one board a frame: their costs follow.

#include "engine/Resources.h"
#include "game/board/BoardGrid.h"
#include "game/board/LevelCatalogue.h"
#include "game/solver/KlotskiSolver.h"
#include "game/solver/LevelSolve.h"
#include "game/solver/MoveReview.h"
#include "game/solver/SolveInput.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

namespace {

struct ShippedBoard {
    std::string name;
    int minSteps = 0;
    KlotskiProblem problem;
    size_t states = 0;
    LevelDesp level;
};

KlotskiProblem problemOf(const LevelDesp& lv) {
    const int w = lv.data.cols(), h = lv.data.rows();
    std::vector<SolveInput::Car> cars;
    for (const Block& b : BoardGrid::getAllBlocks(lv.data, lv.blockCount, w, h)) cars.push_back({b.value, b.direct(), b.indexHolder});
    return SolveInput::ConstructSolveInput(cars, w, h, {lv.x - 1, lv.y - 1});
}

// The n shipped levels that take the search longest, hardest first; with
// wholeCluster, each level's exit is put out of reach first.
std::vector<ShippedBoard> hardestShipped(size_t n, bool wholeCluster = false) {
    std::vector<ShippedBoard> out;
    auto text = engine::Resources::loadText("tessaroo/levelsData");
    std::string why;
    auto cat = text ? LevelCatalogue::parse(*text, &why) : std::nullopt;
    if (!cat) return out;
    for (const LevelGroup& g : cat->groups)
        for (const LevelDesp& lv : g.levels) {
            out.push_back({g.name + "-" + std::to_string(lv.lvid), lv.minSteps, problemOf(lv), 0, lv});
            if (wholeCluster) out.back().problem.escapePoint = {-1, -1};
        }
    // Hardest for the search: the most states it queues.
    auto gen = std::make_shared<std::mt19937>(7u);
    Klotski::SolverHooks hooks;
    hooks.random = [gen] { return static_cast<int32_t>((*gen)()); };
    for (ShippedBoard& b : out) {
        KlotskiProblem p = b.problem;
        KlotskiSolver solver(p, hooks);
        solver.solve();
        b.states = solver.stateCount();
    }
    std::stable_sort(out.begin(), out.end(), [](const ShippedBoard& a, const ShippedBoard& b) { return a.states > b.states; });
    if (out.size() > n) out.resize(n);
    return out;
}

// Solves the board afresh each iteration, as a hint does; solvable says
// whether a solution is expected.
void timeSolves(benchmark::State& state, const ShippedBoard& b, bool solvable) {
    auto gen = std::make_shared<std::mt19937>(7u);
    Klotski::SolverHooks hooks;
    hooks.random = [gen] { return static_cast<int32_t>((*gen)()); };
    size_t states = 0;
    for (auto _ : state) {
        KlotskiProblem p = b.problem;
        KlotskiSolver solver(p, hooks);
        auto r = solver.solve();
        if (r.has_value() != solvable) state.SkipWithError(solvable ? "no solution" : "a solution with the exit out of reach");
        states = solver.stateCount();
        benchmark::DoNotOptimize(r);
    }
    state.counters["states"] = static_cast<double>(states);
}

void BM_HintSolveShipped(benchmark::State& state) {
    // Ranking the catalogue solves every level once: do it for the first run only.
    static const auto boards = hardestShipped(3);
    if (boards.empty()) {
        state.SkipWithError("the shipped catalogue was not found (set GLIMBROOK_ASSETS)");
        return;
    }
    const ShippedBoard& b = boards[static_cast<size_t>(state.range(0)) % boards.size()];
    state.SetLabel(b.name + " (" + std::to_string(b.minSteps) + " moves)");
    timeSolves(state, b, true);
}
BENCHMARK(BM_HintSolveShipped)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The bound on any hint: every arrangement of the largest shipped cluster.
void BM_HintSolveLargestCluster(benchmark::State& state) {
    static const auto boards = hardestShipped(1, true);
    if (boards.empty()) {
        state.SkipWithError("the shipped catalogue was not found (set GLIMBROOK_ASSETS)");
        return;
    }
    state.SetLabel(boards.front().name);
    timeSolves(state, boards.front(), false);
}
BENCHMARK(BM_HintSolveLargestCluster)->Unit(benchmark::kMillisecond);

// The counter on the hardest shipped level's start: one solve of a board.
void BM_MovesToGoShipped(benchmark::State& state) {
    static const auto boards = hardestShipped(1);
    if (boards.empty()) {
        state.SkipWithError("the shipped catalogue was not found (set GLIMBROOK_ASSETS)");
        return;
    }
    const LevelDesp& lv = boards.front().level;
    state.SetLabel(boards.front().name);
    for (auto _ : state) benchmark::DoNotOptimize(LevelSolve::movesToGo(lv.data, exitCellOf(lv)));
}
BENCHMARK(BM_MovesToGoShipped)->Unit(benchmark::kMillisecond);

// The finish page's review of the hardest level played by the best line up
// to its last move, then a step back and on: the most solves a review makes.
// "longestStepMs" is the one frame's share that matters.
void BM_ReviewStepsShipped(benchmark::State& state) {
    static const auto boards = hardestShipped(1);
    if (boards.empty()) {
        state.SkipWithError("the shipped catalogue was not found (set GLIMBROOK_ASSETS)");
        return;
    }
    const LevelDesp& lv = boards.front().level;
    auto best = LevelSolve::solveLevel(lv);
    if (!best || best->size() < 2) {
        state.SkipWithError("no line to review");
        return;
    }
    std::vector<Klotski::SolveStep> line(best->begin(), best->end() - 1);
    Klotski::SolveStep back = line.back();
    back.distance = Int2{} - back.distance;
    line.push_back(back);
    line.push_back(line[line.size() - 2]);
    line.push_back(best->back());
    double longest = 0;
    int solves = 0;
    for (auto _ : state) {
        MoveReviewRun run(lv, line);
        for (bool more = true; more;) {
            const auto t0 = std::chrono::steady_clock::now();
            more = run.step();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        solves = run.solves();
        benchmark::DoNotOptimize(run.result());
    }
    state.SetLabel(boards.front().name);
    state.counters["solves"] = solves;
    state.counters["longestStepMs"] = longest;
}
BENCHMARK(BM_ReviewStepsShipped)->Unit(benchmark::kMillisecond);

} // namespace
