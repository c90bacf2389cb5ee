#include "apps/solve/SolveTool.h"

#include "game/board/LevelCatalogue.h"
#include "game/board/ShareCode.h"
#include "game/solver/EngineSolverHooks.h"
#include "game/solver/KlotskiSolver.h"
#include "game/solver/SolveInput.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace SolveTool {

namespace {

constexpr int kSide = 6;
constexpr int kExitRow = 2;

const char* kUsage =
    "usage: glimbrook-solve [--moves] [--catalogue FILE]... [FILE|CODE|-]...\n"
    "Prints the optimal number of moves (one move = one slide of one car by any\n"
    "number of cells) of each puzzle, one line each: moves=N states=M ms=T, with\n"
    "N = -1 when there is no solution, M the states queued, T the solve time.\n"
    "\n"
    "  FILE             puzzles, one a line, in the 6 x 6 text notation: 36\n"
    "                   characters row by row from the top, 'o' or '.' free,\n"
    "                   'x' a wall, 'A' the target car (horizontal, third row,\n"
    "                   leaving to the right), any other capital letter one car.\n"
    "                   A line may instead be a share code (it starts with a\n"
    "                   digit; glimbrook-levels code prints one) or a link\n"
    "                   holding one (...#p=CODE); its cars are numbered.\n"
    "                   Empty lines and lines starting with '#' are skipped.\n"
    "                   '-' or no input at all reads standard input.\n"
    "  CODE             a share code (or a link with one) given in place of\n"
    "                   a FILE: that board alone\n"
    "  --catalogue FILE every level of a level catalogue, in catalogue order\n"
    "  --moves          append the solution: car and signed cells per move,\n"
    "                   + right or down (text puzzles: B+2; catalogue: 3+2)\n"
    "  --version        the version\n"
    "  --help           this text\n"
    "\n"
    "Bad lines are reported on stderr with their line number; the others are\n"
    "still solved. Long runs report progress on stderr. Exit code 0 ok,\n"
    "1 bad input, 2 usage.\n";

Klotski::SolverHooks toolHooks() {
    Klotski::SolverHooks hooks = EngineSolverHooks::make();
    auto forward = hooks.log;
    hooks.log = [forward](Klotski::LogLevel level, std::string_view text) {
        if (level == Klotski::LogLevel::Error) forward(level, text);
    };
    return hooks;
}

struct Outcome {
    std::optional<std::vector<Klotski::SolveStep>> moves;
    size_t states = 0;
    double ms = 0;
};

// A line on stderr at most once a second on long runs.
class Progress {
public:
    explicit Progress(std::ostream& err) : err_(err) {}
    void tick() {
        ++done_;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ >= std::chrono::seconds(1)) {
            last_ = now;
            err_ << "solved " << done_ << " puzzles\n";
        }
    }

private:
    std::ostream& err_;
    size_t done_ = 0;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

Outcome solveProblem(KlotskiProblem problem) {
    const auto t0 = std::chrono::steady_clock::now();
    KlotskiSolver solver(problem, toolHooks());
    Outcome o;
    o.moves = solver.solve();
    o.states = solver.stateCount();
    o.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return o;
}

// Cells moved in the grid frame (rows grow downward); the solver's y grows upward.
int gridCells(const Klotski::SolveStep& s) { return s.distance.x != 0 ? s.distance.x : -s.distance.y; }

std::string signedCells(int n) { return (n >= 0 ? "+" : "") + std::to_string(n); }

void printLine(std::ostream& out, const Outcome& o, const std::string& moves) {
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.3f", o.ms);
    out << "moves=" << (o.moves ? static_cast<long long>(o.moves->size()) : -1LL) << " states=" << o.states << " ms=" << ms;
    if (!moves.empty()) out << moves;
    out << '\n';
}

// The solution with cars by number, as catalogue levels and codes number them.
std::string numberedMoves(const Outcome& o) {
    std::string moves;
    if (o.moves)
        for (const auto& s : *o.moves) moves += " " + std::to_string(s.blockId) + signedCells(gridCells(s));
    return moves;
}

std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// Returns false when any line was bad.
bool solveText(std::istream& in, const std::string& name, bool withMoves, std::ostream& out, std::ostream& err) {
    bool ok = true;
    Progress progress(err);
    std::string raw;
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::string why;
        if (const auto code = shareCodeIn(line); !code.empty()) {
            auto lv = ShareCode::decode(code, &why);
            if (!lv) {
                err << name << ":" << lineNo << ": " << why << '\n';
                ok = false;
                continue;
            }
            const Outcome o = solveProblem(SolveInput::fromLevel(*lv));
            printLine(out, o, withMoves ? numberedMoves(o) : std::string());
            progress.tick();
            continue;
        }
        auto puzzle = parseBoard(line, &why);
        if (!puzzle) {
            err << name << ":" << lineNo << ": " << why << '\n';
            ok = false;
            continue;
        }
        const Outcome o = solveProblem(puzzle->problem);
        std::string moves;
        if (withMoves && o.moves)
            for (const auto& s : *o.moves)
                moves += std::string(" ") + puzzle->letterOf[static_cast<size_t>(s.blockId)] + signedCells(gridCells(s));
        printLine(out, o, moves);
        progress.tick();
    }
    return ok;
}

