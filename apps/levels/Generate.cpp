// glimbrook-levels generate: authors a level source from a seed. The search
// runs as independent jobs (each with its own seed derived from the run's
// seed), spread over all cores; a job over random boards is cut into pieces
// that judge consecutive runs of its boards, so even a small plan keeps every
// core busy. The pooled puzzles are merged in job order (pieces in order),
// so the same seed gives the same source whatever the thread count.

#include "apps/levels/Commands.h"

#include "engine/Resources.h"
#include "game/levelgen/Generator.h"
#include "game/progress/LevelSourceConverter.h"
#include "platform/SystemInfo.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

using namespace levelgen;

namespace {

void usage(FILE* to) {
    std::fputs("usage: glimbrook-levels generate --out FILE [--seed N] [--plan full|small] [--threads N] [--quiet]\n"
               "                                 [--save-pool FILE] [--load-pool FILE] [--resume-pool FILE]\n"
               "  Searches levels and writes a level source to FILE (convert it with `convert`).\n"
               "  --plan full   the shipped catalogue (24 groups; about 45 minutes on 12 cores)\n"
               "  --plan small  three tiny groups, for tests (a second or two)\n"
               "  Progress and the time left go to stderr unless --quiet. --save-pool keeps the puzzles\n"
               "  found; --load-pool lays a catalogue out from them without searching again;\n"
               "  --resume-pool takes a first-round pool and runs only the later rounds.\n",
               to);
}

// One group of the catalogue: which boards, which exit, which optimal move
// counts and how many levels.
struct GroupPlan {
    const char* name;
    const char* page; // the theme of its page of eight
    BoardKind kind;
    Orientation side;
    int lo, hi;
    int count;
};

// How much searching one board kind gets, and which optimal move counts
// each way of searching keeps.
struct KindPlan {
    BoardKind kind;
    int randomJobs, randomIterations, randomKeepMin, randomKeepMax;
    int searchJobs, searchIterations, searchKeepMin;
    // Then local search again from the hardest puzzles found so far: those
    // ranked polishSkip .. polishSkip + polishTop - 1 by optimal moves.
    int polishTop = 0, polishIterations = 0, polishKeepMin = 0, polishSkip = 0;
};

struct Plan {
    std::vector<GroupPlan> groups;
    std::vector<KindPlan> kinds;
    // A third round after the first two, in the same form. Its jobs come
    // after theirs, so it only adds to what they find.
    std::vector<KindPlan> more;
    // The first group's first level, the self-running tutorial, as its rows
    // shown with the exit on the right ('.' free, 'A' the target car, then
    // 'B', 'C', ... in reading order of the cars' first cells). Empty: the
    // gentlest puzzle found is taken.
    std::vector<std::string> tutorial;
    // Every puzzle of this board kind and at least this many moves must be
    // shipped (0: no such rule).
    BoardKind keepAllKind;
    int keepAllFrom = 0;
};

constexpr BoardKind k5{5, 5, 2}, k6{6, 6, 2}, k7{7, 7, 3}, k8{8, 8, 3};

Plan fullPlan() {
    Plan p;
    const auto R = Orientation::Right, L = Orientation::Left, T = Orientation::Top, B = Orientation::Bottom;
    // Every page has every exit side and several board sizes, its groups in
    // rising moves. The first page opens on the classic board, then brings in
    // one new board or exit side a group. Boards larger than 6 x 6 stop at 50
    // moves, so the catalogue ends on its hardest puzzle.
    p.groups = {
        // Town: the first steps.
        {"Welcome", "Town", k6, R, 5, 8, 60},
        {"Exercise", "Town", k6, R, 6, 10, 500},
        {"Pocket Lot", "Town", k5, R, 7, 20, 300},
        {"Side Streets", "Town", k6, L, 9, 13, 500},
        {"Market Square", "Town", k6, T, 10, 14, 500},
        {"Old Town", "Town", k6, B, 11, 15, 500},
        {"Wide Yard", "Town", k7, R, 12, 17, 500},
        {"Great Plaza", "Town", k8, L, 18, 21, 250},
        // Journey: every side and board again, harder.
        {"East Quay", "Journey", k6, R, 16, 20, 500},
        {"West Gate", "Journey", k6, L, 17, 21, 500},
        {"Hill Pass", "Journey", k7, T, 18, 22, 500},
        {"North Road", "Journey", k6, T, 19, 23, 500},
        {"Far Coast", "Journey", k7, B, 20, 24, 500},
        {"South Pier", "Journey", k6, B, 21, 25, 500},
        {"Ring Road", "Journey", k8, L, 22, 27, 500},
        {"Harbour", "Journey", k7, R, 24, 27, 500},
        // Masters: every side and board at its hardest, the hardest 6 x 6 puzzles last.
        {"Expert", "Masters", k6, L, 26, 28, 500},
        {"Gridlock", "Masters", k6, T, 27, 30, 500},
        {"Labyrinth", "Masters", k7, B, 28, 33, 500},
        {"Deadlock", "Masters", k8, R, 28, 50, 500},
        {"Iron Nerves", "Masters", k6, B, 30, 34, 500},
        {"Legend", "Masters", k6, R, 35, 39, 500},
        {"Mastermind", "Masters", k7, L, 34, 50, 500},
        {"Grandmaster", "Masters", k6, R, 40, 60, 500},
    };
    // 6 x 6 local search keeps puzzles of 19 moves and more; random boards
    // fill the easy groups.
    p.kinds = {
        {k6, 120, 2500, 3, 24, 300, 8000, 19, 80, 5000, 38},
        {k5, 30, 2500, 3, 30, 30, 4000, 8},
        {k7, 10, 400, 16, 99, 120, 400, 18},
        {k8, 10, 300, 18, 99, 120, 300, 20},
    };
    // More of the easier 7 x 7 and 8 x 8 boards (the first page shows them),
    // more 5 x 5 and mid 6 x 6 boards, and a climb from the next hardest
    // 6 x 6 puzzles.
    p.more = {
        {k6, 80, 2500, 6, 24, 40, 4000, 14, 120, 2500, 28, 80},
        {k5, 60, 2500, 3, 24, 60, 4000, 6},
        {k7, 60, 1500, 8, 22, 150, 400, 16},
        {k8, 60, 1000, 8, 24, 150, 300, 18},
    };
    // The tutorial the game plays by itself; every 6 x 6 puzzle of 40 moves
    // or more is shipped.
    p.tutorial = {"......", "......", ".AA.B.", ".C..B.", ".C..B.", ".C.DDD"};
    p.keepAllKind = k6;
    p.keepAllFrom = 40;
    return p;
}

Plan smallPlan() {
    Plan p;
    p.groups = {
        {"Welcome", "Town", k6, Orientation::Right, 3, 7, 4},
        {"Exercise", "Town", k6, Orientation::Right, 5, 9, 4},
        {"Pocket Lot", "Journey", k5, Orientation::Top, 3, 9, 3},
    };
    p.kinds = {{k6, 2, 100, 3, 9, 0, 0, 0}, {k5, 1, 100, 3, 9, 0, 0, 0}};
    return p;
}

uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

uint64_t keyHash(const std::string& key, uint64_t seed) {
    uint64_t h = seed ^ 0xcbf29ce484222325ULL;
    for (unsigned char c : key) h = (h ^ c) * 0x100000001b3ULL;
    return mix(h);
}

std::string fmtTime(double s) {
    const int t = static_cast<int>(s + 0.5);
    char buf[32];
    if (t >= 3600)
        std::snprintf(buf, sizeof buf, "%dh%02dm", t / 3600, t / 60 % 60);
    else
        std::snprintf(buf, sizeof buf, "%dm%02ds", t / 60, t % 60);
    return buf;
}

// Runs the jobs on `threads` workers; results[i] belongs to jobs[i].
std::vector<std::vector<Puzzle>> runAll(const std::vector<SearchJob>& jobs, unsigned threads, bool quiet) {
    std::vector<std::vector<Puzzle>> results(jobs.size());
    // Rough cost of a job, for the estimate of the time left.
    std::vector<double> weight(jobs.size());
    double total = 0;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const auto& j = jobs[i];
        const double area = j.kind.width * j.kind.height / 36.0;
        weight[i] = (j.iterations - j.judgeFrom) * (j.localSearch ? 3.0 : 1.0) * area * area * area * area;
        total += weight[i];
    }
    std::atomic<size_t> next{0};
    std::mutex mu;
    double done = 0;
    size_t finished = 0;
    const auto t0 = std::chrono::steady_clock::now();
    auto report = [&] {
        const double el = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double frac = total > 0 ? done / total : 1;
        const int width = 30, fill = static_cast<int>(frac * width);
        std::string bar(static_cast<size_t>(fill), '#');
        bar.resize(width, '.');
        std::string left = frac > 0.02 ? fmtTime(el / frac - el) + " left" : "estimating";
        std::fprintf(stderr, "\r[%s] %3d%%  %zu/%zu jobs  %s elapsed, %s   ", bar.c_str(), static_cast<int>(frac * 100),
                     finished, jobs.size(), fmtTime(el).c_str(), left.c_str());
        std::fflush(stderr);
    };
    // The heaviest jobs start first, so no long job runs alone at the end.
    std::vector<size_t> order(jobs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return weight[a] > weight[b]; });
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t n; (n = next++) < jobs.size();) {
                const size_t i = order[n];
                results[i] = runJob(jobs[i]);
                std::lock_guard<std::mutex> lock(mu);
                done += weight[i];
                ++finished;
                if (!quiet) report();
            }
        });
    for (auto& th : pool) th.join();
    if (!quiet) std::fputs("\n", stderr);
    return results;
}

