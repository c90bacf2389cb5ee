#pragma once
// Level search: random boards and local search over boards, each candidate
// judged by its cluster's hardest arrangement, then made minimal (no car can
// be removed without lowering the optimum). Deterministic for a seed: a job
// draws from its own generator only. Standard library and Types.h only.

#include "game/levelgen/Board.h"
#include "game/levelgen/ClusterWalker.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace levelgen {

// A finished puzzle: the hardest arrangement of its cluster, minimal.
struct Puzzle {
    Board board;
    int moves = 0;
    int clusterSize = 0;
    std::vector<Move> solution; // optimal, from board
    std::string key;            // Board::canonicalKey
};

// A board's dimensions and exit row, always with the exit on the right.
struct BoardKind {
    int width = 6;
    int height = 6;
    int exitRow = 2;
    bool operator==(const BoardKind&) const = default;
};

struct SearchJob {
    BoardKind kind;
    uint64_t seed = 0;
    int iterations = 1000;  // boards judged
    bool localSearch = false; // false: independent random boards
    // Random boards only: the boards before this one are drawn and passed
    // over, so a job split into pieces [0, a), [a, b), ... judges exactly the
    // boards the whole job would (pieces can run on different threads).
    int judgeFrom = 0;
    int keepMin = 0;        // puzzles kept: moves within [keepMin, keepMax]
    int keepMax = 99;
    int maxCluster = 50000; // clusters larger than this are never kept
    // Local search from this board instead of random ones; a climb that
    // stalls goes back to it.
    std::optional<Board> start;
};

// Uniform draws mapped from raw mt19937_64 output, the same everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) : e_(seed) {}
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(e_() % static_cast<uint64_t>(n)); }
    bool chance(double p) { return static_cast<double>(e_() >> 11) * 0x1.0p-53 < p; }

private:
    std::mt19937_64 e_;
};

// Turns a cluster's hardest arrangement into a minimal puzzle: while some
// car can be removed and the hardest arrangement of the rest needs at least
// as many moves, take that arrangement instead. nullopt when the result's
// cluster would exceed maxCluster or minimality cannot be decided.
std::optional<Puzzle> makeMinimal(const Board& hardest, int maxCluster);

Board randomBoard(const BoardKind& kind, int cars, Rng& rng);

// Runs one job and returns the minimal puzzles it found, first found first,
// without repeats within the job.
std::vector<Puzzle> runJob(const SearchJob& job);

} // namespace levelgen
