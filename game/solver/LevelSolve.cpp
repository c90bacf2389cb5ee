/*
 * Runs the sliding-block solver on a grid or a level and turns its steps into an answer for the
 * caller. The one-shot functions all come down to a GridSolve advanced once with the largest
 * possible slice; movesToGo then counts the steps, and openCode stores that count in the level it
 * decoded. A GridSolve keeps its problem, keys and solver together in a Job, dropped as soon as
 * the search has ended.
 */
#include "game/solver/LevelSolve.h"

#include "engine/Log.h"
#include "game/board/BoardGrid.h"
#include "game/board/ShareCode.h"
#include "game/solver/KlotskiSolver.h"
#include "game/solver/SolveInput.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace LevelSolve {

namespace {

Klotski::SolverHooks quietHooks(std::mt19937& keys) {
    Klotski::SolverHooks hooks;
    // Captures the generator by reference, so keys must outlive the solver that is given these
    // hooks.
    hooks.random = [&keys] { return static_cast<int32_t>(keys()); };
    hooks.log = [](Klotski::LogLevel level, std::string_view text) {
        if (level == Klotski::LogLevel::Error) engine::Log::error(text);
    };
    return hooks;
}

} // namespace

// The solver is made at the first slice, on the thread that runs the
// search: its search buffers are that thread's own.
struct GridSolve::Job {
    KlotskiProblem problem;
    std::mt19937 keys{20270104u};
    // Declared last so that it is destroyed first: it refers to problem and, through its hooks, to
    // keys.
    std::optional<KlotskiSolver> solver;
};

GridSolve::GridSolve(const IntGrid& map, Int2 escapeP) {
    int highest = 0;
    for (int r = 0; r < map.rows(); ++r)
        for (int c = 0; c < map.cols(); ++c) highest = std::max(highest, map(r, c));
    const auto blocks = BoardGrid::getAllBlocks(map, highest, map.cols(), map.rows());
    // With no car 1 at the front there is nothing to bring out: the solve starts out done, result_
    // stays nullopt and job_ stays null.
    if (blocks.empty() || blocks.front().value != 1) {
        done_ = true;
        return;
    }
    job_ = std::make_unique<Job>();
    job_->problem = SolveInput::ConstructSolveInput(SolveInput::carsOf(blocks), map.cols(), map.rows(), escapeP);
}

GridSolve::~GridSolve() = default;

bool GridSolve::advance(size_t states) {
    if (done_) return true;
    if (!job_->solver) job_->solver.emplace(job_->problem, quietHooks(job_->keys));
    if (!job_->solver->advance(states)) return false;
    done_ = true;
    // Copied before the reset, because result() refers into the solver that the reset destroys.
    result_ = job_->solver->result();
    job_.reset();
    return true;
}

std::optional<std::vector<Klotski::SolveStep>> solveGrid(const IntGrid& map, Int2 escapeP) {
    GridSolve solve(map, escapeP);
    solve.advance(SIZE_MAX);
    return solve.result();
}

std::optional<std::vector<Klotski::SolveStep>> solveLevel(const LevelDesp& level) {
    return solveGrid(level.data, exitCellOf(level));
}

std::optional<int> movesToGo(const IntGrid& map, Int2 escapeP) {
    auto steps = solveGrid(map, escapeP);
    if (!steps) return std::nullopt;
    return static_cast<int>(steps->size());
}

std::optional<LevelDesp> openCode(std::string_view code, std::string* why) {
    auto level = ShareCode::decode(code, why);
    if (!level) return std::nullopt;
    auto steps = solveLevel(*level);
    if (!steps) {
        if (why) *why = "share code: the target car has no way out";
        return std::nullopt;
    }
    // An empty list means solved in 0 moves, unlike nullopt above, which means no solution.
    if (steps->empty()) {
        if (why) *why = "share code: the target car is already at the exit";
        return std::nullopt;
    }
    level->minSteps = static_cast<int>(steps->size());
    return level;
}

} // namespace LevelSolve