// Each random-board job as consecutive pieces of its boards: at most
// kPieces pieces of at least kPieceBoards boards. Each piece draws the boards
// before its own again (cheap next to judging them), so the count is kept
// small. The pieces together find the puzzles of the whole job, in its
// order, and pooling drops the repeats: the pool is the same as unsplit.
constexpr int kPieces = 16, kPieceBoards = 10;
std::vector<SearchJob> inPieces(const std::vector<SearchJob>& jobs) {
    std::vector<SearchJob> out;
    for (const SearchJob& j : jobs) {
        if (j.localSearch) {
            out.push_back(j);
            continue;
        }
        const int size = std::max(kPieceBoards, (j.iterations + kPieces - 1) / kPieces);
        for (int from = 0; from < j.iterations; from += size) {
            SearchJob piece = j;
            piece.judgeFrom = from;
            piece.iterations = std::min(j.iterations, from + size);
            out.push_back(piece);
        }
    }
    return out;
}

// The search jobs of a round, kind by kind: random boards, then local search.
// A local-search job of a kind, keeping puzzles of keepMin moves and up.
SearchJob localSearchJob(const BoardKind& kind, int iterations, int keepMin) {
    SearchJob job;
    job.kind = kind;
    job.localSearch = true;
    job.iterations = iterations;
    job.keepMin = keepMin;
    job.keepMax = 99;
    return job;
}

