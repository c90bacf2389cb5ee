#include "game/levelgen/ClusterWalker.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

namespace levelgen {

namespace {

using Key = uint64_t;

// Open-addressing map from state key to its index in the state list, kept
// from one walk to the next on its thread. A slot belongs to the current walk
// when it carries the walk's stamp, so a walk starts without clearing the
// table, and growing it re-enters the walk's states from their list.
class StateTable {
public:
    // Empty, for a walk that starts now.
    void clear() {
        setSize(kInitialSlots);
        size_ = 0;
        restamp();
    }
    // Room for `more` inserts past the states listed so far; growing
    // re-enters those states (their index is their place in the list).
    void reserve(size_t more, const std::vector<Key>& states) {
        if ((size_ + more) * 2 <= mask_ + 1) return;
        size_t cap = mask_ + 1;
        while ((states.size() + more) * 2 > cap) cap *= 2;
        setSize(cap);
        size_ = 0;
        restamp();
        for (size_t i = 0; i < states.size(); ++i) findOrInsert(states[i], static_cast<int>(i));
    }
    // Index of key, or -1.
    int find(Key k) const {
        size_t i = slotOf(k);
        while (true) {
            const Slot& s = slots_[i];
            if (s.stamp != stamp_) return -1;
            if (s.key == k) return s.val;
            i = (i + 1) & mask_;
        }
    }
    // The index of key; when absent, inserts it with index v and returns v.
    // Call reserve first: the table never grows here.
    int findOrInsert(Key k, int v) {
        size_t i = slotOf(k);
        while (true) {
            Slot& s = slots_[i];
            if (s.stamp != stamp_) {
                s = Slot{k, v, stamp_};
                ++size_;
                return v;
            }
            if (s.key == k) return s.val;
            i = (i + 1) & mask_;
        }
    }
    void prefetch(Key k) const { __builtin_prefetch(&slots_[slotOf(k)]); }

private:
    static constexpr size_t kInitialSlots = 4096;
    // Key, index and stamp side by side: one cache line per probe.
    struct Slot {
        Key key;
        int val;
        uint32_t stamp;
    };
    // Multiplicative: the top bits of the product pick the slot.
    size_t slotOf(Key k) const { return static_cast<size_t>(((k ^ (k >> 29)) * 0x9e3779b97f4a7c15ULL) >> shift_); }
    void setSize(size_t cap) {
        mask_ = cap - 1;
        shift_ = 64 - std::countr_zero(cap);
    }
    // A new stamp; the memory grows to the table's size when it must.
    void restamp() {
        if (slots_.size() < mask_ + 1) slots_.resize(mask_ + 1, Slot{0, 0, 0});
        if (++stamp_ == 0) { // after 2^32 stamps the oldest could come back
            std::fill(slots_.begin(), slots_.end(), Slot{0, 0, 0});
            stamp_ = 1;
        }
    }
    std::vector<Slot> slots_;
    size_t mask_ = kInitialSlots - 1;
    int shift_ = 52;
    size_t size_ = 0;
    uint32_t stamp_ = 0;
};

// A walk's lists, kept on its thread so that a walk allocates nothing once
// the thread has walked one as large.
struct Workspace {
    std::vector<Key> states;
    std::vector<int> edges, edgeStart, queue;
    std::vector<int16_t> dist;
    StateTable index;
    void clear() {
        states.clear();
        edges.clear();
        edgeStart.clear();
        queue.clear();
        dist.clear();
        index.clear();
    }
};

// The thread's workspace, cleared for a walk. A walk far larger than a
// shipped cluster (a removal probe) gives its memory back when it ends.
class WalkScope {
public:
    WalkScope() { w().clear(); }
    ~WalkScope() {
        if (w().states.capacity() > kKeepStates) w() = Workspace{};
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;
    static Workspace& w() {
        thread_local Workspace ws;
        return ws;
    }

private:
    static constexpr size_t kKeepStates = size_t{1} << 18;
};

// The board's cars as bit masks, for fast slide generation on packed states.
// Slides from one arrangement at most: each car's line holds at most
// kMaxSide - 2 other places.
constexpr size_t kMaxSlides = static_cast<size_t>(kMaxCars) * (kMaxSide - 2);

struct Geometry {
    int n = 0;
    int goalPos = 0;
    std::array<int, kMaxCars> len{}, along{};
    std::array<std::array<uint64_t, kMaxSide>, kMaxCars> lineCell{}; // bit of the k-th cell of car i's line
    std::array<std::array<uint64_t, kMaxSide>, kMaxCars> carMask{};  // car i at position p

