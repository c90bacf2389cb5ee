#pragma once
// The slides from one state for any board: blocks of any shape, walls,
// blocks moving along both axes. Cells are tested one by one on a padded
// occupancy board rebuilt for each state.

#include "game/solver/SearchBuffers.h"
#include "game/solver/SearchPlan.h"
#include "game/solver/StateQueue.h"
#include "game/solver/VisitedSet.h"

#include <vector>

namespace Klotski {

class GeneralExpansion {
public:
    explicit GeneralExpansion(const SearchPlan& plan);

    // The new arrangements one slide away from queue state `index`, in the
    // order the slides are tried, with their buckets prefetched.
    void gather(size_t index, const StateQueue& queue, const VisitedSet& visited, Candidates& out);

    size_t bytes() const { return occ_.size(); }

private:
    const SearchPlan& plan_;
    std::vector<uint8_t> occ_;
    std::vector<int> pos_;
    std::vector<uint64_t> key_;
};

} // namespace Klotski
