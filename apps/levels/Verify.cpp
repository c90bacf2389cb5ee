// glimbrook-levels verify: checks a level catalogue with the generator's own
// cluster walker, independently of the game's solver. For every level: the
// board invariants, the optimum equals minSteps, the level is the hardest
// arrangement of its cluster, the target car does not start on a free way
// out, the cluster is small enough for instant hints, and no two levels are
// the same puzzle up to turning or mirroring. --minimal also checks that no
// car can be removed without lowering the optimum.

#include "apps/levels/Commands.h"

#include "engine/Resources.h"
#include "game/board/LevelCatalogue.h"
#include "game/levelgen/ClusterWalker.h"
#include "game/levelgen/Generator.h"
#include "platform/SystemInfo.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

void usage(FILE* to) {
    std::fputs("usage: glimbrook-levels verify FILE [--minimal] [--sample N] [--max-cluster N] [--threads N] [--table]\n"
               "  Checks every level of the catalogue FILE with the cluster walker; exit 1 when any level\n"
               "  has a problem (the first ones are printed). --table prints a summary per group.\n"
               "  --sample N walks only every N-th level of each group (the others get the board and\n"
               "  repeat checks); --minimal also removes each car in turn.\n",
               to);
}

struct LevelCheck {
    std::string problem; // empty when fine
    std::string key;
    int cluster = 0;
};

const char* sideName(levelgen::Orientation o) {
    switch (o) {
    case levelgen::Orientation::Right: return "right";
    case levelgen::Orientation::Left: return "left";
    case levelgen::Orientation::Top: return "top";
    case levelgen::Orientation::Bottom: return "bottom";
    }
    return "?";
}

LevelCheck checkOne(const LevelDesp& lv, int maxCluster, bool minimal, bool walk, levelgen::Orientation* side) {
    using namespace levelgen;
    LevelCheck out;
    std::string why;
    auto b = boardFromGrid(lv.data, lv.blockCount, exitCellOf(lv), &why, side);
    if (!b) {
        out.problem = why;
        return out;
    }
    if (!walk) {
        out.key = b->canonicalKey();
        return out;
    }
    WalkOptions o;
    o.maxStates = maxCluster;
    o.wantSolution = minimal;
    const ClusterResult r = walkCluster(*b, o);
    out.cluster = r.clusterSize;
    if (r.status == ClusterResult::Status::TooLarge) {
        out.problem = "its cluster has more than " + std::to_string(maxCluster) + " arrangements";
        return out;
    }
    if (!r.ok()) {
        out.problem = "it has no solution";
        return out;
    }
    if (r.startDistance != lv.minSteps)
        out.problem = "minSteps is " + std::to_string(lv.minSteps) + " but the optimum is " + std::to_string(r.startDistance);
    else if (r.hardest != r.startDistance)
        out.problem = "its cluster holds a harder arrangement (" + std::to_string(r.hardest) + " moves)";
    else if (b->targetLineFree())
        out.problem = "the target car starts with a free way out";
    else if (minimal) {
        // A car that moves in an optimal solution is needed: without it that
        // solution, less the car's own moves, is shorter. Any other car is
        // removed and the rest solved afresh.
        std::vector<bool> moves(b->cars.size(), false);
        if (r.hardestBoard == *b)
            for (const Move& m : r.solution) moves[static_cast<size_t>(m.car)] = true;
        for (size_t i = 1; i < b->cars.size() && out.problem.empty(); ++i) {
            if (moves[i]) continue;
            Board less = *b;
            less.cars.erase(less.cars.begin() + static_cast<std::ptrdiff_t>(i));
            const int d = shortestSolution(less, 2000000);
            if (d < 0)
                out.problem = "removing car " + std::to_string(i) + " gives a cluster too large to decide";
            else if (d >= lv.minSteps)
                out.problem = "a car can be removed without lowering the optimum";
        }
    }
    out.key = b->canonicalKey();
    return out;
}

} // namespace