    explicit Geometry(const Board& b) {
        n = static_cast<int>(b.cars.size());
        goalPos = b.width - 2;
        for (int i = 0; i < n; ++i) {
            const Car& c = b.cars[static_cast<size_t>(i)];
            len[static_cast<size_t>(i)] = c.len;
            along[static_cast<size_t>(i)] = c.horizontal ? b.width : b.height;
            for (int k = 0; k < along[static_cast<size_t>(i)]; ++k) {
                const int cell = c.horizontal ? c.line * b.width + k : k * b.width + c.line;
                lineCell[static_cast<size_t>(i)][static_cast<size_t>(k)] = uint64_t{1} << cell;
            }
            for (int p = 0; p + c.len <= along[static_cast<size_t>(i)]; ++p) {
                uint64_t m = 0;
                for (int k = 0; k < c.len; ++k) m |= lineCell[static_cast<size_t>(i)][static_cast<size_t>(p + k)];
                carMask[static_cast<size_t>(i)][static_cast<size_t>(p)] = m;
            }
        }
    }

    static int posOf(Key s, int i) { return static_cast<int>((s >> (3 * i)) & 7); }

    // Calls f(next state, car, delta) for every slide from s, by car, then
    // backward before forward, shortest first.
    template <class F>
    void forEachSlide(Key s, F&& f) const {
        uint64_t occ = 0;
        for (int i = 0; i < n; ++i) occ |= carMask[static_cast<size_t>(i)][static_cast<size_t>(posOf(s, i))];
        for (int i = 0; i < n; ++i) {
            const size_t ii = static_cast<size_t>(i);
            const int p = posOf(s, i);
            const Key base = s & ~(Key{7} << (3 * i));
            for (int q = p - 1; q >= 0 && !(occ & lineCell[ii][static_cast<size_t>(q)]); --q)
                f(base | (Key(q) << (3 * i)), i, q - p);
            for (int q = p + 1; q + len[ii] - 1 < along[ii] && !(occ & lineCell[ii][static_cast<size_t>(q + len[ii] - 1)]); ++q)
                f(base | (Key(q) << (3 * i)), i, q - p);
        }
    }
};

// Breadth first over states as they are listed: f(head, slides, count) gets
// each state's slides in forEachSlide order, with room reserved in the index
// for all of them, and may append states; false stops the walk. The slides
// of the next state are listed, and their slots fetched, before the current
// state's are looked up, so the lookups rarely wait on memory.
template <class F>
void walkStates(const Geometry& g, std::vector<Key>& states, StateTable& index, F&& f) {
    std::array<std::array<Key, kMaxSlides>, 2> buf;
    std::array<size_t, 2> count{};
    auto list = [&](size_t s, size_t b) {
        count[b] = 0;
        g.forEachSlide(states[s], [&](Key k, int, int) {
            index.prefetch(k);
            buf[b][count[b]++] = k;
        });
    };
    size_t cur = 0;
    bool listed = false;
    for (size_t head = 0; head < states.size(); ++head, cur ^= 1) {
        if (!listed) list(head, cur);
        listed = head + 1 < states.size();
        if (listed) list(head + 1, cur ^ 1);
        index.reserve(count[cur], states);
        if (!f(head, buf[cur].data(), count[cur])) return;
    }
}

Key packState(const Board& b) {
    Key k = 0;
    for (size_t i = 0; i < b.cars.size(); ++i) k |= Key(b.cars[i].pos) << (3 * i);
    return k;
}

Board unpackState(const Board& shape, Key k) {
    Board b = shape;
    for (size_t i = 0; i < b.cars.size(); ++i) b.cars[i].pos = Geometry::posOf(k, static_cast<int>(i));
    return b;
}

thread_local uint64_t walked = 0;

// Walks the cluster of board into the thread's workspace: its states
// breadth first from the board, their slides as indices, and every state's
// fewest moves to the goal (breadth first from all goals).
ClusterResult::Status walkInto(const Board& board, const Geometry& g, int maxStates, Workspace& w) {
    // The slides of each state are listed and their slots fetched a state
    // ahead (walkStates), so the lookups, in the same order, do not wait on
    // memory one by one.
    std::vector<Key>& states = w.states;
    std::vector<int>& edges = w.edges;
    std::vector<int>& edgeStart = w.edgeStart;
    StateTable& index = w.index;
    const Key start = packState(board);
    states.push_back(start);
    index.findOrInsert(start, 0);
    bool tooLarge = false;
    walkStates(g, states, index, [&](size_t, const Key* next, size_t count) {
        edgeStart.push_back(static_cast<int>(edges.size()));
        for (size_t e = 0; e < count; ++e) {
            const int n = static_cast<int>(states.size());
            const int j = index.findOrInsert(next[e], n);
            if (j == n) states.push_back(next[e]);
            edges.push_back(j);
        }
        tooLarge = states.size() > static_cast<size_t>(maxStates);
        return !tooLarge;
    });
    walked += states.size();
    if (tooLarge) return ClusterResult::Status::TooLarge;
    edgeStart.push_back(static_cast<int>(edges.size()));

    std::vector<int16_t>& dist = w.dist;
    dist.assign(states.size(), -1);
    std::vector<int>& queue = w.queue;
    for (size_t i = 0; i < states.size(); ++i)
        if (Geometry::posOf(states[i], 0) == g.goalPos) {
            dist[i] = 0;
            queue.push_back(static_cast<int>(i));
        }
    if (queue.empty()) return ClusterResult::Status::Unsolvable;
    for (size_t head = 0; head < queue.size(); ++head) {
        const size_t cur = static_cast<size_t>(queue[head]);
        const int16_t d = static_cast<int16_t>(dist[cur] + 1);
        for (int e = edgeStart[cur]; e < edgeStart[cur + 1]; ++e) {
            const size_t j = static_cast<size_t>(edges[static_cast<size_t>(e)]);
            if (dist[j] < 0) {
                dist[j] = d;
                queue.push_back(static_cast<int>(j));
            }
        }
    }
    return ClusterResult::Status::Ok;
}

} // namespace

uint64_t arrangementsWalked() { return walked; }

ClusterResult walkCluster(const Board& board, const WalkOptions& opt) {
    ClusterResult r;
    if (!board.valid()) return r;
    const Geometry g(board);
    const WalkScope scope;
    Workspace& w = WalkScope::w();
    r.status = walkInto(board, g, opt.maxStates, w);
    r.clusterSize = static_cast<int>(w.states.size());
    if (r.status != ClusterResult::Status::Ok) return r;
    const std::vector<Key>& states = w.states;
    const std::vector<int16_t>& dist = w.dist;
    const StateTable& index = w.index;
    r.status = ClusterResult::Status::Ok;
    r.startDistance = dist[0];
    r.hardest = *std::max_element(dist.begin(), dist.end());

    size_t pick = 0;
    std::string pickKey;
    for (size_t i = 0; i < states.size(); ++i) {
        if (dist[i] != r.hardest) continue;
        ++r.hardestCount;
        if (!opt.wantHardest) {
            if (r.hardestCount == 1) pick = i;
            continue;
        }
        std::string key = unpackState(board, states[i]).canonicalKey();
        if (r.hardestCount == 1 || key < pickKey) {
            pick = i;
            pickKey = std::move(key);
        }
    }
    r.hardestBoard = unpackState(board, states[pick]);

    if (opt.wantSolution) {
        Key cur = states[pick];
        int d = r.hardest;
        while (d > 0) {
            bool stepped = false;
            g.forEachSlide(cur, [&](Key next, int car, int delta) {
                if (stepped) return;
                if (dist[static_cast<size_t>(index.find(next))] == d - 1) {
                    r.solution.push_back({car, delta});
                    cur = next;
                    stepped = true;
                }
            });
            --d;
        }
    }
    return r;
}

std::optional<ClusterGraph> clusterGraph(const Board& board, int maxStates) {
    if (!board.valid()) return std::nullopt;
    const Geometry g(board);
    const WalkScope scope;
    Workspace& w = WalkScope::w();
    if (walkInto(board, g, maxStates, w) != ClusterResult::Status::Ok) return std::nullopt;
    ClusterGraph out;
    out.shape = board;
    out.states = w.states;
    out.edgeStart = w.edgeStart;
    out.edges = w.edges;
    out.dist = w.dist;
    return out;
}

int ClusterGraph::posOf(size_t state, int car) const { return Geometry::posOf(states[state], car); }

Board ClusterGraph::boardOf(size_t state) const { return unpackState(shape, states[state]); }

int shortestSolution(const Board& board, int maxStates) {
    if (!board.valid()) return -2;
    const Geometry g(board);
    const WalkScope scope;
    Workspace& w = WalkScope::w();
    std::vector<Key>& states = w.states;
    std::vector<int>& depth = w.queue; // the depth of each state
    StateTable& index = w.index;
    const Key start = packState(board);
    if (Geometry::posOf(start, 0) == g.goalPos) return 0;
    states.push_back(start);
    depth.push_back(0);
    index.findOrInsert(start, 0);
    int result = -2;
    walkStates(g, states, index, [&](size_t head, const Key* next, size_t count) {
        for (size_t e = 0; e < count; ++e) {
            const int n = static_cast<int>(states.size());
            if (index.findOrInsert(next[e], n) != n) continue;
            states.push_back(next[e]);
            depth.push_back(depth[head] + 1);
            if (Geometry::posOf(next[e], 0) == g.goalPos) {
                result = depth.back();
                return false;
            }
        }
        if (states.size() > static_cast<size_t>(maxStates)) {
            result = -1;
            return false;
        }
        return true;
    });
    walked += states.size();
    return result;
}

bool applyMoves(Board& b, const std::vector<Move>& moves) {
    for (const Move& m : moves) {
        if (m.car < 0 || static_cast<size_t>(m.car) >= b.cars.size() || m.delta == 0) return false;
        Car& c = b.cars[static_cast<size_t>(m.car)];
        const int step = m.delta > 0 ? 1 : -1;
        for (int k = 0; k != m.delta; k += step) {
            Car moved = c;
            moved.pos += step;
            if (!b.fits(moved, m.car)) return false;
            c = moved;
        }
    }
    return true;
}

} // namespace levelgen
