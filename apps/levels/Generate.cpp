// glimbrook-levels generate: authors a level source from a seed. The search
// runs as independent jobs (each with its own seed derived from the run's
// seed), spread over all cores; a job over random boards is cut into pieces
// that judge consecutive runs of its boards, so even a small plan keeps every
// core busy. The pooled puzzles are merged in job order (pieces in order),
// so the same seed gives the same source whatever the thread count.

#include "apps/levels/Commands.h"

#include "engine/Resources.h"
#include "game/levelgen/Difficulty.h"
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
               "                                 [--share K/N --part-out FILE] [--merge-parts A,B,...]\n"
               "  Searches levels and writes a level source to FILE (convert it with `convert`).\n"
               "  --plan full   the shipped catalogue (24 groups; about 15 minutes on 12 cores)\n"
               "  --plan small  three tiny groups, for tests (a second or two)\n"
               "  The search runs in three rounds, each from the pool of the rounds before it.\n"
               "  Progress and the time left go to stderr unless --quiet. --save-pool keeps the puzzles\n"
               "  found (with the rounds they hold); --load-pool lays a catalogue out from a whole pool\n"
               "  without searching again; --resume-pool takes a pool and runs the rounds it lacks.\n"
               "  Past one machine: --share K/N runs the K-th of N shares of the next round (after\n"
               "  --resume-pool's rounds, else the first) and writes its part to --part-out;\n"
               "  --merge-parts joins the N parts of that round into the pool (save it with --save-pool,\n"
               "  or give --out to go on with the later rounds here). The result is the same, byte for\n"
               "  byte, as one run's. Without --out, stops after the pool is saved.\n"
               "  --add-source FILE adds the levels of an earlier level source to the pool (with --load-pool:\n"
               "  lay a catalogue out again from what was shipped); --daily-out FILE [--daily N] writes N\n"
               "  (default 400) puzzles that no group took, spread over the difficulty range, as a catalogue\n"
               "  with the one group \"Daily\".\n",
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
        {"Welcome", "Town", k6, R, 3, 8, 60},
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
std::string poolLine(const Puzzle& p) {
    const Board& b = p.board;
    std::string out = std::to_string(b.width) + " " + std::to_string(b.height) + " " + std::to_string(b.exitRow) + " " + std::to_string(p.moves) +
                      " " + std::to_string(p.clusterSize) + " " + std::to_string(b.cars.size());
    for (const Car& c : b.cars)
        out += std::string(" ") + (c.horizontal ? "h" : "v") + " " + std::to_string(c.len) + " " + std::to_string(c.line) + " " +
               std::to_string(c.pos);
    out += " " + std::to_string(p.solution.size());
    for (const Move& m : p.solution) out += " " + std::to_string(m.car) + " " + std::to_string(m.delta);
    return out + "\n";
}

// Where a pool stands: the rounds it holds and how many jobs those rounds
// placed (the next round's seeds go on from there). Written as the pool's
// first line, "# rounds R jobs J"; a pool without it holds the first round.
struct PoolMark {
    int rounds = 0;
    size_t jobs = 0;
};

bool writeText(const std::string& file, const std::string& text) {
    std::string why;
    if (LevelSourceConverter::writeFileAtomically(file, text, &why)) return true;
    std::fprintf(stderr, "glimbrook-levels generate: %s\n", why.c_str());
    return false;
}

bool savePool(const std::string& file, const std::vector<Puzzle>& all, PoolMark mark) {
    std::string out = "# rounds " + std::to_string(mark.rounds) + " jobs " + std::to_string(mark.jobs) + "\n";
    for (const Puzzle& p : all) out += poolLine(p);
    return writeText(file, out);
}

// Reads pool lines from `in` until a line that is not one; tag (when given)
// reads a number before each puzzle (a share's piece).
void readPuzzles(std::istream& in, std::vector<Puzzle>& all, std::vector<size_t>* tags) {
    Puzzle p;
    size_t n = 0, tag = 0;
    while ((!tags || in >> tag) && in >> p.board.width >> p.board.height >> p.board.exitRow >> p.moves >> p.clusterSize >> n) {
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
        if (tags) tags->push_back(tag);
    }
}

