/*
 * Runs the breadth-first search: each state is taken in queue order and tested for the goal, its
 * slides are gathered as candidates, and each candidate is looked up in the visited set, which
 * queues it if it is new. runFor picks a loop specialised for the bucket type, key width and kind
 * of board. Between slices at_ keeps the position, so a search can stop and go on. The working
 * memory is borrowed from the thread's buffers when they are free and handed back by the
 * destructor.
 */
#include "game/solver/Search.h"

#include <cstdint>

namespace Klotski {

KlotskiSolver::Search::Lease::Lease() {
    SearchBuffers& b = SearchBuffers::forThisThread();
    // home stays null when another search holds the set; the rest of the class reads that as a
    // sign to use memory of its own.
    if (b.leased) return;
    b.leased = true;
    home = &b;
}

KlotskiSolver::Search::Lease::~Lease() {
    // A search without the lease must not clear the flag, which belongs to the one that holds it.
    if (home) home->leased = false;
}

// Called from the initializer list, so lease_ and ownPlan_ must be declared before plan_. The plan
// lives in the thread's set or behind own, so the reference stays good for the whole search.
SearchPlan& KlotskiSolver::Search::planFor(const Setup& s, Lease& lease, std::unique_ptr<SearchPlan>& own) {
    SearchPlan* plan = lease.home ? &lease.home->plan : (own = std::make_unique<SearchPlan>()).get();
    plan->build(s);
    return *plan;
}

KlotskiSolver::Search::Search(const Setup& s)
    : plan_(planFor(s, lease_, ownPlan_)), queue_(plan_.words), visited_(plan_, lease_.home) {
    if (SearchBuffers* b = lease_.home) {
        known_ = std::move(b->known);
        known_.clear();
        for (int i = 0; i < 2; ++i) {
            cand_[i] = std::move(b->cand[i]);
            // Old array contents may stay, since n alone says how many entries count.
            cand_[i].n = 0;
        }
        // Chunks cut to another size cannot serve this queue and are not adopted.
        if (b->chunkBytes == queue_.chunkBytes()) queue_.adopt(std::move(b->chunks));
    }
    if (plan_.fast)
        cars_.emplace(plan_);
    else
        general_.emplace(plan_);
    for (Candidates& c : cand_) {
        c.hash.resize(plan_.maxCandidates);
        c.mover.resize(plan_.maxCandidates);
        c.keys.resize(plan_.maxCandidates * plan_.words);
    }
    const uint64_t* start = plan_.startKey.data();
    // The start goes in through the same insert as later states, so a slide that leads back to it
    // is found as known.
    visited_.insert(visited_.bucketHash(start), start, kNoParent, kNoMover, queue_);
}

KlotskiSolver::Search::~Search() {
    SearchBuffers* b = lease_.home;
    if (!b) return;
    // giveBack is passed the queue, so it has to run before the chunks are moved out below.
    visited_.giveBack(*b, queue_);
    const size_t chunkBytes = queue_.chunkBytes();
    StateQueue::Chunks& chunks = queue_.chunks();
    // Drops the chunks past the limit: of ten 1 MiB chunks the first four would be kept.
    if (chunks.size() * chunkBytes > SearchBuffers::kKeepChunkBytes) chunks.resize(SearchBuffers::kKeepChunkBytes / chunkBytes);
    if (known_.capacity() * sizeof(uint32_t) > SearchBuffers::kKeepChunkBytes) known_ = {};
    b->chunks = std::move(chunks);
    b->chunkBytes = chunkBytes;
    b->known = std::move(known_);
    for (int i = 0; i < 2; ++i) b->cand[i] = std::move(cand_[i]);
}

std::optional<size_t> KlotskiSolver::Search::run() {
    size_t goal = 0;
    if (runFor(SIZE_MAX, goal) == Slice::Found) return goal;
    return std::nullopt;
}

KlotskiSolver::Search::Slice KlotskiSolver::Search::runFor(size_t states, size_t& goal) {
    // Too many blocks for the 16-bit numbers ends like a search without a goal, with goal left
    // untouched.
    if (unsupported()) return Slice::Exhausted;
    if (plan_.paths == SearchPaths::Portable) return runOn<platform::PortableBucket>(states, goal);
    return runOn<platform::NativeBucket>(states, goal);
}

// K fixes the words per key at compile time for the one- and two-word car boards; K = 0 reads the
// width from the plan.
template <class Bucket>
KlotskiSolver::Search::Slice KlotskiSolver::Search::runOn(size_t states, size_t& goal) {
    if (plan_.fast && plan_.words == 1) return runWith<1, true, Bucket>(states, goal);
    if (plan_.fast && plan_.words == 2) return runWith<2, true, Bucket>(states, goal);
    if (plan_.fast) return runWith<0, true, Bucket>(states, goal);
    return runWith<0, false, Bucket>(states, goal);
}

template <size_t K, bool Fast>
void KlotskiSolver::Search::gather(size_t index, Candidates& out) {
    // Fast has to agree with plan_.fast, because the constructor fills just one of cars_ and
    // general_.
    if constexpr (Fast) {
        if (cars_->small())
            cars_->gather<K, true>(index, queue_, visited_, known_, out);
        else
            cars_->gather<K, false>(index, queue_, visited_, known_, out);
    } else
        general_->gather(index, queue_, visited_, out);
}

// While the visited set is small (it stays in the cache) each state is
// expanded and its slides looked up in turn. Past that, two states are in
// flight: the slides of the next state are worked out (and their buckets
// fetched) before those of this one are looked up, so the memory waits
// overlap. Lookups always happen strictly in queue order.
// A sliced run stops at the top of an iteration, where the loop's whole
// state is the cursor, so it goes on exactly as one run would.
template <size_t K, bool Fast, class Bucket>
KlotskiSolver::Search::Slice KlotskiSolver::Search::runWith(size_t states, size_t& goal) {
    size_t i = at_.next;
    // Clamped so the sum cannot wrap: from i = 5, SIZE_MAX more states would give 4, a stop
    // already passed.
    const size_t stop = states > SIZE_MAX - i ? SIZE_MAX : i + states;
    auto found = [&goal](size_t g) {
        goal = g;
        return Slice::Found;
    };
    if (!at_.overlapping) {
        for (; i < queue_.count() && queue_.count() < kOverlapFrom; ++i) {
            if (i == stop) {
                at_.next = i;
                return Slice::Running;
            }
            if (plan_.isGoalKey(queue_.keyOf(i))) return found(i);
            gather<K, Fast>(i, cand_[0]);
            lookUp<K, Bucket>(i, cand_[0]);
        }
        // Also reached when the queue ran out below the threshold; the loop below then does
        // nothing and the search is exhausted.
        at_.overlapping = true;
    }
    bool nextReady = at_.nextReady;
    size_t cur = at_.cur; // cand_[cur] holds state i's slides
    for (; i < queue_.count(); ++i) {
        if (i == stop) {
            at_ = {i, true, nextReady, cur};
            return Slice::Running;
        }
        // Swaps the two buffers, so the slides gathered ahead for i + 1 become those of the
        // current state. cur starts at 1, so the first pass uses cand_[0].
        cur ^= 1;
        Candidates& now = cand_[cur];
        // Not ready on the first pass, or when state i was queued only by the lookups of i - 1. A
        // ready state has had its goal test already.
        if (!nextReady) {
            if (plan_.isGoalKey(queue_.keyOf(i))) return found(i);
            gather<K, Fast>(i, now);
        }
        nextReady = i + 1 < queue_.count();
        if (nextReady) {
            // The simple loop would look up the slides of i before testing i + 1; doing the same
            // here leaves the same states in the queue.
            if (plan_.isGoalKey(queue_.keyOf(i + 1))) {
                // The goal is taken before its parent's queue runs on.
                lookUp<K, Bucket>(i, now);
                return found(i + 1);
            }
            // State i + 1 was queued before the slides of i are looked up, so its parent is older
            // than i and, where known_ is kept, the parent's entry is already there.
            gather<K, Fast>(i + 1, cand_[cur ^ 1]);
        }
        lookUp<K, Bucket>(i, now);
    }
    at_.next = i;
    return Slice::Exhausted;
}

template <size_t K, class Bucket>
void KlotskiSolver::Search::lookUp(size_t index, Candidates& c) {
    const uint32_t parent = static_cast<uint32_t>(index);
    const size_t words = K ? K : plan_.words;
    // Which blocks gave this state a new neighbour: see known_.
    uint64_t fresh = 0;
    for (size_t i = 0; i < c.n; ++i) {
        bool known;
        if constexpr (K == 1)
            known = visited_.insertOne<Bucket>(c.hash[i], c.keys[i], parent, c.mover[i], queue_);
        else
            known = visited_.insert<K>(c.hash[i], c.keys.data() + i * words, parent, c.mover[i], queue_);
        if (!known) fresh |= uint64_t{1} << (c.mover[i] & 63);
    }
    // One entry per expanded state, in queue order, so the state's index finds it. If only blocks
    // 0 and 2 gave new states, fresh is 5 and the entry is 0xFFFFFFFA; a block with no candidates
    // has its bit set too.
    if (plan_.trackKnown) known_.push_back(static_cast<uint32_t>(~fresh));
    c.n = 0;
}

QueuedState KlotskiSolver::Search::unpack(size_t index) const {
    QueuedState q;
    std::vector<int> cur(plan_.mcount);
    plan_.decode(queue_.keyOf(index), cur.data());
    const uint32_t parent = queue_.parentOf(index);
    q.parent = parent == kNoParent ? -1 : static_cast<int64_t>(parent);
    q.hash = static_cast<int32_t>(plan_.hashOf(cur.data()));
    q.positions = plan_.startPositions;
    // Blocks that are not in movs keep their start position.
    for (size_t m = 0; m < plan_.mcount; ++m) q.positions[static_cast<size_t>(plan_.movs[m].stateIndex)] = plan_.unpad(cur[m]);
    // Depth is not read from the queue but counted by walking the parents back to the start.
    for (uint32_t p = parent; p != kNoParent; p = queue_.parentOf(p)) ++q.step;
    if (parent != kNoParent) {
        std::vector<int> prev(plan_.mcount);
        plan_.decode(queue_.keyOf(parent), prev.data());
        const size_t m = queue_.moverOf(index);
        q.moveBlockIndex = plan_.movs[m].stateIndex;
        // The slide's offset comes from comparing the mover's cell here with its cell in the
        // parent; the start has no parent and keeps the defaults.
        q.moveDir = plan_.unpad(cur[m]) - plan_.unpad(prev[m]);
    }
    return q;
}

size_t KlotskiSolver::Search::bytes() const {
    return queue_.bytes() + visited_.bytes() + known_.size() * sizeof(uint32_t) + plan_.base.size() + (general_ ? general_->bytes() : 0) +
           plan_.delta.size() * sizeof(uint32_t);
}

} // namespace Klotski
