#pragma once
// The yardstick for the solver benchmarks: a plain breadth-first search over
// car boards, each state one 64-bit word of packed car places, the visited
// set an open-addressing table of those words (linear probing, grown at half
// full). No pruning, no reuse between calls: what a careful first version
// would be. Counts moves as the solver does (one slide by any number of
// cells) and makes the goal test when a state leaves the queue.

#include "game/solver/KlotskiProblem.h"

#include <cstdint>
#include <vector>

namespace plainsearch {

struct Result {
    int moves = -1;     // -1: the escape point cannot be reached
    size_t states = 0;  // states queued, the start included
};

// Boards of at most 64 cells whose movable blocks are cars (one cell thick,
// sliding along their length); blocks without directions are walls.
inline Result solve(const KlotskiProblem& p) {
    const int w = p.boardSize.x, h = p.boardSize.y;
    struct Car {
        bool horizontal;
        int len, line, shift, bits;
        bool forward, backward;
        bool escape;
        uint64_t at[64];  // cells covered at each place
    };
    std::vector<Car> cars;
    uint64_t walls = 0, start = 0;
    int shift = 0;
    auto cell = [w](int x, int y) { return uint64_t{1} << (y * w + x); };
    for (const auto& b : p.blocks) {
        if (b.directions.empty()) {
            for (int y = 0; y < b.shape.y; ++y)
                for (int x = 0; x < b.shape.x; ++x) walls |= cell(b.position.x + x, b.position.y + y);
            continue;
        }
        Car c{};
        c.horizontal = b.shape.y == 1 && b.shape.x > 1;
        for (Int2 d : b.directions) {
            if (d.x + d.y > 0) c.forward = true;
            if (d.x + d.y < 0) c.backward = true;
        }
        c.len = c.horizontal ? b.shape.x : b.shape.y;
        c.line = c.horizontal ? b.position.y : b.position.x;
        const int places = (c.horizontal ? w : h) - c.len + 1;
        while ((1 << c.bits) < places) ++c.bits;
        c.shift = shift;
        shift += c.bits;
        c.escape = b.isEscapeBlock;
        for (int v = 0; v < places; ++v) {
            uint64_t m = 0;
            for (int k = 0; k < c.len; ++k) m |= c.horizontal ? cell(v + k, c.line) : cell(c.line, v + k);
            c.at[v] = m;
        }
        start |= static_cast<uint64_t>(c.horizontal ? b.position.x : b.position.y) << c.shift;
        cars.push_back(c);
    }
    const uint64_t kUsed = uint64_t{1} << 63; // marks a taken slot; keys use at most 63 bits
    uint64_t goalMask = 0, goalValue = 0;
    bool hasGoal = false;
    for (const Car& c : cars)
        if (c.escape) {
            const int v = c.horizontal ? p.escapePoint.x : p.escapePoint.y;
            const int other = c.horizontal ? p.escapePoint.y : p.escapePoint.x;
            hasGoal = other == c.line && v >= 0;
            goalMask = ((uint64_t{1} << c.bits) - 1) << c.shift;
            goalValue = static_cast<uint64_t>(v) << c.shift;
        }

    std::vector<uint64_t> queue{start};
    std::vector<uint32_t> parent{UINT32_MAX};
    std::vector<uint64_t> table(1024, 0);
    size_t used = 0;
    auto insert = [&](uint64_t key) {
        if (2 * (used + 1) > table.size()) {
            std::vector<uint64_t> bigger(table.size() * 2, 0);
            for (uint64_t k : table)
                if (k)
                    for (size_t i = (k * 0x9E3779B97F4A7C15ull) >> 40 & (bigger.size() - 1);; i = (i + 1) & (bigger.size() - 1))
                        if (!bigger[i]) {
                            bigger[i] = k;
                            break;
                        }
            table.swap(bigger);
        }
        const uint64_t k = key | kUsed;
        for (size_t i = (k * 0x9E3779B97F4A7C15ull) >> 40 & (table.size() - 1);; i = (i + 1) & (table.size() - 1)) {
            if (table[i] == k) return false;
            if (!table[i]) {
                table[i] = k;
                ++used;
                return true;
            }
        }
    };
    insert(start);

    for (size_t i = 0; i < queue.size(); ++i) {
        const uint64_t s = queue[i];
        if (hasGoal && (s & goalMask) == goalValue) {
            Result r;
            r.states = queue.size();
            r.moves = 0;
            for (uint32_t q = parent[i]; q != UINT32_MAX; q = parent[q]) ++r.moves;
            return r;
        }
        uint64_t occ = walls;
        for (const Car& c : cars) occ |= c.at[s >> c.shift & ((uint64_t{1} << c.bits) - 1)];
        for (const Car& c : cars) {
            const uint64_t field = (uint64_t{1} << c.bits) - 1;
            const int v = static_cast<int>(s >> c.shift & field);
            const int along = c.horizontal ? w : h;
            auto at = [&](int u) { return c.horizontal ? cell(u, c.line) : cell(c.line, u); };
            const uint64_t cleared = s & ~(field << c.shift);
            if (c.forward)
                for (int u = v + 1; u + c.len <= along && !(occ & at(u + c.len - 1)); ++u) {
                    const uint64_t n = cleared | static_cast<uint64_t>(u) << c.shift;
                    if (insert(n)) {
                        queue.push_back(n);
                        parent.push_back(static_cast<uint32_t>(i));
                    }
                }
            if (c.backward)
                for (int u = v - 1; u >= 0 && !(occ & at(u)); --u) {
                    const uint64_t n = cleared | static_cast<uint64_t>(u) << c.shift;
                    if (insert(n)) {
                        queue.push_back(n);
                        parent.push_back(static_cast<uint32_t>(i));
                    }
                }
        }
    }
    return Result{-1, queue.size()};
}

} // namespace plainsearch