std::optional<std::vector<Puzzle>> loadPool(const std::string& file, PoolMark* mark = nullptr) {
    auto text = engine::readTextFile(file);
    if (!text) return std::nullopt;
    std::vector<Puzzle> all;
    std::istringstream in(*text);
    PoolMark m{1, 0};
    bool part = false;
    if (in.peek() == '#') {
        std::string hash, word, jobs;
        in >> hash >> word;
        part = word == "part"; // a share's part, read as the puzzles it found
        if (part)
            std::getline(in, jobs);
        else
            in >> m.rounds >> jobs >> m.jobs;
    }
    if (mark) *mark = m;
    std::vector<size_t> tags;
    std::vector<Puzzle> read;
    readPuzzles(in, read, part ? &tags : nullptr);
    // Each puzzle once (pieces of a part may find the same one), the first kept.
    std::unordered_set<std::string> seen;
    for (Puzzle& p : read)
        if (seen.insert(p.key).second) all.push_back(std::move(p));
    return all;
}

// A share's part of a round: "# part K/N round R", then its pieces'
// puzzles, each line led by its piece's place in the round.
bool savePart(const std::string& file, int k, int n, int round, const std::vector<size_t>& pieces,
              const std::vector<std::vector<Puzzle>>& found) {
    std::string out = "# part " + std::to_string(k) + "/" + std::to_string(n) + " round " + std::to_string(round) + "\n";
    for (size_t i = 0; i < pieces.size(); ++i)
        for (const Puzzle& p : found[i]) out += std::to_string(pieces[i]) + " " + poolLine(p);
    return writeText(file, out);
}

// The parts of one round as the whole round's results in piece order.
std::optional<std::vector<std::vector<Puzzle>>> loadParts(const std::vector<std::string>& files, int round, size_t pieces,
                                                          std::string* why) {
    std::vector<std::vector<Puzzle>> results(pieces);
    std::vector<bool> seen;
    int total = 0;
    std::vector<bool> shareSeen;
    for (const std::string& f : files) {
        auto text = engine::readTextFile(f);
        if (!text) {
            *why = "cannot read the part " + f;
            return std::nullopt;
        }
        std::istringstream in(*text);
        std::string hash, part, kn, word;
        int r = 0;
        in >> hash >> part >> kn >> word >> r;
        int k = 0, n = 0;
        if (hash != "#" || part != "part" || std::sscanf(kn.c_str(), "%d/%d", &k, &n) != 2 || r != round) {
            *why = f + " is not a part of round " + std::to_string(round);
            return std::nullopt;
        }
        if (total == 0) {
            total = n;
            shareSeen.assign(static_cast<size_t>(n), false);
        }
        if (n != total || k < 1 || k > n || shareSeen[static_cast<size_t>(k - 1)]) {
            *why = f + ": share " + kn + " does not fit the other parts";
            return std::nullopt;
        }
        shareSeen[static_cast<size_t>(k - 1)] = true;
        std::vector<Puzzle> found;
        std::vector<size_t> tags;
        readPuzzles(in, found, &tags);
        for (size_t i = 0; i < found.size(); ++i) {
            if (tags[i] >= pieces || tags[i] % static_cast<size_t>(n) != static_cast<size_t>(k - 1)) {
                *why = f + ": a puzzle of another share's piece";
                return std::nullopt;
            }
            results[tags[i]].push_back(std::move(found[i]));
        }
    }
    if (total == 0 || std::find(shareSeen.begin(), shareSeen.end(), false) != shareSeen.end()) {
        *why = "the parts of round " + std::to_string(round) + " are not all there";
        return std::nullopt;
    }
    return results;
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
// count's puzzles in an order fixed by the seed (orderGroup orders them).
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
    for (const Puzzle* p : rest) {
        used.insert(p->key);
        out.push_back(p);
    }
    return out;
}

// A level to order: its puzzle, optimum and difficulty score.
struct Ranked {
    const Puzzle* puzzle;
    int moves;
    double score;
};

