// glimbrook-levels check FILE [--threads N] [--sample N --seed S]

#include "apps/levels/Commands.h"

#include "engine/Log.h"
#include "game/board/LevelCatalogue.h"
#include "game/solver/KlotskiSolver.h"
#include "game/solver/SolveInput.h"
#include "platform/SystemInfo.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

bool parseCount(const char* text, long lo, long hi, long& out) {
    if (!text || !(*text >= '0' && *text <= '9')) return false;
    long v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        if (v > hi) return false;
    }
    if (v < lo) return false;
    out = v;
    return true;
}

namespace LevelsTool {

namespace {

const char* kCheckUsage =
    "usage: glimbrook-levels check FILE [--threads N] [--sample N] [--seed S]\n"
    "Checks every level of the catalogue FILE: the catalogue rules (group not\n"
    "empty, lvid = place + 1, grid and cars well formed, exit on the border in\n"
    "the target car's line) and that minSteps equals the optimal number of moves\n"
    "the solver finds. Lists each failing level by group and index, in catalogue\n"
    "order; exit code 1 when any fails. The levels are solved on N threads (1 to\n"
    "1024, default: one per core); the output is the same for any N.\n"
    "--sample N solves a seeded sample of about one level in N (the rules are\n"
    "still checked on every level); --seed S picks it (default 1).\n";

// One level's solve: the optimum (-1 when the target car cannot get out)
// and the solver's error lines, kept for the listing in catalogue order.
struct Solved {
    int optimum = -1;
    std::vector<std::string> errors;
};

Solved solveLevel(const LevelDesp& lv, std::mt19937& keys) {
    Solved r;
    KlotskiProblem problem = SolveInput::fromLevel(lv);
    // The keys change no result, only how states spread over the visited
    // set; each thread draws them from its own generator.
    Klotski::SolverHooks hooks;
    hooks.random = [&keys] { return static_cast<int32_t>(keys()); };
    hooks.log = [&r](Klotski::LogLevel level, std::string_view text) {
        if (level == Klotski::LogLevel::Error) r.errors.emplace_back(text);
    };
    KlotskiSolver solver(problem, hooks);
    const auto moves = solver.solve();
    r.optimum = moves ? static_cast<int>(moves->size()) : -1;
    return r;
}

struct Args {
    std::string path;
    unsigned threads = platform::usableCores();
    long sample = 1;
    long seed = 1;
};

// nullopt on a usage error.
std::optional<Args> parseArgs(const std::vector<std::string>& args, std::ostream& err) {
    Args a;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--threads" && i + 1 < args.size()) {
            long n = 0;
            if (!parseCount(args[++i].c_str(), 1, 1024, n)) {
                err << "glimbrook-levels check: --threads needs a number from 1 to 1024\n";
                return std::nullopt;
            }
            a.threads = static_cast<unsigned>(n);
        } else if ((args[i] == "--sample" || args[i] == "--seed") && i + 1 < args.size()) {
            const bool sample = args[i] == "--sample";
            long& to = sample ? a.sample : a.seed;
            if (!parseCount(args[++i].c_str(), sample ? 1 : 0, sample ? 1000000 : 4294967295L, to)) {
                err << "glimbrook-levels check: " << args[i - 1] << (sample ? " needs a number from 1 to 1000000\n" : " needs a number from 0 to 4294967295\n");
                return std::nullopt;
            }
        } else if (a.path.empty() && !(args[i].size() > 1 && args[i][0] == '-')) {
            a.path = args[i];
        } else {
            return std::nullopt;
        }
    }
    if (a.path.empty()) return std::nullopt;
    return a;
}

} // namespace

