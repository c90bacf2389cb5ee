#pragma once
// Exhaustive walk of a board's cluster: every arrangement reachable from it
// by slides (one slide = one car by any number of free cells). Gives the
// cluster's size, every arrangement's fewest moves to the goal (the target
// car on the last two columns of its row), the hardest arrangement and an
// optimal solution from it. Standard library and Types.h only.

#include "game/levelgen/Board.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace levelgen {

// One slide: car index on the board, cells along its axis (+ right or down).
struct Move {
    int car = 0;
    int delta = 0;
    bool operator==(const Move&) const = default;
};

struct ClusterResult {
    enum class Status { Ok, Unsolvable, TooLarge, Invalid };
    Status status = Status::Invalid;
    int clusterSize = 0;    // arrangements in the cluster
    int hardest = 0;        // the largest optimal move count in the cluster
    int hardestCount = 0;   // arrangements that need that many moves
    int startDistance = -1; // optimal moves from the board that was walked
    Board hardestBoard;     // of the hardest ones, the one with the smallest canonical key
    std::vector<Move> solution; // an optimal solution from hardestBoard (when asked for)
    bool ok() const { return status == Status::Ok; }
};

struct WalkOptions {
    int maxStates = 50000;   // a larger cluster gives TooLarge
    bool wantSolution = true;
    bool wantHardest = true; // pick hardestBoard (costs a key per tied arrangement)
};

ClusterResult walkCluster(const Board& board, const WalkOptions& options = {});

// A whole cluster as a graph, for difficulty measures and the simulated
// player: every arrangement packed (state 0 is the board walked), its slides
// as indices of other states, and its fewest moves to the goal.
struct ClusterGraph {
    Board shape; // the board walked: the cars' lines and lengths
    std::vector<uint64_t> states;
    std::vector<int> edgeStart, edges; // slides of state i: edges[edgeStart[i] .. edgeStart[i + 1])
    std::vector<int16_t> dist;
    size_t size() const { return states.size(); }
    int posOf(size_t state, int car) const;
    Board boardOf(size_t state) const;
};
// nullopt when the board is invalid, unsolvable or its cluster has more than
// maxStates arrangements.
std::optional<ClusterGraph> clusterGraph(const Board& board, int maxStates);

// Fewest moves from the board itself, breadth first until the goal: -1 when
// more than maxStates arrangements would be needed, -2 when unsolvable.
int shortestSolution(const Board& board, int maxStates);

// Arrangements walked on this thread so far, by walkCluster and
// shortestSolution (for throughput figures: ns per arrangement).
uint64_t arrangementsWalked();

// Applies a move list to a board; false when a move is not a legal slide.
bool applyMoves(Board& board, const std::vector<Move>& moves);

} // namespace levelgen
