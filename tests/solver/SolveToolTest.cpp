#include "apps/solve/SolveTool.h"
#include "game/solver/KlotskiSolver.h"

#include "engine/Resources.h"
#include "game/board/LevelCatalogue.h"
#include "tests/solver/SolverFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace {

struct ToolRun {
    int code;
    std::string out, err;
};

ToolRun solveTool(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = SolveTool::run(args, in, out, err);
    return {code, out.str(), err.str()};
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream s(text);
    for (std::string l; std::getline(s, l);) v.push_back(l);
    return v;
}

// Plays "B+2 A-1 ..." on a 6 x 6 text board; true when every slide is legal
// and the target car ends with its front on the exit cell.
bool replays(std::string board, const std::string& moves, std::string* why) {
    std::istringstream s(moves);
    for (std::string m; s >> m;) {
        const char car = m[0];
        const int n = std::stoi(m.substr(1));
        std::vector<int> at;
        for (int i = 0; i < 36; ++i)
            if (board[static_cast<size_t>(i)] == car) at.push_back(i);
        if (at.size() < 2) return *why = "no car " + m, false;
        const int step = (at[1] - at[0]) * (n > 0 ? 1 : -1); // 1 or 6, signed
        for (int k = 0; k < std::abs(n); ++k) {
            const int front = step > 0 ? at.back() + step : at.front() + step;
            const bool rowMove = std::abs(step) == 1;
            if (front < 0 || front >= 36 || (rowMove && front / 6 != at[0] / 6) || (board[static_cast<size_t>(front)] != 'o' && board[static_cast<size_t>(front)] != '.'))
                return *why = "illegal " + m, false;
            const int back = step > 0 ? at.front() : at.back();
            board[static_cast<size_t>(front)] = car;
            board[static_cast<size_t>(back)] = 'o';
            for (int& c : at) c += step;
        }
    }
    if (board[17] != 'A' || board[16] != 'A') return *why = "A not at the exit", false;
    return true;
}

const std::regex kLine(R"(moves=(-?\d+) states=(\d+) ms=\d+\.\d{3}( .*)?)");

} // namespace

TEST(SolveTool, BadLinesAreReportedAndTheOthersSolved) {
    struct Case {
        std::string board, reason;
    };
    const std::vector<Case> bad{
        {"ooooooooooooAAoooooooooooooooooooo", "34 characters"},
        {"BoooooooooooAAoooooooooooooooooooooo", "car B fills 1 cell"},
        {"BBBBooooooooAAoooooooooooooooooooooo", "car B fills 4 cells"},
        {"BBooooBoooooAAoooooooooooooooooooooo", "car B is bent or split"},
        {"BoBoooooooooAAoooooooooooooooooooooo", "car B is bent or split"},
        {"ooooooooooooBBoooooooooooooooooooooo", "no target car A"},
        {"AAooooooooooBBoooooooooooooooooooooo", "the target car A does not lie along the third row"},
        {"ooooooooAoooooAooooooooooooooooooooo", "the target car A does not lie along the third row"},
        {"ooooooooooooAAoooooo?ooooooooooooooo", "character '?'"},
    };
    std::string input = "# comment line\n\n";
    input += "ooooooooooooAAoooooooooooooooooooooo\n";
    for (const Case& c : bad) input += c.board + "\n";
    input += "ooooooooooooooooAAoooooooooooooooooo\n";
    const ToolRun r = solveTool({}, input);
    EXPECT_EQ(r.code, 1);
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 2u) << r.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(out[0], m, kLine)) << out[0];
    EXPECT_EQ(m[1], "1");
    ASSERT_TRUE(std::regex_match(out[1], m, kLine)) << out[1];
    EXPECT_EQ(m[1], "0"); // already at the exit
    std::vector<std::string> err;
    for (const auto& l : lines(r.err))
        if (l.rfind("solved ", 0) != 0) err.push_back(l); // progress lines on a slow machine
    ASSERT_EQ(err.size(), bad.size()) << r.err;
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_NE(err[i].find("<stdin>:" + std::to_string(i + 4) + ": "), std::string::npos) << err[i];
        EXPECT_NE(err[i].find(bad[i].reason), std::string::npos) << err[i];
    }
}