int check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kCheckUsage;
        return 0;
    }
    const std::optional<Args> parsed = parseArgs(args, err);
    if (!parsed) {
        err << kCheckUsage;
        return 2;
    }
    const std::string& path = parsed->path;
    std::string why;
    const auto cat = LevelCatalogue::readFile(path, &why);
    if (!cat) {
        err << path << ": " << why << '\n';
        return 1;
    }

    // A catalogue over the group limits is refused whole, before any level is
    // solved (the game refuses it at start as well).
    if (auto bad = checkCatalogueLimits(*cat)) {
        out << path << ": catalogue: " << *bad << '\n';
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    const size_t total = cat->levelCount();
    const auto started = Clock::now();

    // The levels that pass the rules are solved, on several threads, each
    // with its own search tables; the listing below is in catalogue order.
    // With --sample, a level is solved when its draw (one per level, in
    // catalogue order, whatever the rules say of it) falls on the sample.
    std::mt19937 pick(static_cast<uint32_t>(parsed->seed));
    std::vector<char> picked;
    std::vector<const LevelDesp*> toSolve;
    for (const LevelGroup& g : cat->groups)
        for (const LevelDesp& lv : g.levels) {
            picked.push_back(parsed->sample == 1 || pick() % static_cast<uint32_t>(parsed->sample) == 0);
            if (picked.back() && !checkLevel(lv)) toSolve.push_back(&lv);
        }
    std::vector<Solved> solved(toSolve.size());
    std::atomic<size_t> next{0}, done{total - toSolve.size()};
    std::mutex reportMutex;
    auto lastReport = started;
    auto work = [&](unsigned seed) {
        std::mt19937 keys(seed);
        for (size_t i; (i = next++) < toSolve.size();) {
            solved[i] = solveLevel(*toSolve[i], keys);
            const size_t n = ++done;
            const auto now = Clock::now();
            std::lock_guard lock(reportMutex);
            if (now - lastReport >= std::chrono::seconds(1)) {
                lastReport = now;
                err << "checked " << n << " of " << total << " levels\n";
            }
        }
    };
    const unsigned threads = static_cast<unsigned>(std::min<size_t>(parsed->threads, std::max<size_t>(toSolve.size(), 1)));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work, 5489u + t);
    work(5489u);
    for (std::thread& t : pool) t.join();

    size_t failing = 0, solvedIndex = 0, levelIndex = 0;
    auto fail = [&](const std::string& where, const std::string& what) {
        out << path << ": " << where << ": " << what << '\n';
        ++failing;
    };
    for (const LevelGroup& g : cat->groups) {
        const std::string group = "group \"" + g.name + "\"";
        if (g.levels.empty()) fail(group, "has no levels");
        for (size_t i = 0; i < g.levels.size(); ++i) {
            const LevelDesp& lv = g.levels[i];
            const std::string where = group + " level " + std::to_string(i);
            // The rules of checkCatalogue, level by level, so every failure is listed.
            if (lv.lvid != static_cast<int>(i) + 1)
                fail(where, "\"lvid\" is " + std::to_string(lv.lvid) + ", expected " + std::to_string(i + 1));
            const bool solve = picked[levelIndex++];
            if (auto bad = checkLevel(lv)) {
                fail(where, *bad);
                continue;
            }
            if (!solve) continue;
            const Solved& s = solved[solvedIndex++];
            for (const std::string& line : s.errors) engine::Log::error(line);
            if (s.optimum < 0)
                fail(where, "the target car cannot reach the exit");
            else if (s.optimum != lv.minSteps)
                fail(where, "\"minSteps\" is " + std::to_string(lv.minSteps) + ", the optimum is " + std::to_string(s.optimum));
        }
    }
    // Belt and braces: the catalogue-wide check must agree with the listing;
    // it also asks what the game needs to start (an "Exercise" group).
    if (failing == 0) {
        if (auto bad = checkGameCatalogue(*cat)) fail("catalogue", *bad);
    }
    const double secs = std::chrono::duration<double>(Clock::now() - started).count();
    out << path << ": " << total << " levels in " << cat->groups.size() << " groups";
    if (parsed->sample > 1) out << " (" << toSolve.size() << " solved: a sample of one in " << parsed->sample << ", seed " << parsed->seed << ")";
    out << ", " << failing
        << (failing == 1 ? " failure" : " failures") << " (" << static_cast<long long>(secs * 1000) << " ms)\n";
    return failing ? 1 : 0;
}

} // namespace LevelsTool