std::vector<SearchJob> searchJobs(const std::vector<KindPlan>& kinds) {
    std::vector<SearchJob> jobs;
    for (const KindPlan& k : kinds) {
        for (int j = 0; j < k.randomJobs; ++j) {
            SearchJob job;
            job.kind = k.kind;
            job.iterations = k.randomIterations;
            job.keepMin = k.randomKeepMin;
            job.keepMax = k.randomKeepMax;
            jobs.push_back(job);
        }
        for (int j = 0; j < k.searchJobs; ++j) jobs.push_back(localSearchJob(k.kind, k.searchIterations, k.searchKeepMin));
    }
    return jobs;
}

// Local search from the hardest puzzles of each kind found so far (ranked by
// optimal moves, ties by key), those of ranks polishSkip onwards.
std::vector<SearchJob> polishJobs(const std::vector<KindPlan>& kinds, const std::vector<Puzzle>& all) {
    std::vector<SearchJob> polish;
    for (const KindPlan& k : kinds) {
        if (k.polishTop <= 0) continue;
        std::vector<const Puzzle*> top;
        for (const Puzzle& p : all)
            if (p.board.width == k.kind.width && p.board.height == k.kind.height) top.push_back(&p);
        std::sort(top.begin(), top.end(), [](const Puzzle* a, const Puzzle* b) {
            return a->moves != b->moves ? a->moves > b->moves : a->key < b->key;
        });
        const size_t from = std::min(top.size(), static_cast<size_t>(k.polishSkip));
        const size_t to = std::min(top.size(), from + static_cast<size_t>(k.polishTop));
        for (size_t i = from; i < to; ++i) {
            SearchJob job = localSearchJob(k.kind, k.polishIterations, k.polishKeepMin);
            job.start = top[i]->board;
            polish.push_back(job);
        }
    }
    return polish;
}

