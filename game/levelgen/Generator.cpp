#include "game/levelgen/Generator.h"

#include <algorithm>
#include <unordered_set>

namespace levelgen {

namespace {

// Arrangements walked to decide whether a car may be removed from a board
// whose reduced cluster is too large to ship.
constexpr int kRemovalProbe = 400000;

Car randomCar(const BoardKind& k, Rng& rng) {
    Car c;
    c.horizontal = rng.below(2) == 0;
    c.len = rng.below(10) < 7 ? 2 : 3;
    const int along = c.horizontal ? k.width : k.height;
    const int across = c.horizontal ? k.height : k.width;
    c.line = rng.below(across);
    c.pos = rng.below(along - c.len + 1);
    return c;
}

bool addRandomCar(Board& b, const BoardKind& k, Rng& rng) {
    for (int tries = 0; tries < 30; ++tries) {
        Car c = randomCar(k, rng);
        // A horizontal car in the exit row right of the target could never
        // leave its way; such a board has no solution.
        if (c.horizontal && c.line == b.exitRow && c.pos > b.cars[0].pos) continue;
        if (b.fits(c)) {
            b.cars.push_back(c);
            return true;
        }
    }
    return false;
}

int maxCarsFor(const BoardKind& k) { return std::min(kMaxCars, k.width * k.height * 2 / 5 + 1); }

Board mutate(const Board& cur, const BoardKind& k, Rng& rng) {
    Board b = cur;
    const int n = static_cast<int>(b.cars.size());
    switch (rng.below(5)) {
    case 0:
        if (n < maxCarsFor(k)) addRandomCar(b, k, rng);
        break;
    case 1:
        if (n > 1) b.cars.erase(b.cars.begin() + 1 + rng.below(n - 1));
        break;
    case 2:
        if (n > 1) {
            b.cars.erase(b.cars.begin() + 1 + rng.below(n - 1));
            addRandomCar(b, k, rng);
        }
        break;
    case 3:
        if (n > 1) {
            const int i = 1 + rng.below(n - 1);
            Car c = b.cars[static_cast<size_t>(i)];
            c.len = 5 - c.len;
            if (c.len == 2 && rng.below(2)) ++c.pos;
            if (c.len == 3 && rng.below(2)) --c.pos;
            if (b.fits(c, i)) b.cars[static_cast<size_t>(i)] = c;
        }
        break;
    default: {
        const int i = rng.below(n);
        Car c = b.cars[static_cast<size_t>(i)];
        const int along = c.horizontal ? k.width : k.height;
        c.pos = rng.below(along - c.len + 1);
        if (b.fits(c, i)) b.cars[static_cast<size_t>(i)] = c;
        break;
    }
    }
    return b;
}

Board withoutCar(const Board& b, size_t i) {
    Board r = b;
    r.cars.erase(r.cars.begin() + static_cast<std::ptrdiff_t>(i));
    return r;
}

} // namespace

Board randomBoard(const BoardKind& k, int cars, Rng& rng) {
    Board b;
    b.width = k.width;
    b.height = k.height;
    b.exitRow = k.exitRow;
    b.cars.push_back(Car{true, 2, k.exitRow, rng.below(k.width - 2)});
    for (int i = 1; i < cars; ++i) addRandomCar(b, k, rng);
    return b;
}

std::optional<Puzzle> makeMinimal(const Board& hardest, int maxCluster) {
    WalkOptions o;
    o.maxStates = maxCluster;
    ClusterResult cur = walkCluster(hardest, o);
    if (!cur.ok()) return std::nullopt;
    bool changed = true;
    while (changed) {
        changed = false;
        const Board b = cur.hardestBoard;
        std::vector<bool> moves(b.cars.size(), false);
        for (const Move& m : cur.solution) moves[static_cast<size_t>(m.car)] = true;
        // Removing a car rarely multiplies the cluster by more than a few;
        // far larger reduced clusters are settled by the direct test below.
        WalkOptions reduced = o;
        reduced.maxStates = std::min(maxCluster, std::max(1000, 4 * cur.clusterSize));
        for (size_t i = 1; i < b.cars.size(); ++i) {
            const Board less = withoutCar(b, i);
            ClusterResult r = walkCluster(less, reduced);
            if (r.ok()) {
                if (r.hardest >= cur.hardest) {
                    cur = std::move(r);
                    changed = true;
                    break;
                }
                continue;
            }
            // The reduced cluster is too large to ship, so only the reduced
            // board itself matters. A car that moves in the optimal solution
            // is needed: without it that solution, minus its moves, is shorter.
            if (moves[i]) continue;
            const int d = shortestSolution(less, kRemovalProbe);
            if (d < 0 || d >= cur.hardest) return std::nullopt;
        }
    }
    Puzzle p;
    p.board = cur.hardestBoard;
    p.moves = cur.hardest;
    p.clusterSize = cur.clusterSize;
    p.solution = cur.solution;
    p.key = p.board.canonicalKey();
    return p;
}

std::vector<Puzzle> runJob(const SearchJob& job) {
    Rng rng(job.seed);
    std::vector<Puzzle> out;
    std::unordered_set<std::string> triedKeys; // hardest arrangements already made minimal
    std::unordered_set<std::string> keptKeys;
    WalkOptions quick;
    quick.maxStates = job.maxCluster;
    quick.wantSolution = false;
    quick.wantHardest = false;

    auto consider = [&](const ClusterResult& r) {
        if (!r.ok() || r.hardest < job.keepMin || r.hardest > job.keepMax + 4) return;
        const std::string raw = r.hardestBoard.canonicalKey();
        if (!triedKeys.insert(raw).second) return;
        auto p = makeMinimal(r.hardestBoard, job.maxCluster);
        if (!p || p->moves < job.keepMin || p->moves > job.keepMax) return;
        if (keptKeys.insert(p->key).second) out.push_back(std::move(*p));
    };

    const int carsHi = maxCarsFor(job.kind), carsLo = std::max(3, carsHi / 2);
    if (!job.localSearch) {
        // Random boards serve the easy levels, whose clusters are small: a
        // board whose cluster grows past this is passed over early.
        quick.maxStates = std::min(job.maxCluster, 10000);
        for (int it = 0; it < job.iterations; ++it) {
            const Board b = randomBoard(job.kind, carsLo + rng.below(carsHi - carsLo + 1), rng);
            if (it < job.judgeFrom) continue;
            consider(walkCluster(b, quick));
        }
        return out;
    }

    auto fresh = [&]() {
        if (job.start) {
            ClusterResult r = walkCluster(*job.start, quick);
            if (r.ok()) return r;
        }
        while (true) {
            const Board b = randomBoard(job.kind, carsLo + 3 + rng.below(std::max(1, carsHi - carsLo - 3)), rng);
            ClusterResult r = walkCluster(b, quick);
            if (r.ok()) return r;
        }
    };
    ClusterResult cur = fresh();
    int best = cur.hardest, sinceBest = 0;
    for (int it = 0; it < job.iterations; ++it) {
        const Board cand = mutate(cur.hardestBoard, job.kind, rng);
        ClusterResult r = walkCluster(cand, quick);
        if (r.ok()) {
            consider(r);
            const int diff = r.hardest - cur.hardest;
            if (diff >= 0 || (diff == -1 && rng.chance(0.1)) || (diff == -2 && rng.chance(0.02))) cur = std::move(r);
            if (cur.hardest > best) {
                best = cur.hardest;
                sinceBest = 0;
            }
        }
        if (++sinceBest > 3000) {
            cur = fresh();
            best = cur.hardest;
            sinceBest = 0;
        }
    }
    return out;
}

} // namespace levelgen
