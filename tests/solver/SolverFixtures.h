#pragma once
// Small problems and hooks shared by the solver tests.

#include "game/solver/KlotskiSolver.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace solvertest {

using Klotski::BlockDesp;
using Klotski::SolveStep;
using Klotski::SolverHooks;

inline const std::vector<Int2> kRightLeft{{1, 0}, {-1, 0}};
inline const std::vector<Int2> kUpDown{{0, 1}, {0, -1}};

// Keys from a seeded generator, log lines kept.
struct Recorder {
    std::vector<std::string> debugs, errors;
    SolverHooks hooks(uint32_t seed = 1) {
        auto gen = std::make_shared<std::mt19937>(seed);
        SolverHooks h;
        h.random = [gen] { return static_cast<int32_t>((*gen)()); };
        h.log = [this](Klotski::LogLevel l, std::string_view t) {
            (l == Klotski::LogLevel::Error ? errors : debugs).emplace_back(t);
        };
        return h;
    }
};

// Keys drawn from only `values` different numbers: hashes collide all the time.
inline SolverHooks collidingHooks(uint32_t values, uint32_t seed = 7) {
    auto gen = std::make_shared<std::mt19937>(seed);
    SolverHooks h;
    h.random = [gen, values] { return values <= 1 ? 0 : static_cast<int32_t>((*gen)() % values); };
    return h;
}

// One escape block of shape (2, 1) at (0, 2) on an empty 6 x 6 board.
inline KlotskiProblem lonelyCar(Int2 escape = {4, 2}) {
    KlotskiProblem p;
    p.boardSize = {6, 6};
    p.escapePoint = escape;
    p.blocks = {BlockDesp({2, 1}, {0, 2}, kRightLeft, 1, true)};
    return p;
}

// Three one-cell blocks that move along both axes (the escape block among
// them) and a car, on a 4 x 4 board: the general expansion with its
// comparison by cells.
inline KlotskiProblem squaresAndCar() {
    const std::vector<Int2> all{{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    KlotskiProblem p;
    p.boardSize = {4, 4};
    p.escapePoint = {3, 3};
    p.blocks = {BlockDesp({1, 1}, {0, 0}, all, 1, true), BlockDesp({1, 1}, {1, 0}, all, 2, false),
                BlockDesp({1, 1}, {2, 0}, all, 3, false), BlockDesp({2, 1}, {0, 2}, kRightLeft, 4, false)};
    return p;
}

} // namespace solvertest