// Orders a group by a rising trend with variety. By difficulty score, easiest
// first, with a saw-tooth: every fifth level is one from a few places ahead
// (a harder one), and the easiest left follows it (a breather). Then no run
// of more than kMaxRun levels shares one optimum: the level that would make
// it longer trades places with the next one of another optimum. The hardest
// level by optimum (then score) of the catalogue's last group goes last.
constexpr int kMaxRun = 6;
std::vector<Ranked> orderGroup(std::vector<Ranked> levels, bool hardestLast) {
    std::sort(levels.begin(), levels.end(), [](const Ranked& a, const Ranked& b) {
        return a.score != b.score ? a.score < b.score : a.puzzle->key < b.puzzle->key;
    });
    std::vector<Ranked> out;
    out.reserve(levels.size());
    std::vector<Ranked> left = levels;
    constexpr size_t kAhead = 6;
    while (!left.empty()) {
        const size_t at = out.size() % 5 == 3 ? std::min(kAhead, left.size() - 1) : 0;
        out.push_back(left[at]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
    }
    for (size_t i = kMaxRun; i < out.size(); ++i) {
        bool run = true;
        for (size_t k = 1; k <= kMaxRun && run; ++k) run = out[i - k].moves == out[i].moves;
        if (!run) continue;
        for (size_t j = i + 1; j < out.size(); ++j)
            if (out[j].moves != out[i].moves) {
                std::rotate(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(j),
                            out.begin() + static_cast<std::ptrdiff_t>(j) + 1);
                break;
            }
    }
    // A run left at the end (nothing later to trade with): its extra levels
    // go back, each between two levels of other optima, the latest such place.
    while (out.size() > kMaxRun) {
        const int x = out.back().moves;
        size_t runStart = out.size() - 1;
        while (runStart > 0 && out[runStart - 1].moves == x) --runStart;
        if (out.size() - runStart <= kMaxRun) break;
        size_t at = runStart;
        while (at > 1 && (out[at - 1].moves == x || out[at].moves == x)) --at;
        if (at <= 1) break;
        const Ranked last = out.back();
        out.pop_back();
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), last);
    }
    if (hardestLast && !out.empty()) {
        auto top = std::max_element(out.begin(), out.end(), [](const Ranked& a, const Ranked& b) {
            return a.moves != b.moves ? a.moves < b.moves : a.score < b.score;
        });
        std::rotate(top, top + 1, out.end());
    }
    return out;
}

// Difficulty scores of the puzzles, on `threads` workers.
std::vector<double> scoresOf(const std::vector<const Puzzle*>& puzzles, unsigned threads) {
    std::vector<double> scores(puzzles.size(), 0);
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < puzzles.size();)
                if (auto d = difficultyOf(puzzles[i]->board)) scores[i] = d->score;
        });
    for (auto& th : pool) th.join();
    return scores;
}

// The levels of a level source as pool puzzles (each the hardest
// arrangement of its cluster, as generate made it), walked on `threads`
// workers; nullopt (with why) when the source cannot be read.
std::optional<std::vector<Puzzle>> puzzlesOfSource(const std::string& file, unsigned threads, std::string* why) {
    auto text = engine::readTextFile(file);
    if (!text) {
        *why = "cannot read " + file;
        return std::nullopt;
    }
    auto cat = LevelSourceConverter::convertText(*text, why);
    if (!cat) return std::nullopt;
    std::vector<const LevelDesp*> levels;
    for (const auto& g : cat->groups)
        for (const auto& lv : g.levels) levels.push_back(&lv);
    std::vector<std::optional<Puzzle>> found(levels.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < levels.size();) {
                const LevelDesp& lv = *levels[i];
                std::string err;
                auto b = boardFromGrid(lv.data, lv.blockCount, exitCellOf(lv), &err);
                if (!b) continue;
                const ClusterResult r = walkCluster(*b);
                if (!r.ok() || r.hardest != r.startDistance) continue;
                Puzzle p;
                p.board = r.hardestBoard;
                p.moves = r.hardest;
                p.clusterSize = r.clusterSize;
                p.solution = r.solution;
                p.key = p.board.canonicalKey();
                found[i] = std::move(p);
            }
        });
    for (auto& th : pool) th.join();
    std::vector<Puzzle> out;
    for (auto& p : found)
        if (p) out.push_back(std::move(*p));
    if (out.size() != levels.size()) {
        *why = file + ": " + std::to_string(levels.size() - out.size()) + " levels are not the hardest arrangement of their cluster";
        return std::nullopt;
    }
    return out;
}