TEST(SolveTool, PrintsAReplayableSolution) {
    // Published positions of 10, 51 and 60 moves, the last with a wall.
    for (const std::string board : {"oHoooxoHCCCKAAIJoKooIJDDooooooEEFFxo", "GBBoLoGHIoLMGHIAAMCCCKoMooJKDDEEJFFo",
                                    "IBBxooIooLDDJAALooJoKEEMFFKooMGGHHHM"}) {
        const ToolRun r = solveTool({"--moves", "-"}, board + "\n");
        ASSERT_EQ(r.code, 0) << r.err;
        std::smatch m;
        const std::string line = lines(r.out).at(0);
        ASSERT_TRUE(std::regex_match(line, m, kLine)) << line;
        const std::string moves = m[3];
        std::string why;
        EXPECT_TRUE(replays(board, moves, &why)) << board << ": " << why;
        std::istringstream count(moves);
        EXPECT_EQ(std::distance(std::istream_iterator<std::string>(count), std::istream_iterator<std::string>()), std::stoi(m[1]));
    }
}

TEST(SolveTool, NoSolutionAndUsage) {
    ToolRun r = solveTool({}, "ooooooooooooAAoxoooooooooooooooooooo\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind("moves=-1 states=", 0), 0u) << r.out;

    r = solveTool({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("usage: glimbrook-solve"), std::string::npos);
    EXPECT_EQ(solveTool({"--frobnicate"}).code, 2);
    EXPECT_EQ(solveTool({"--catalogue"}).code, 2);
    r = solveTool({"/nonexistent/puzzles.txt"});
    EXPECT_EQ(r.code, 1);
    // The program, the file and the reason.
    EXPECT_EQ(r.err, "glimbrook-solve: /nonexistent/puzzles.txt: cannot be read: No such file or directory\n");
}

TEST(SolveTool, SolvesCatalogueLevelsOfEverySizeAndExit) {
    // The first level of every shipped group: 5 x 5 to 8 x 8 boards, exits on
    // all four sides. Their minSteps come from the level generator's own
    // cluster walker, an independent search.
    const auto text = engine::readTextFile(std::string(GLIMBROOK_SOURCE_ASSETS) + "/Resources/tessaroo/levelsData.json");
    ASSERT_TRUE(text);
    std::string why;
    auto shipped = LevelCatalogue::parse(*text, &why);
    ASSERT_TRUE(shipped) << why;
    LevelCatalogue firsts;
    std::vector<int> expected;
    for (const auto& g : shipped->groups) {
        firsts.add(LevelGroup{g.name, {g.levels.front()}});
        expected.push_back(g.levels.front().minSteps);
    }
    TempDir dir;
    const auto path = dir / "firsts.json";
    std::ofstream(path) << firsts.write();

    const ToolRun r = solveTool({"--catalogue", path.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), expected.size()) << r.out;
    for (size_t i = 0; i < out.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(out[i], m, kLine)) << out[i];
        EXPECT_EQ(std::stoi(m[1]), expected[i]) << "group " << firsts.groups[i].name;
    }
}

TEST(SolveTool, PublishedClustersAreExploredExactly) {
    // Each published position with its cluster size: with the exit out of
    // reach the search must queue every reachable arrangement, no more, no less.
    std::ifstream f(std::string(SOLVER_TEST_DATA) + "/published.txt");
    ASSERT_TRUE(f);
    int checked = 0;
    for (std::string line; std::getline(f, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        int moves = 0;
        size_t cluster = 0;
        std::string board;
        s >> moves >> cluster >> board;
        std::string why;
        auto p = SolveTool::parseBoard(board, &why);
        ASSERT_TRUE(p) << board << ": " << why;
        p->problem.escapePoint = {-1, -1};
        solvertest::Recorder rec;
        KlotskiSolver solver(p->problem, rec.hooks(static_cast<uint32_t>(checked)));
        EXPECT_FALSE(solver.solve());
        EXPECT_EQ(solver.stateCount(), cluster) << board;
        ++checked;
    }
    EXPECT_GE(checked, 20);
}
