#pragma once
// One breadth-first search: the plan of its problem, the queue, the visited
// set and the expansion, and the loop that runs them. Uses the thread's kept
// buffers when no other search on the thread holds them.

#include "game/solver/CarExpansion.h"
#include "game/solver/GeneralExpansion.h"
#include "game/solver/KlotskiSolver.h"

#include <memory>
#include <optional>

namespace Klotski {

class KlotskiSolver::Search {
public:
    explicit Search(const Setup& s);
    ~Search();

    // Block numbers are kept in 16 bits.
    bool unsupported() const { return plan_.mcount >= kNoMover; }
    // The queue index of the first goal state, or nullopt.
    std::optional<size_t> run();
    // The same search in slices: expands up to `states` more queued states
    // from where the last call stopped. Running while states are left;
    // Found sets goal to the first goal state's index.
    enum class Slice { Running, Found, Exhausted };
    Slice runFor(size_t states, size_t& goal);
    size_t count() const { return queue_.count(); }
    QueuedState unpack(size_t index) const;
    // The slides that made state `index`, from it back to the start:
    // f(depth of the state made, block index in state order, whole offset).
    template <class F>
    void forEachSlideTo(size_t index, F&& f) const {
        int32_t depth = 0;
        for (uint32_t p = queue_.parentOf(index); p != kNoParent; p = queue_.parentOf(p)) ++depth;
        for (size_t i = index; depth > 0; i = queue_.parentOf(i), --depth) {
            const size_t m = queue_.moverOf(i);
            const Int2 to = plan_.unpad(plan_.cellOf(queue_.keyOf(i), m));
            const Int2 from = plan_.unpad(plan_.cellOf(queue_.keyOf(queue_.parentOf(i)), m));
            f(depth, plan_.movs[m].stateIndex, to - from);
        }
    }
    size_t bytes() const;
    size_t arrangementBytes() const { return queue_.count() * plan_.words * sizeof(uint64_t); }

private:
    template <class Bucket>
    Slice runOn(size_t states, size_t& goal);
    template <size_t K, bool Fast, class Bucket>
    Slice runWith(size_t states, size_t& goal);
    template <size_t K, bool Fast>
    void gather(size_t index, Candidates& out);
    template <size_t K, class Bucket>
    void lookUp(size_t index, Candidates& c);

    static constexpr size_t kOverlapFrom = size_t{1} << 17; // states: a visited set of 1 MB and more

    // Gives the thread's buffers free again, also when construction fails
    // (the destructor has moved them back by then).
    struct Lease {
        SearchBuffers* home = nullptr;
        Lease();
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
    };
    static SearchPlan& planFor(const Setup& s, Lease& lease, std::unique_ptr<SearchPlan>& own);

    Lease lease_; // first member: the last destroyed
    std::unique_ptr<SearchPlan> ownPlan_; // when the thread's buffers are held by another search
    SearchPlan& plan_;
    StateQueue queue_;
    VisitedSet visited_;
    std::optional<CarExpansion> cars_;       // car boards
    std::optional<GeneralExpansion> general_; // any other
    Candidates cand_[2];
    // For each state expanded so far, the blocks none of whose slides from it
    // led to a new arrangement (car boards of up to 32 blocks: 4 bytes a state).
    std::vector<uint32_t> known_;
    // Where a sliced run stopped: the next state to take, whether the
    // two-in-flight loop has begun, and that loop's own state.
    struct Cursor {
        size_t next = 0;
        bool overlapping = false;
        bool nextReady = false;
        size_t cur = 1;
    } at_;
};

} // namespace Klotski