// The daily puzzles: `count` puzzles of the pool that no group took, spread
// evenly over the difficulty range (for each of `count` evenly spaced
// scores, the nearest puzzle not yet taken), easiest first, their exits
// taking the four sides in turn. A catalogue with the one group "Daily".
std::optional<std::string> dailyPool(const std::vector<Puzzle>& all, const std::unordered_set<std::string>& used, size_t count,
                                     unsigned threads, std::string* why) {
    std::vector<const Puzzle*> free;
    for (const Puzzle& p : all)
        if (!used.count(p.key) && p.clusterSize <= 50000) free.push_back(&p);
    if (free.size() < count) {
        *why = "only " + std::to_string(free.size()) + " puzzles are left for " + std::to_string(count) + " daily puzzles";
        return std::nullopt;
    }
    const std::vector<double> scores = scoresOf(free, threads);
    std::vector<size_t> order(free.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return scores[a] != scores[b] ? scores[a] < scores[b] : free[a]->key < free[b]->key;
    });
    const double lo = scores[order.front()], hi = scores[order.back()];
    std::vector<bool> taken(order.size(), false);
    std::vector<size_t> chosen; // places in order
    for (size_t k = 0; k < count; ++k) {
        const double target = count == 1 ? lo : lo + (hi - lo) * static_cast<double>(k) / static_cast<double>(count - 1);
        size_t at = static_cast<size_t>(std::lower_bound(order.begin(), order.end(), target, [&](size_t i, double v) { return scores[i] < v; }) -
                                        order.begin());
        // The nearest free place on either side.
        size_t below = at, above = at;
        while (below > 0 && (below >= order.size() || taken[below])) --below;
        while (above < order.size() && taken[above]) ++above;
        size_t pickAt = above < order.size() ? above : below;
        if (below < order.size() && !taken[below] && (above >= order.size() || target - scores[order[below]] < scores[order[above]] - target))
            pickAt = below;
        taken[pickAt] = true;
        chosen.push_back(pickAt);
    }
    std::sort(chosen.begin(), chosen.end());
    ParseData::Data data;
    ParseData::Package pkg;
    pkg.key = "daily";
    pkg.name = pkg.display = "Daily";
    static const Orientation kSides[] = {Orientation::Right, Orientation::Left, Orientation::Top, Orientation::Bottom};
    for (size_t i = 0; i < chosen.size(); ++i)
        pkg.levelTables.levels.push_back(sourceLevel(*free[order[chosen[i]]], kSides[i % 4], static_cast<int>(i), "daily-" + std::to_string(i + 1)));
    data.packageTables.packages.push_back(std::move(pkg));
    auto cat = LevelSourceConverter::convertText(LevelSourceConverter::writeSource(data), why);
    if (!cat) return std::nullopt;
    return cat->write();
}

} // namespace