// The pool as text, one puzzle a line: width height exitRow moves cluster,
// the cars (h|v len line pos) and the solution (car delta). A cache for
// trying catalogue layouts without searching again.
void savePool(const std::string& file, const std::vector<Puzzle>& all) {
    std::string out;
    for (const Puzzle& p : all) {
        const Board& b = p.board;
        out += std::to_string(b.width) + " " + std::to_string(b.height) + " " + std::to_string(b.exitRow) + " " + std::to_string(p.moves) +
               " " + std::to_string(p.clusterSize) + " " + std::to_string(b.cars.size());
        for (const Car& c : b.cars)
            out += std::string(" ") + (c.horizontal ? "h" : "v") + " " + std::to_string(c.len) + " " + std::to_string(c.line) + " " +
                   std::to_string(c.pos);
        out += " " + std::to_string(p.solution.size());
        for (const Move& m : p.solution) out += " " + std::to_string(m.car) + " " + std::to_string(m.delta);
        out += "\n";
    }
    std::string why;
    if (!LevelSourceConverter::writeFileAtomically(file, out, &why)) std::fprintf(stderr, "generate: %s\n", why.c_str());
}

std::optional<std::vector<Puzzle>> loadPool(const std::string& file) {
    auto text = engine::readTextFile(file);
    if (!text) return std::nullopt;
    std::vector<Puzzle> all;
    std::istringstream in(*text);
    Puzzle p;
    size_t n = 0;
    while (in >> p.board.width >> p.board.height >> p.board.exitRow >> p.moves >> p.clusterSize >> n) {
        p.board.cars.assign(n, Car{});
        for (Car& c : p.board.cars) {
            std::string h;
            in >> h >> c.len >> c.line >> c.pos;
            c.horizontal = h == "h";
        }
        in >> n;
        p.solution.assign(n, Move{});
        for (Move& m : p.solution) in >> m.car >> m.delta;
        p.key = p.board.canonicalKey();
        all.push_back(p);
    }
    return all;
}

// The notation of one move on the shown level: car number, direction
// (U, D, L, R as seen on screen) and cells, e.g. "4D2".
std::string moveText(const Board& b, Orientation o, const ShownLevel& shown, const Move& m) {
    Board after = b;
    after.cars[static_cast<size_t>(m.car)].pos += m.delta;
    const Int2 from = showCell(b, o, b.cellOf(m.car, 0));
    const Int2 to = showCell(after, o, after.cellOf(m.car, 0));
    const Int2 d = to - from;
    const char dir = d.x > 0 ? 'R' : d.x < 0 ? 'L' : d.y < 0 ? 'U' : 'D';
    return std::to_string(shown.carNumber[static_cast<size_t>(m.car)]) + dir + std::to_string(std::abs(d.x + d.y));
}

