#pragma once
// Breadth-first sliding-block solver: the fewest slides (one block by any
// number of free cells) that bring the escape block onto the escape point.
//
// States enter the queue by parent, then block index (escape block last),
// then direction order, then slide length; the goal test is made when a state
// is taken from the queue, so the first goal found is a shortest solution and
// ties go to the goal that was queued first.
//
// Arrangements are told apart by which shape covers which cell. A state
// counts as visited only when an arrangement that is really the same was
// queued before, so two different boards that share a 32-bit Zobrist hash are
// both explored. Lookups that are sure to find a queued arrangement are
// skipped, which leaves the queue unchanged: slides that commute with the one
// that made the state, where the same slide from the parent came earlier in
// the queue or led to an arrangement already known.

#include "game/solver/GameState.h"
#include "game/solver/SearchPaths.h"
#include "game/solver/SolveStep.h"
#include "game/solver/SolverHooks.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace Klotski {

// A queued state as the search holds it, unpacked for inspection.
struct QueuedState {
    int64_t parent = -1;             // queue index of the parent, -1 for the start
    int32_t step = 0;                // depth
    int32_t moveBlockIndex = 0;      // block whose slide made this state (0 at the start)
    Int2 moveDir;                    // that slide's whole offset ((0, 0) at the start)
    int32_t hash = 0;                // Zobrist hash of the arrangement
    std::vector<Int2> positions;     // every block's position, in the state's block order
};

class KlotskiSolver {
public:
    // Reorders problem.blocks in place (escape block last), draws the Zobrist
    // keys from hooks.random and builds the start state. paths picks the
    // search's platform-specific parts (same results either way).
    KlotskiSolver(KlotskiProblem& problem, SolverHooks hooks, SearchPaths paths = SearchPaths::Native);
    ~KlotskiSolver();
    KlotskiSolver(const KlotskiSolver&) = delete;
    KlotskiSolver& operator=(const KlotskiSolver&) = delete;

    // The merged moves, or nullopt when the escape point cannot be reached.
    // Logs "find a solution" when it finds one. Call once.
    std::optional<std::vector<SolveStep>> solve();
    // The same search in slices, for a caller that must not wait for all
    // of it: each call expands up to `states` more queued states. False
    // while the search goes on; true once it has ended, and from then on
    // result() holds what solve() would have returned.
    bool advance(size_t states);
    const std::optional<std::vector<SolveStep>>& result() const { return result_; }

    const bool NO_LR_MIRROR_ALLOW = true;

    // Non-escape blocks in order, then the escape block(s).
    static std::vector<BlockDesp> reOrgBlockLst(const std::vector<BlockDesp>& list);
    // Runs of one block sliding by the same offset become one move; steps 1, 2, 3 ...
    static std::vector<SolveStep> mergeSteps(const std::vector<SolveStep>& list);

    // Inspection, for tests, tools and benchmarks.
    // Shape types by "W-H" key, numbered in order of first appearance.
    std::unordered_map<std::string, int32_t> types() const;
    int32_t zobristKey(int x, int y, int type) const;
    int32_t getZobrishHash(const GameState& state) const;
    // Built on the first call when the constructor needed none.
    const GameState& startState() const;
    size_t stateCount() const;            // states queued so far, the start included
    QueuedState queuedState(size_t index) const;
    size_t searchBytes() const;           // bytes held by the queue and the visited set
    size_t arrangementBytes() const;      // of those, the bytes of the stored block positions

    class Search; // the compact queue and visited set, in Search.h

private:
    int32_t getType(Int2 shape) const;

    KlotskiProblem& problem_;
    SolverHooks hooks_;
    std::vector<Int2> shapes_; // by type: the lookups make no strings
    std::shared_ptr<const std::vector<int32_t>> zobristHash_; // [y][x][type], type fastest
    // The placed blocks in state order: the problem's own list when every
    // block finds its place, else those of start_, built at once then.
    std::span<const BlockDesp> blocks_;
    mutable std::optional<GameState> start_;
    std::unique_ptr<Search> search_;
    bool solved_ = false;
    bool ended_ = false;
    std::optional<std::vector<SolveStep>> result_;
};

} // namespace Klotski

using Klotski::KlotskiSolver;