int runGenerate(int argc, char** argv) {
    std::string out, planName = "full", poolIn, poolOut, resumeIn, partOut;
    std::vector<std::string> mergeParts, addSources;
    std::string dailyOut;
    long dailyCount = 0;
    struct {
        int k = 0, n = 0; // n 0: the whole round
    } share;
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
        } else if (a == "--add-source" && (v = value())) {
            addSources.push_back(v);
        } else if (a == "--daily-out" && (v = value())) {
            dailyOut = v;
        } else if (a == "--daily" && (v = value())) {
            if (!parseCount(v, 1, 100000, dailyCount)) {
                std::fprintf(stderr, "glimbrook-levels generate: --daily needs a number from 1 to 100000\n");
                usage(stderr);
                return 2;
            }
        } else if (a == "--part-out" && (v = value())) {
            partOut = v;
        } else if (a == "--merge-parts" && (v = value())) {
            std::string list = v;
            for (size_t from = 0; from <= list.size();) {
                const size_t comma = std::min(list.find(',', from), list.size());
                if (comma > from) mergeParts.push_back(list.substr(from, comma - from));
                from = comma + 1;
            }
        } else if (a == "--share" && (v = value())) {
            int k = 0, n = 0;
            char tail = 0;
            if (std::sscanf(v, "%d/%d%c", &k, &n, &tail) != 2 || n < 1 || n > 100000 || k < 1 || k > n) {
                std::fprintf(stderr, "glimbrook-levels generate: --share needs K/N with 1 <= K <= N\n");
                usage(stderr);
                return 2;
            }
            share.k = k;
            share.n = n;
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
    const bool poolOnly = !poolOut.empty() && (share.n || !mergeParts.empty());
    if ((out.empty() && !poolOnly && !share.n) || (planName != "full" && planName != "small") || (share.n && partOut.empty()) ||
        (share.n && !mergeParts.empty()) || (!poolIn.empty() && (share.n || !mergeParts.empty()))) {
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

    // The pool: each puzzle once, the first job that found it wins.
    std::vector<Puzzle> all;
    int roundsDone = 0;
    if (!poolIn.empty()) {
        auto loaded = loadPool(poolIn);
        if (!loaded) {
            std::fprintf(stderr, "glimbrook-levels generate: cannot read the pool %s\n", poolIn.c_str());
            return 1;
        }
        all = std::move(*loaded);
        roundsDone = 3;
    } else {
        std::unordered_set<std::string> seen;
        auto merge = [&](const std::vector<std::vector<Puzzle>>& results) {
            for (const auto& r : results)
                for (const Puzzle& p : r)
                    if (seen.insert(p.key).second) all.push_back(p);
        };
        if (!resumeIn.empty()) {
            PoolMark mark;
            auto loaded = loadPool(resumeIn, &mark);
            if (!loaded) {
                std::fprintf(stderr, "glimbrook-levels generate: cannot read the pool %s\n", resumeIn.c_str());
                return 1;
            }
            merge({*loaded});
            roundsDone = mark.rounds;
            placed = mark.rounds == 1 && mark.jobs == 0 ? searchJobs(plan.kinds).size() : mark.jobs;
        }
        // A round's jobs from the pool so far. First: random boards and local
        // search; second: climb again from the hardest puzzles of the first;
        // third: more searching and climbing, after the first two.
        auto roundJobs = [&](int round) {
            std::vector<SearchJob> jobs;
            if (round == 1) jobs = searchJobs(plan.kinds);
            if (round == 2) jobs = polishJobs(plan.kinds, all);
            if (round == 3) {
                jobs = searchJobs(plan.more);
                for (SearchJob& j : polishJobs(plan.more, all)) jobs.push_back(std::move(j));
            }
            seedJobs(jobs);
            return inPieces(jobs);
        };
        static const char* const kRoundNames[] = {"", "search jobs", "jobs from the hardest puzzles so far", "more jobs"};
        for (int round = roundsDone + 1; round <= 3; ++round) {
            if (share.n && round != roundsDone + 1) break; // a share runs one round
            const std::vector<SearchJob> pieces = roundJobs(round);
            if (!mergeParts.empty()) {
                std::string why;
                auto results = loadParts(mergeParts, round, pieces.size(), &why);
                if (!results) {
                    std::fprintf(stderr, "glimbrook-levels generate: %s\n", why.c_str());
                    return 1;
                }
                merge(*results);
                roundsDone = round;
                break;
            }
            if (share.n) {
                std::vector<SearchJob> mine;
                std::vector<size_t> places;
                for (size_t i = static_cast<size_t>(share.k - 1); i < pieces.size(); i += static_cast<size_t>(share.n)) {
                    mine.push_back(pieces[i]);
                    places.push_back(i);
                }
                if (!quiet)
                    std::fprintf(stderr, "generate: round %d, share %d/%d: %zu of its %zu pieces on %u threads\n", round, share.k, share.n,
                                 mine.size(), pieces.size(), threads);
                return savePart(partOut, share.k, share.n, round, places, runAll(mine, threads, quiet)) ? 0 : 1;
            }
            if (!quiet && !pieces.empty())
                std::fprintf(stderr, "generate: round %d, %zu pieces of %s on %u threads, seed %llu\n", round, pieces.size(), kRoundNames[round],
                             threads, static_cast<unsigned long long>(seed));
            merge(runAll(pieces, threads, quiet));
            roundsDone = round;
        }
    }
    for (const std::string& src : addSources) {
        std::string why;
        auto more = puzzlesOfSource(src, threads, &why);
        if (!more) {
            std::fprintf(stderr, "glimbrook-levels generate: %s\n", why.c_str());
            return 1;
        }
        std::unordered_set<std::string> have;
        for (const Puzzle& p : all) have.insert(p.key);
        for (Puzzle& p : *more)
            if (have.insert(p.key).second) all.push_back(std::move(p));
    }
    if (!poolOut.empty() && !savePool(poolOut, all, {roundsDone, placed})) return 1;
    if (out.empty()) {
        std::printf("pool after round %d: %zu puzzles\n", roundsDone, all.size());
        return 0;
    }
    if (roundsDone < 3) {
        std::fprintf(stderr, "glimbrook-levels generate: the pool holds %d of the 3 rounds; merge the others first\n", roundsDone);
        return 1;
    }

    ParseData::Data data;
    std::unordered_set<std::string> used;
    int shortGroups = 0;
    // Each group's levels first (which puzzles go where depends on the
    // pool and the seed alone), then their scores, then their order.
    std::vector<std::vector<const Puzzle*>> picked;
    std::vector<const Puzzle*> toScore;
    for (size_t gi = 0; gi < plan.groups.size(); ++gi) {
        const GroupPlan& g = plan.groups[gi];
        std::vector<const Puzzle*> pool;
        for (const Puzzle& p : all)
            if (p.board.width == g.kind.width && p.board.height == g.kind.height) pool.push_back(&p);
        picked.push_back(pick(g, pool, used, seed, gi == 0, plan.tutorial));
        if (gi == 0 && !plan.tutorial.empty() && picked.back().empty()) {
            std::fprintf(stderr, "glimbrook-levels generate: the tutorial level is not among the puzzles found\n");
            return 1;
        }
        toScore.insert(toScore.end(), picked.back().begin(), picked.back().end());
    }
    const std::vector<double> scores = scoresOf(toScore, threads);
    std::map<const Puzzle*, double> scoreOf;
    for (size_t i = 0; i < toScore.size(); ++i) scoreOf[toScore[i]] = scores[i];
    for (size_t gi = 0; gi < plan.groups.size(); ++gi) {
        const GroupPlan& g = plan.groups[gi];
        // The first group's first level is its tutorial and stays first.
        const size_t fixed = gi == 0 && !picked[gi].empty() ? 1 : 0;
        std::vector<Ranked> ranked;
        for (size_t i = fixed; i < picked[gi].size(); ++i) ranked.push_back({picked[gi][i], picked[gi][i]->moves, scoreOf[picked[gi][i]]});
        std::vector<const Puzzle*> chosen(picked[gi].begin(), picked[gi].begin() + static_cast<std::ptrdiff_t>(fixed));
        double dlo = 1e9, dhi = -1e9;
        for (const Ranked& r : orderGroup(ranked, gi + 1 == plan.groups.size())) {
            chosen.push_back(r.puzzle);
            dlo = std::min(dlo, r.score);
            dhi = std::max(dhi, r.score);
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
            std::fprintf(stderr, "  %-14s %dx%d %3zu of %3d levels, moves %d-%d, mean %.1f, difficulty %.1f-%.1f\n", g.name, g.kind.width,
                         g.kind.height, chosen.size(), g.count, chosen.empty() ? 0 : lo, hi,
                         chosen.empty() ? 0.0 : sum / static_cast<double>(chosen.size()), dlo, dhi);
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
    if (!dailyOut.empty()) {
        auto daily = dailyPool(all, used, static_cast<size_t>(dailyCount ? dailyCount : 400), threads, &why);
        if (!daily || !writeText(dailyOut, *daily)) {
            if (!daily) std::fprintf(stderr, "glimbrook-levels generate: %s\n", why.c_str());
            return 1;
        }
    }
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