ParseData::Level sourceLevel(const Puzzle& p, Orientation o, int num, const std::string& key) {
    const ShownLevel s = show(p.board, o);
    ParseData::Level l;
    l.key = key;
    l.num = num;
    l.width = s.width;
    l.height = s.height;
    l.x = s.exitCell.x + 1;
    l.y = s.exitCell.y + 1;
    std::vector<std::vector<uint8_t>> cells(static_cast<size_t>(s.blockCount));
    for (int r = 0; r < s.height; ++r)
        for (int c = 0; c < s.width; ++c)
            if (const int v = s.data(r, c))
                cells[static_cast<size_t>(v - 1)].push_back(static_cast<uint8_t>((s.height - 1 - r) * s.width + c));
    for (const auto& bytes : cells) l.level.push_back(LevelSourceConverter::encodeBase64(bytes));
    l.blockcount = s.blockCount;
    l.movecount = p.moves;
    Board cur = p.board;
    for (const Move& m : p.solution) {
        l.solution.push_back(moveText(cur, o, s, m));
        cur.cars[static_cast<size_t>(m.car)].pos += m.delta;
    }
    l.challengeLevel = p.moves >= 40;
    return l;
}

// Chooses a group's levels from the pool of its board kind: the move counts
// lo .. hi taken in turn, so each count is about equally present, each
// count's puzzles in an order fixed by the seed. Levels are then ordered by
// optimal moves, then by cluster size (more arrangements to get lost in).
// The puzzle shown as the given rows (see Plan::tutorial), or nullptr.
const Puzzle* findShown(const std::vector<const Puzzle*>& pool, Orientation side, const std::vector<std::string>& rows) {
    for (const Puzzle* p : pool) {
        const ShownLevel s = show(p->board, side);
        bool same = s.height == static_cast<int>(rows.size());
        for (int r = 0; same && r < s.height; ++r) {
            same = static_cast<int>(rows[static_cast<size_t>(r)].size()) == s.width;
            for (int c = 0; same && c < s.width; ++c) {
                const char ch = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
                same = s.data(r, c) == (ch == '.' ? 0 : ch - 'A' + 1);
            }
        }
        if (same) return p;
    }
    return nullptr;
}

std::vector<const Puzzle*> pick(const GroupPlan& g, const std::vector<const Puzzle*>& pool, std::unordered_set<std::string>& used,
                                uint64_t seed, bool tutorial, const std::vector<std::string>& tutorialRows) {
    std::vector<const Puzzle*> out;
    if (tutorial && !tutorialRows.empty()) {
        const Puzzle* p = findShown(pool, g.side, tutorialRows);
        if (!p) return out;
        used.insert(p->key);
        out.push_back(p);
    } else if (tutorial) {
        // A gentle first level: five moves if possible, few cars, a small cluster.
        const Puzzle* best = nullptr;
        auto score = [](const Puzzle* p) { return std::abs(p->moves - 5) * 100000 + static_cast<int>(p->board.cars.size()) * 10000 + p->clusterSize; };
        for (const Puzzle* p : pool)
            if (!used.count(p->key) && p->moves >= g.lo && p->moves <= g.hi && (!best || score(p) < score(best))) best = p;
        if (best) {
            used.insert(best->key);
            out.push_back(best);
        }
    }
    std::map<int, std::vector<const Puzzle*>> byMoves;
    for (const Puzzle* p : pool)
        if (!used.count(p->key) && p->moves >= g.lo && p->moves <= g.hi) byMoves[p->moves].push_back(p);
    for (auto& [m, list] : byMoves)
        std::sort(list.begin(), list.end(), [&](const Puzzle* a, const Puzzle* b) {
            const uint64_t ha = keyHash(a->key, seed), hb = keyHash(b->key, seed);
            return ha != hb ? ha < hb : a->key < b->key;
        });
    std::map<int, size_t> taken;
    std::vector<const Puzzle*> rest;
    bool any = true;
    while (static_cast<int>(out.size() + rest.size()) < g.count && any) {
        any = false;
        for (auto& [m, list] : byMoves) {
            if (static_cast<int>(out.size() + rest.size()) >= g.count) break;
            size_t& t = taken[m];
            if (t < list.size()) {
                rest.push_back(list[t++]);
                any = true;
            }
        }
    }
    std::sort(rest.begin(), rest.end(), [](const Puzzle* a, const Puzzle* b) {
        if (a->moves != b->moves) return a->moves < b->moves;
        if (a->clusterSize != b->clusterSize) return a->clusterSize < b->clusterSize;
        return a->key < b->key;
    });
    for (const Puzzle* p : rest) {
        used.insert(p->key);
        out.push_back(p);
    }
    return out;
}

} // namespace

