#pragma once
// The slides from one state on a board of cars: each movable block one cell
// thick on its line. Free runs come from row and column bit masks, so a
// slide costs no test per cell, and a slide by k cells adds k to the block's
// key field. Lookups that are sure to find a queued arrangement are skipped
// (see gather), which leaves the queue unchanged.

#include "game/solver/SearchBuffers.h"
#include "game/solver/SearchPlan.h"
#include "game/solver/StateQueue.h"
#include "game/solver/VisitedSet.h"

#include <vector>

namespace Klotski {

class CarExpansion {
public:
    // The board of the start state, from which gather moves on.
    explicit CarExpansion(const SearchPlan& plan);

    // The new arrangements one slide away from queue state `index`, in the
    // order the slides are tried, with their buckets prefetched. K is the
    // number of key words (0: any). known holds, per expanded state, the
    // blocks none of whose slides from it led to a new arrangement.
    // Small: the board with its border fits 8 x 8 cells (see small()).
    template <size_t K, bool Small>
    void gather(size_t index, const StateQueue& queue, const VisitedSet& visited, const std::vector<uint32_t>& known,
                Candidates& out);

    // Boards of up to 6 x 6 cells: the whole board is two 64-bit words, by
    // rows and by columns, built afresh for each state from a table of each
    // car's cells at each of its places. No state is carried from one
    // expansion to the next.
    bool small() const { return plan_.small; }

private:
    // Takes the blocks whose key fields differ from the board's off it and
    // puts them back where key says.
    template <size_t K>
    void moveBoardTo(const uint64_t* key);

    const SearchPlan& plan_;
    // The board gather last worked on: row and column masks, its key and
    // each block's line coordinate.
    uint64_t lines_[2 * kColumns + 2]; // filled by the constructor on boards that are not small
    std::vector<uint64_t> key_, boardKey_;
    std::vector<int> coord_;
    std::vector<uint16_t> moved_;
};

} // namespace Klotski