bool solveCatalogue(const std::string& path, bool withMoves, std::ostream& out, std::ostream& err) {
    std::string why;
    const auto cat = LevelCatalogue::readFile(path, &why);
    if (!cat) {
        err << path << ": " << why << '\n';
        return false;
    }
    bool ok = true;
    Progress progress(err);
    for (const LevelGroup& g : cat->groups)
        for (size_t i = 0; i < g.levels.size(); ++i) {
            const LevelDesp& lv = g.levels[i];
            if (auto bad = checkLevel(lv)) {
                err << path << ": group \"" << g.name << "\" level " << i << ": " << *bad << '\n';
                ok = false;
                continue;
            }
            const Outcome o = solveProblem(SolveInput::fromLevel(lv));
            printLine(out, o, withMoves ? numberedMoves(o) : std::string());
            progress.tick();
        }
    return ok;
}

} // namespace

std::string_view shareCodeIn(std::string_view line) {
    const std::string_view code = ShareCode::codeOfLink(line);
    return !code.empty() && code[0] >= '0' && code[0] <= '9' ? code : std::string_view{};
}

std::optional<TextPuzzle> parseBoard(std::string_view line, std::string* why) {
    auto fail = [why](std::string msg) -> std::optional<TextPuzzle> {
        if (why) *why = std::move(msg);
        return std::nullopt;
    };
    if (line.size() != kSide * kSide)
        return fail("the board has " + std::to_string(line.size()) + " characters, not " + std::to_string(kSide * kSide));

    std::map<char, std::vector<Int2>> cells; // (column, row) in scan order
    std::vector<Int2> walls;
    for (int i = 0; i < kSide * kSide; ++i) {
        const char c = line[static_cast<size_t>(i)];
        const Int2 cell{i % kSide, i / kSide};
        if (c == 'o' || c == '.') continue;
        if (c == 'x') {
            walls.push_back(cell);
        } else if (c >= 'A' && c <= 'Z') {
            cells[c].push_back(cell);
        } else {
            return fail(std::string("character '") + c + "' at place " + std::to_string(i + 1) +
                        " is neither a car letter, 'o', '.' nor 'x'");
        }
    }
    for (const auto& [letter, at] : cells) {
        const std::string car = std::string("car ") + letter;
        const int n = static_cast<int>(at.size());
        if (n < 2 || n > 3) return fail(car + " fills " + std::to_string(n) + (n == 1 ? " cell" : " cells") + " (cars are 2 or 3 long)");
        const bool row = at.back().y == at.front().y && at.back().x - at.front().x == n - 1;
        const bool col = at.back().x == at.front().x && at.back().y - at.front().y == (n - 1);
        bool straight = row || col;
        // In scan order a straight car's cells are consecutive along its axis.
        for (int k = 1; straight && k < n; ++k)
            straight = at[static_cast<size_t>(k)] - at[static_cast<size_t>(k - 1)] == (row ? Int2{1, 0} : Int2{0, 1});
        if (!straight) return fail(car + " is bent or split");
    }
    auto target = cells.find('A');
    if (target == cells.end()) return fail("there is no target car A");
    const auto& a = target->second;
    if (a.front().y != a.back().y || a.front().y != kExitRow)
        return fail("the target car A does not lie along the third row, the exit row");

    TextPuzzle p;
    std::vector<SolveInput::Car> cars;
    p.letterOf.push_back('?');
    p.vertical.push_back(false);
    int next = 1;
    for (const auto& [letter, at] : cells) { // 'A' first
        const bool vertical = at.size() > 1 && at[1].x == at[0].x;
        cars.push_back(SolveInput::Car{next++, vertical ? Int2{0, 1} : Int2{1, 0}, at});
        p.letterOf.push_back(letter);
        p.vertical.push_back(vertical);
    }
    p.problem = SolveInput::ConstructSolveInput(cars, kSide, kSide, {kSide - 1, kExitRow});
    // A longer target car stops with its front at the exit all the same.
    p.problem.escapePoint.x = kSide - static_cast<int>(a.size());
    for (Int2 w : walls) p.problem.blocks.push_back(Klotski::BlockDesp({1, 1}, {w.x, kSide - 1 - w.y}, {}, 0, false));
    return p;
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    bool withMoves = false;
    struct Input {
        bool catalogue;
        std::string path;
    };
    std::vector<Input> inputs;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        if (a == "--version") {
            out << "glimbrook-solve " GLIMBROOK_VERSION "\n";
            return 0;
        }
        if (a == "--moves") {
            withMoves = true;
        } else if (a == "--catalogue") {
            if (i + 1 >= args.size()) {
                err << "glimbrook-solve: --catalogue needs a file\n" << kUsage;
                return 2;
            }
            inputs.push_back({true, args[++i]});
        } else if (a.size() > 1 && a[0] == '-') {
            err << "glimbrook-solve: unknown option " << a << '\n' << kUsage;
            return 2;
        } else {
            inputs.push_back({false, a});
        }
    }
    if (inputs.empty()) inputs.push_back({false, "-"});

    bool ok = true;
    for (const Input& input : inputs) {
        if (input.catalogue) {
            ok = solveCatalogue(input.path, withMoves, out, err) && ok;
        } else if (input.path == "-") {
            ok = solveText(in, "<stdin>", withMoves, out, err) && ok;
        } else {
            // A share code given in place of a file is solved as a line.
            std::error_code ec;
            const auto code = ShareCode::codeOfLink(input.path);
            if (!std::filesystem::exists(input.path, ec) && !code.empty() && code[0] >= '0' && code[0] <= '9') {
                std::istringstream line(input.path);
                ok = solveText(line, "<argument>", withMoves, out, err) && ok;
                continue;
            }
            // A folder opens as a stream and reads as no lines: refuse it.
            if (std::filesystem::is_directory(input.path, ec)) {
                err << "glimbrook-solve: " << input.path << ": is a folder, not a file\n";
                ok = false;
                continue;
            }
            errno = 0;
            std::ifstream f(input.path);
            if (!f) {
                const int why = errno;
                err << "glimbrook-solve: " << input.path << ": cannot be read"
                    << (why ? ": " + std::string(std::strerror(why)) : std::string()) << '\n';
                ok = false;
                continue;
            }
            ok = solveText(f, input.path, withMoves, out, err) && ok;
        }
    }
    return ok ? 0 : 1;
}

} // namespace SolveTool