int runGenerate(int argc, char** argv) {
    std::string out, planName = "full", poolIn, poolOut, resumeIn;
    uint64_t seed = 1;
    unsigned threads = platform::usableCores();
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        }
        const char* v = nullptr;
        if (a == "--quiet") {
            quiet = true;
        } else if (a == "--out" && (v = value())) {
            out = v;
        } else if (a == "--load-pool" && (v = value())) {
            poolIn = v;
        } else if (a == "--resume-pool" && (v = value())) {
            resumeIn = v;
        } else if (a == "--save-pool" && (v = value())) {
            poolOut = v;
        } else if (a == "--plan" && (v = value())) {
            planName = v;
        } else if (a == "--seed" && (v = value())) {
            // Digits only, as the game reads its seed: strtoull would take
            // "-1" as 2^64 - 1 and clamp a number too large without a word.
            char* end = nullptr;
            errno = 0;
            seed = std::strtoull(v, &end, 10);
            if (!(*v >= '0' && *v <= '9') || *end || errno == ERANGE) {
                std::fprintf(stderr, "glimbrook-levels generate: --seed needs a number from 0 to 18446744073709551615\n");
                usage(stderr);
                return 2;
            }
        } else if (a == "--threads" && (v = value())) {
            long n = 0;
            if (!parseCount(v, 1, 1024, n)) {
                std::fprintf(stderr, "glimbrook-levels generate: --threads needs a number from 1 to 1024\n");
                usage(stderr);
                return 2;
            }
            threads = static_cast<unsigned>(n);
        } else {
            std::fprintf(stderr, "glimbrook-levels generate: bad argument %s\n", argv[i]);
            usage(stderr);
            return 2;
        }
    }
    if (out.empty() || (planName != "full" && planName != "small")) {
        usage(stderr);
        return 2;
    }
    const Plan plan = planName == "full" ? fullPlan() : smallPlan();
    const auto t0 = std::chrono::steady_clock::now();

    // Jobs in a fixed order, each seeded from the run's seed and its place
    // over all rounds.
    size_t placed = 0;
    auto seedJobs = [&](std::vector<SearchJob>& list) {
        for (SearchJob& j : list) j.seed = mix(seed * 0x100000001b3ULL + placed++);
    };
    std::vector<SearchJob> jobs = searchJobs(plan.kinds);
    seedJobs(jobs);

    // The pool: each puzzle once, the first job that found it wins.
    std::vector<Puzzle> all;
    if (!poolIn.empty()) {
        auto loaded = loadPool(poolIn);
        if (!loaded) {
            std::fprintf(stderr, "glimbrook-levels generate: cannot read the pool %s\n", poolIn.c_str());
            return 1;
        }
        all = std::move(*loaded);
    } else {
        std::unordered_set<std::string> seen;
        auto merge = [&](const std::vector<std::vector<Puzzle>>& results) {
            for (const auto& r : results)
                for (const Puzzle& p : r)
                    if (seen.insert(p.key).second) all.push_back(p);
        };
        if (!resumeIn.empty()) {
            auto loaded = loadPool(resumeIn);
            if (!loaded) {
                std::fprintf(stderr, "glimbrook-levels generate: cannot read the pool %s\n", resumeIn.c_str());
                return 1;
            }
            merge({*loaded});
        } else {
            if (!quiet)
                std::fprintf(stderr, "generate: %zu search jobs on %u threads, seed %llu\n", jobs.size(), threads,
                             static_cast<unsigned long long>(seed));
            merge(runAll(inPieces(jobs), threads, quiet));
        }
        // Second round: climb again from the hardest puzzles of the first.
        std::vector<SearchJob> polish = polishJobs(plan.kinds, all);
        seedJobs(polish);
        if (!polish.empty()) {
            if (!quiet) std::fprintf(stderr, "generate: %zu jobs from the hardest puzzles so far\n", polish.size());
            merge(runAll(inPieces(polish), threads, quiet));
        }
        // Third round: more searching and climbing, after the first two.
        std::vector<SearchJob> more = searchJobs(plan.more);
        for (SearchJob& j : polishJobs(plan.more, all)) more.push_back(std::move(j));
        seedJobs(more);
        if (!more.empty()) {
            if (!quiet) std::fprintf(stderr, "generate: %zu more jobs\n", more.size());
            merge(runAll(inPieces(more), threads, quiet));
        }
    }
    if (!poolOut.empty()) savePool(poolOut, all);

    ParseData::Data data;
    std::unordered_set<std::string> used;
    int shortGroups = 0;
    for (size_t gi = 0; gi < plan.groups.size(); ++gi) {
        const GroupPlan& g = plan.groups[gi];
        std::vector<const Puzzle*> pool;
        for (const Puzzle& p : all)
            if (p.board.width == g.kind.width && p.board.height == g.kind.height) pool.push_back(&p);
        const auto chosen = pick(g, pool, used, seed, gi == 0, plan.tutorial);
        if (gi == 0 && !plan.tutorial.empty() && chosen.empty()) {
            std::fprintf(stderr, "glimbrook-levels generate: the tutorial level is not among the puzzles found\n");
            return 1;
        }
        ParseData::Package pkg;
        pkg.key = "pkg" + std::to_string(gi + 1);
        pkg.num = static_cast<int>(gi);
        pkg.name = g.name;
        pkg.display = g.name;
        pkg.packageGroupName = g.page;
        pkg.isLive = true;
        pkg.record.isShowPackageBtn = true;
        for (size_t i = 0; i < chosen.size(); i += 50)
            pkg.levelTables.pages.push_back({static_cast<int>(i / 50), std::to_string(i + 1) + "-" + std::to_string(std::min(chosen.size(), i + 50))});
        for (size_t i = 0; i < chosen.size(); ++i)
            pkg.levelTables.levels.push_back(sourceLevel(*chosen[i], g.side, static_cast<int>(i), pkg.key + "-" + std::to_string(i + 1)));
        int lo = 99, hi = 0;
        double sum = 0;
        for (const Puzzle* p : chosen) {
            lo = std::min(lo, p->moves);
            hi = std::max(hi, p->moves);
            sum += p->moves;
        }
        if (static_cast<int>(chosen.size()) < g.count) ++shortGroups;
        if (!quiet)
            std::fprintf(stderr, "  %-14s %dx%d %3zu of %3d levels, moves %d-%d, mean %.1f\n", g.name, g.kind.width, g.kind.height,
                         chosen.size(), g.count, chosen.empty() ? 0 : lo, hi, chosen.empty() ? 0.0 : sum / static_cast<double>(chosen.size()));
        if (chosen.empty()) {
            std::fprintf(stderr, "glimbrook-levels generate: no level found for group \"%s\"\n", g.name);
            return 1;
        }
        data.packageTables.packages.push_back(std::move(pkg));
    }
    if (plan.keepAllFrom > 0) {
        int left = 0;
        for (const Puzzle& p : all)
            if (p.board.width == plan.keepAllKind.width && p.board.height == plan.keepAllKind.height && p.moves >= plan.keepAllFrom &&
                !used.count(p.key))
                ++left;
        if (left) {
            std::fprintf(stderr, "glimbrook-levels generate: %d puzzles of %dx%d and %d moves or more found no group\n", left,
                         plan.keepAllKind.width, plan.keepAllKind.height, plan.keepAllFrom);
            return 1;
        }
    }
    std::string why;
    if (!LevelSourceConverter::writeFileAtomically(out, LevelSourceConverter::writeSource(data), &why)) {
        std::fprintf(stderr, "glimbrook-levels generate: %s\n", why.c_str());
        return 1;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    size_t levels = 0;
    for (const auto& p : data.packageTables.packages) levels += p.levelTables.levels.size();
    std::printf("wrote %s: %zu levels in %zu groups (%zu puzzles found, %d groups short) in %s\n", out.c_str(), levels,
                data.packageTables.packages.size(), all.size(), shortGroups, fmtTime(secs).c_str());
    return 0;
}