int runVerify(int argc, char** argv) {
    std::string file;
    bool minimal = false, table = false;
    int maxCluster = 50000, sample = 1;
    unsigned threads = platform::usableCores();
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        }
        if (a == "--minimal") {
            minimal = true;
        } else if (a == "--table") {
            table = true;
        } else if ((a == "--max-cluster" || a == "--sample" || a == "--threads") && i + 1 < argc) {
            // Counts from 1 up: "abc" or "-2" once ran as 1 without a word.
            long n = 0;
            const long hi = a == "--max-cluster" ? 100000000L : a == "--sample" ? 1000000L : 1024L;
            if (!parseCount(argv[++i], 1, hi, n)) {
                std::fprintf(stderr, "glimbrook-levels verify: %s needs a number from 1 to %ld\n", argv[i - 1], hi);
                usage(stderr);
                return 2;
            }
            if (a == "--max-cluster")
                maxCluster = static_cast<int>(n);
            else if (a == "--sample")
                sample = static_cast<int>(n);
            else
                threads = static_cast<unsigned>(n);
        } else if (!a.empty() && a[0] != '-' && file.empty()) {
            file = argv[i];
        } else {
            std::fprintf(stderr, "glimbrook-levels verify: bad argument %s\n", argv[i]);
            usage(stderr);
            return 2;
        }
    }
    if (file.empty() || maxCluster < 1) {
        usage(stderr);
        return 2;
    }
    std::string why;
    const auto cat = LevelCatalogue::readFile(file, &why);
    if (!cat) {
        std::fprintf(stderr, "glimbrook-levels verify: %s: %s\n", file.c_str(), why.c_str());
        return 1;
    }
    // Any set of levels (the catalogue, the daily pool): the group the game
    // starts in is `check`'s question, not this one's.
    if (auto bad = checkCatalogue(*cat)) {
        std::fprintf(stderr, "glimbrook-levels verify: %s: %s\n", file.c_str(), bad->c_str());
        return 1;
    }

    struct Item {
        size_t group, level;
    };
    std::vector<Item> items;
    for (size_t g = 0; g < cat->groups.size(); ++g)
        for (size_t l = 0; l < cat->groups[g].levels.size(); ++l) items.push_back({g, l});
    std::vector<LevelCheck> results(items.size());
    std::vector<levelgen::Orientation> sides(items.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < items.size();)
                results[i] = checkOne(cat->groups[items[i].group].levels[items[i].level], maxCluster, minimal,
                                      items[i].level % static_cast<size_t>(sample) == 0, &sides[i]);
        });
    for (auto& th : pool) th.join();

    int problems = 0;
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& g = cat->groups[items[i].group];
        std::string problem = results[i].problem;
        if (problem.empty()) {
            auto [it, fresh] = seen.emplace(results[i].key, i);
            if (!fresh)
                problem = "the same puzzle as group \"" + cat->groups[items[it->second].group].name + "\" level " +
                          std::to_string(items[it->second].level);
        }
        if (!problem.empty()) {
            if (++problems <= 20)
                std::fprintf(stderr, "group \"%s\" level %zu: %s\n", g.name.c_str(), items[i].level, problem.c_str());
        }
    }

    if (table) {
        std::printf("| # | group | levels | board | exit | moves | mean | largest cluster |\n|---|---|---|---|---|---|---|---|\n");
        size_t i = 0;
        for (size_t g = 0; g < cat->groups.size(); ++g) {
            const auto& grp = cat->groups[g];
            int lo = 1 << 30, hi = 0, big = 0;
            double sum = 0;
            std::map<std::string, int> boards, exits;
            for (const auto& lv : grp.levels) {
                lo = std::min(lo, lv.minSteps);
                hi = std::max(hi, lv.minSteps);
                sum += lv.minSteps;
                big = std::max(big, results[i].cluster);
                boards[std::to_string(lv.width) + "x" + std::to_string(lv.height)]++;
                exits[sideName(sides[i])]++;
                ++i;
            }
            auto join = [](const std::map<std::string, int>& m) {
                std::string s;
                for (const auto& [k, v] : m) s += (s.empty() ? "" : ", ") + k;
                return s;
            };
            std::printf("| %zu | %s | %zu | %s | %s | %d-%d | %.1f | %d |\n", g + 1, grp.name.c_str(), grp.levels.size(),
                        join(boards).c_str(), join(exits).c_str(), lo, hi, sum / static_cast<double>(grp.levels.size()), big);
        }
    }
    if (problems) {
        std::fprintf(stderr, "glimbrook-levels verify: %s: %d of %zu levels have problems\n", file.c_str(), problems, items.size());
        return 1;
    }
    std::printf("%s: %zu levels in %zu groups verified%s%s\n", file.c_str(), items.size(), cat->groups.size(),
                minimal ? " (minimal too)" : "", sample > 1 ? (" (every " + std::to_string(sample) + "th level walked)").c_str() : "");
    return 0;
}
