#include "game/levelgen/Difficulty.h"

#include "game/levelgen/Generator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <set>

namespace levelgen {

Board normalized(const Board& b) {
    Board n = b;
    auto first = [&](const Car& c) { return c.horizontal ? c.line * b.width + c.pos : c.pos * b.width + c.line; };
    std::sort(n.cars.begin() + 1, n.cars.end(), [&](const Car& x, const Car& y) { return first(x) < first(y); });
    return n;
}

std::optional<Difficulty> difficultyOf(const Board& b, int maxStates) {
    const auto g = clusterGraph(normalized(b), maxStates);
    if (!g) return std::nullopt;
    Difficulty d;
    d.traits = traitsOf(*g);
    d.score = difficultyScore(d.traits);
    return d;
}

LevelTraits traitsOf(const ClusterGraph& g) {
    LevelTraits t;
    t.clusterSize = static_cast<int>(g.size());
    if (g.size() == 0) return t;
    t.moves = g.dist[0];
    const int n = static_cast<int>(g.shape.cars.size());
    struct Step {
        int car, from, to;
    };
    std::vector<Step> steps;
    size_t cur = 0;
    double slides = 0;
    while (g.dist[cur] > 0) {
        const int d = g.dist[cur];
        const int begin = g.edgeStart[cur], end = g.edgeStart[cur + 1];
        int good = 0;
        size_t next = cur;
        for (int e = begin; e < end; ++e) {
            const size_t j = static_cast<size_t>(g.edges[static_cast<size_t>(e)]);
            if (g.dist[j] == d - 1) {
                if (good++ == 0) next = j;
            }
        }
        slides += end - begin;
        t.surprise += std::log2(static_cast<double>(end - begin) / good);
        for (int c = 0; c < n; ++c)
            if (g.posOf(cur, c) != g.posOf(next, c)) steps.push_back({c, g.posOf(cur, c), g.posOf(next, c)});
        cur = next;
    }
    t.branching = t.moves ? slides / t.moves : 0;
    std::set<int> moved;
    for (const Step& s : steps) {
        moved.insert(s.car);
        const int final = g.posOf(cur, s.car);
        if (std::abs(s.to - final) > std::abs(s.from - final)) ++t.awayMoves;
    }
    t.carsMoved = static_cast<int>(moved.size());
    size_t far = 0;
    for (int16_t d : g.dist) far += d * 2 > t.moves;
    t.farShare = static_cast<double>(far) / static_cast<double>(g.size());
    return t;
}

double difficultyScore(const LevelTraits& t) {
    // A least-squares fit of log(mean effort) of the simulated player on
    // every second level of a 1,600-level sample of the catalogue, scaled so
    // that one optimal move counts 1, then rounded (docs/levels.md).
    return t.moves + 0.12 * t.surprise + 0.5 * t.awayMoves + 0.15 * t.carsMoved + 4.4 * std::log2(std::max(1, t.clusterSize)) +
           27.0 * t.farShare - 14.0;
}

int playerEffort(const ClusterGraph& g, uint64_t seed, int cap) {
    const size_t N = g.size();
    if (N == 0) return cap;
    const Board& b = g.shape;
    const int goalPos = b.width - 2;
    // Cars across the target car's way out, plus one; 0 at the goal.
    std::vector<uint8_t> h(N);
    for (size_t s = 0; s < N; ++s) {
        const int p = g.posOf(s, 0);
        if (p == goalPos) {
            h[s] = 0;
            continue;
        }
        int across = 1;
        for (size_t c = 1; c < b.cars.size(); ++c) {
            const Car& car = b.cars[c];
            const int q = g.posOf(s, static_cast<int>(c));
            if (car.horizontal)
                across += car.line == b.exitRow && q > p;
            else
                across += car.line > p + 1 && q <= b.exitRow && b.exitRow < q + car.len;
        }
        h[s] = static_cast<uint8_t>(across);
    }
    std::vector<uint16_t> visits(N, 0);
    Rng rng(seed);
    size_t cur = 0;
    int moves = 0;
    while (h[cur] != 0 && moves < cap) {
        if (visits[cur] < UINT16_MAX) ++visits[cur];
        int best = 1 << 30, ties = 0;
        size_t pick = cur;
        for (int e = g.edgeStart[cur]; e < g.edgeStart[cur + 1]; ++e) {
            const size_t t = static_cast<size_t>(g.edges[static_cast<size_t>(e)]);
            int look = 2 * h[t];
            if (look == 0) {
                pick = t;
                ties = -1;
                break;
            }
            for (int f = g.edgeStart[t]; f < g.edgeStart[t + 1]; ++f)
                look = std::min(look, 2 * h[static_cast<size_t>(g.edges[static_cast<size_t>(f)])] + 1);
            const int v = look + 4 * visits[t];
            if (v < best) {
                best = v;
                ties = 1;
                pick = t;
            } else if (v == best && rng.below(++ties) == 0) {
                pick = t;
            }
        }
        cur = pick;
        ++moves;
    }
    return moves;
}

namespace {

std::vector<double> ranks(const std::vector<double>& v) {
    std::vector<size_t> order(v.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
    std::vector<double> r(v.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
        const double mean = (static_cast<double>(i) + static_cast<double>(j)) / 2.0;
        for (size_t k = i; k <= j; ++k) r[order[k]] = mean;
        i = j + 1;
    }
    return r;
}

} // namespace

double spearman(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size() || a.size() < 2) return 0;
    const std::vector<double> ra = ranks(a), rb = ranks(b);
    const double n = static_cast<double>(a.size());
    const double ma = std::accumulate(ra.begin(), ra.end(), 0.0) / n, mb = std::accumulate(rb.begin(), rb.end(), 0.0) / n;
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < ra.size(); ++i) {
        sab += (ra[i] - ma) * (rb[i] - mb);
        saa += (ra[i] - ma) * (ra[i] - ma);
        sbb += (rb[i] - mb) * (rb[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

} // namespace levelgen
