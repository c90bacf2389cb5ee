#pragma once
// How hard a level feels, beyond its optimum: traits of its optimal solution
// and of its cluster, a difficulty score made of them, and a simulated player
// whose effort the score was fitted to (`glimbrook-levels effort`).
// Standard library and Types.h only.

#include "game/levelgen/ClusterWalker.h"

#include <cstdint>

namespace levelgen {

struct LevelTraits {
    int moves = 0;          // the optimum
    int carsMoved = 0;      // distinct cars the optimal solution moves
    int awayMoves = 0;      // its moves that take a car further from where it ends
    int clusterSize = 0;    // arrangements reachable
    double farShare = 0;    // share of the cluster more than half the optimum from the goal
    double branching = 0;   // mean slides on offer along the solution
    double surprise = 0;    // sum along the solution of log2(slides on offer / slides that gain a move)
};

// The board with its other cars in reading order of their first cell (the
// order a right-exit level grid numbers them): traits depend on the car
// order only through it, so a level read back from any shown grid gets the
// traits the generator gave it.
Board normalized(const Board& b);

// Traits and score of a board, walked in normalized car order; nullopt when
// its cluster has more than maxStates arrangements or no solution.
struct Difficulty {
    LevelTraits traits;
    double score = 0;
};
std::optional<Difficulty> difficultyOf(const Board& b, int maxStates = 1000000);

// Traits of the graph's state 0 (walked along the first optimal solution in
// slide order, as walkCluster gives it).
LevelTraits traitsOf(const ClusterGraph& g);

// The difficulty score: a weighted sum of the traits, fitted to the simulated
// player's mean effort (docs/levels.md). Larger is harder; about 20 to 150
// on the catalogue's levels.
double difficultyScore(const LevelTraits& t);

// The simulated player: from state 0, each move looks two slides ahead and
// takes the slide whose look-ahead shows the fewest cars across the target
// car's way out (a goal counting as none), avoiding arrangements it has
// been in, ties broken by a generator seeded with `seed`. The number of
// slides until the target car stands at the exit, at most `cap`.
int playerEffort(const ClusterGraph& g, uint64_t seed, int cap);

// Spearman's rank correlation of two equally long lists (ties ranked by
// their mean place); 0 for fewer than two entries.
double spearman(const std::vector<double>& a, const std::vector<double>& b);

} // namespace levelgen
