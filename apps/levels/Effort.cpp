// glimbrook-levels effort: the simulated player on a sample of a catalogue's
// levels, several seeded runs each, and how well the optimum and the
// difficulty score each rank the levels by its mean effort (Spearman).

#include "apps/levels/Commands.h"

#include "game/board/LevelCatalogue.h"
#include "game/levelgen/Difficulty.h"
#include "platform/SystemInfo.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

void usage(FILE* to) {
    std::fputs("usage: glimbrook-levels effort FILE [--sample N] [--runs R] [--seed S] [--cap C] [--threads N] [--csv OUT]\n"
               "  Plays N levels of the catalogue FILE (spread evenly over it; default 1200) R times each\n"
               "  (default 8) with the simulated player, at most C slides a run (default 3000), and prints\n"
               "  the rank correlation of the optimum and of the difficulty score with the mean effort.\n"
               "  --csv writes each level's traits, score and mean effort.\n",
               to);
}

// Scrambles a 64-bit value so that inputs differing by one, such as the seeds of consecutive runs,
// come out far apart. The arithmetic is unsigned and wraps, and the first addition keeps an input
// of 0 from staying 0.
uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// The result for one sampled level. ok stays false when its board or cluster graph can't be built,
// and such a row is left out of both the correlations and the CSV.
struct Row {
    std::string group;
    int lvid = 0;
    bool ok = false;
    levelgen::LevelTraits traits;
    double score = 0, effort = 0;
};

} // namespace

int runEffort(int argc, char** argv) {
    std::string file, csv;
    long sample = 1200, runs = 8, cap = 3000, seed = 1;
    unsigned threads = platform::usableCores();
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        }
        // target stays null for --threads, whose variable is not a long, and for words that are
        // not numeric options. An option given as the last word, without its value, falls through
        // to the bad argument branch.
        long* target = a == "--sample" ? &sample : a == "--runs" ? &runs : a == "--cap" ? &cap : a == "--seed" ? &seed : nullptr;
        if ((target || a == "--threads") && i + 1 < argc) {
            long n = 0;
            // The lower bound of 1 keeps runs from being a zero divisor below; only the seed may
            // be 0. The upper bound lets cap fit an int. After ++i the option's own name is at
            // argv[i - 1].
            if (!parseCount(argv[++i], a == "--seed" ? 0 : 1, 100000000L, n)) {
                std::fprintf(stderr, "glimbrook-levels effort: %s needs a whole number\n", argv[i - 1]);
                usage(stderr);
                return 2;
            }
            // A thread count above 1024 is lowered to 1024, not refused.
            if (target)
                *target = n;
            else
                threads = static_cast<unsigned>(std::min(n, 1024L));
        } else if (a == "--csv" && i + 1 < argc) {
            csv = argv[++i];
        } else if (!a.empty() && a[0] != '-' && file.empty()) {
            file = argv[i];
        } else {
            std::fprintf(stderr, "glimbrook-levels effort: bad argument %s\n", argv[i]);
            usage(stderr);
            return 2;
        }
    }
    if (file.empty()) {
        usage(stderr);
        return 2;
    }
    std::string why;
    const auto cat = LevelCatalogue::readFile(file, &why);
    if (!cat) {
        std::fprintf(stderr, "glimbrook-levels effort: %s: %s\n", file.c_str(), why.c_str());
        return 1;
    }
    // all and groupOf run in parallel, one entry per level. The pointers refer into cat, which
    // must outlive the workers.
    std::vector<const LevelDesp*> all;
    std::vector<std::string> groupOf;
    for (const auto& g : cat->groups)
        for (const auto& lv : g.levels) {
            all.push_back(&lv);
            groupOf.push_back(g.name);
        }
    // Evenly spread: level i * total / sample of the catalogue in order.
    const size_t n = std::min(all.size(), static_cast<size_t>(sample));
    // Sized before the workers start and not resized after, so each can fill its own rows without
    // a lock.
    std::vector<Row> rows(n);
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            // The atomic counter hands each index to one worker; a worker ends once it draws n or
            // more.
            for (size_t i; (i = next++) < n;) {
                // With 10 levels and a sample of 4 this takes places 0, 2, 5 and 7. As n is at
                // most the number of levels, no place comes up twice.
                const size_t at = i * all.size() / n;
                const LevelDesp& lv = *all[at];
                Row& r = rows[i];
                r.group = groupOf[at];
                r.lvid = lv.lvid;
                std::string err;
                auto b = levelgen::boardFromGrid(lv.data, lv.blockCount, exitCellOf(lv), &err);
                if (!b) continue;
                auto g = levelgen::clusterGraph(levelgen::normalized(*b), 1000000);
                if (!g) continue;
                r.ok = true;
                r.traits = levelgen::traitsOf(*g);
                r.score = levelgen::difficultyScore(r.traits);
                double sum = 0;
                // The run's seed comes from the level's place in the catalogue and the run number,
                // not from the thread, so it doesn't matter which worker takes the level. Place 2,
                // run 3 adds 2 * 131 + 3 = 265.
                for (long k = 0; k < runs; ++k)
                    sum += levelgen::playerEffort(*g, mix(static_cast<uint64_t>(seed) * 0x100000001b3ULL + at * 131 + static_cast<uint64_t>(k)),
                                                  static_cast<int>(cap));
                r.effort = sum / static_cast<double>(runs);
            }
        });
    for (auto& th : pool) th.join();

    // Filled together so that one index means the same level in all three, as the rank correlation
    // pairs them by position.
    std::vector<double> optimum, score, effort;
    size_t capped = 0;
    for (const Row& r : rows) {
        if (!r.ok) continue;
        optimum.push_back(r.traits.moves);
        score.push_back(r.score);
        effort.push_back(r.effort);
        // Adds 1 when the mean reaches the cap. With a cap of 3000, seven runs of 3000 and one of
        // 2200 average 2900 and are not counted.
        capped += r.effort >= static_cast<double>(cap);
    }
    if (!csv.empty()) {
        std::ofstream out(csv);
        out << "group,lvid,moves,carsMoved,awayMoves,clusterSize,farShare,branching,surprise,score,effort\n";
        for (const Row& r : rows)
            if (r.ok)
                out << '"' << r.group << "\"," << r.lvid << ',' << r.traits.moves << ',' << r.traits.carsMoved << ',' << r.traits.awayMoves << ','
                    << r.traits.clusterSize << ',' << r.traits.farShare << ',' << r.traits.branching << ',' << r.traits.surprise << ','
                    << r.score << ',' << r.effort << '\n';
    }
    std::printf("%zu levels, %ld runs each (cap %ld slides, %zu levels' mean at the cap)\n", effort.size(), runs, cap, capped);
    std::printf("Spearman with the mean effort: optimum %.3f, difficulty score %.3f\n", levelgen::spearman(optimum, effort),
                levelgen::spearman(score, effort));
    // Skipped levels make the exit code 1, though the figures for the others are still printed.
    return effort.size() == n ? 0 : 1;
}
