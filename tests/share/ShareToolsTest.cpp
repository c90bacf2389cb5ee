/*
 * Runs the level and solve command functions in-process on string streams and checks their exit
 * codes, output and error text. Two wrappers return the three together, so a test can feed the
 * code printed by one tool into the other and compare the move counts. Expected values come from
 * the level catalogue, loaded once and shared by the tests that need it.
 */
#include "apps/levels/Commands.h"
#include "apps/solve/SolveTool.h"
#include "game/board/DailyPuzzle.h"
#include "game/board/ShareCode.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Both wrappers fill this by position, so the member order must stay exit code, output, errors.
struct ToolRun {
    int code;
    std::string out, err;
};

ToolRun levels(LevelsTool::CommandFn fn, std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = fn(args, out, err);
    return {code, out.str(), err.str()};
}

ToolRun solve(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = SolveTool::run(args, in, out, err);
    return {code, out.str(), err.str()};
}

const LevelCatalogue& catalogue() {
    // Read on first use and kept until the program ends, so returned references stay valid. An
    // unreadable file makes value() throw.
    static const LevelCatalogue cat =
        LevelCatalogue::readFile(std::filesystem::path(GLIMBROOK_SOURCE_ASSETS) / "Resources" / "tessaroo" / "levelsData.json", nullptr).value();
    return cat;
}

std::string movesOf(const std::string& line) {
    const auto at = line.find("moves=");
    // Skips the six characters of "moves=" and stops before the next space: in "moves=12 x" the
    // space is at 8, so 8 - 0 - 6 = 2 characters, "12". With no space after it, the rest of the
    // line is taken.
    return at == std::string::npos ? "" : line.substr(at + 6, line.find(' ', at) - at - 6);
}

} // namespace

// A level's code, by group name or place, and the solver's moves= line for
// it, given as a line, a link or an argument.
TEST(ShareTools, LevelCodeSolvesToItsOptimum) {
    struct Case {
        const char* group;
        const char* place; // the group as given
        int n;
    };
    for (const Case& c : {Case{"Exercise", "Exercise", 1}, Case{"Exercise", "2", 17}, Case{"Grandmaster", "Grandmaster", 101},
                          Case{"Great Plaza", "8", 3}, Case{"Pocket Lot", "3", 300}}) {
        const auto r = levels(LevelsTool::code, {c.place, std::to_string(c.n)});
        ASSERT_EQ(r.code, 0) << c.place << ": " << r.err;
        // Level numbers count from 1 and the vector from 0, so level 17 is index 16.
        const LevelDesp& lv = catalogue().find(c.group)->levels.at(static_cast<size_t>(c.n - 1));
        const std::string code = r.out.substr(0, r.out.size() - 1);
        EXPECT_EQ(r.out, ShareCode::encode(lv).value() + "\n");
        for (const auto& run : {solve({}, code + "\n"), solve({code}), solve({"index.html#p=" + code})}) {
            ASSERT_EQ(run.code, 0) << run.err;
            EXPECT_EQ(movesOf(run.out), std::to_string(lv.minSteps)) << c.group << " " << c.n << ": " << run.out;
        }
    }
    // --moves numbers the cars as the catalogue does.
    const auto withMoves = solve({"--moves", levels(LevelsTool::code, {"Welcome", "1"}).out});
    // The leading space keeps a number that merely ends in 1, such as 11, from matching.
    EXPECT_NE(withMoves.out.find(" 1+"), std::string::npos) << withMoves.out;
}

TEST(ShareTools, BadRequestsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        int exit;
        const char* says;
    };
    // Malformed requests exit with 2; well-formed ones that name something absent exit with 1.
    const Case cases[] = {
        {{"Exercise"}, 2, "usage"},
        {{"Exercise", "0"}, 2, "usage"},
        {{"Exercise", "x"}, 2, "usage"},
        {{"Exercise", "501"}, 1, "has 500 levels, not 501"},
        {{"Nowhere", "1"}, 1, "no group \"Nowhere\""},
        {{"25", "1"}, 1, "no group \"25\""},
        {{"Exercise", "1", "--catalogue", "no-such-file.json"}, 1, "no-such-file.json: cannot be read"},
    };
    for (const Case& c : cases) {
        const auto r = levels(LevelsTool::code, c.args);
        EXPECT_EQ(r.code, c.exit) << c.args[0];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    const auto bad = solve({}, "2abc\n" + levels(LevelsTool::code, {"Welcome", "2"}).out);
    EXPECT_EQ(bad.code, 1);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(bad.err.rfind("<stdin>:1: share code: ", 0), 0u) << bad.err;
    EXPECT_EQ(std::count(bad.out.begin(), bad.out.end(), '\n'), 1) << "the good line is still solved";
}

TEST(ShareTools, DailyLine) {
    const auto r = levels(LevelsTool::daily, {"2027-01-10"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("date=2027-01-10 code=1", 0), 0u) << r.out;
    // The newline in the pattern pins the difficulty to the end of the line.
    EXPECT_NE(r.out.find(" difficulty=7 Hardest\n"), std::string::npos) << r.out;
    EXPECT_EQ(levels(LevelsTool::daily, {"2027-01-10"}).out, r.out);
    // The line's code solves to the line's moves.
    const std::string code = r.out.substr(r.out.find("code=") + 5, r.out.find(" size=") - r.out.find("code=") - 5);
    const auto solved = solve({code});
    EXPECT_EQ(movesOf(solved.out), movesOf(r.out.substr(r.out.find(" moves=") + 1)));

    // The first has the right shape but names no real day; the second is no date at all.
    for (const char* bad : {"2027-02-30", "tomorrow"}) {
        const auto b = levels(LevelsTool::daily, {bad});
        EXPECT_EQ(b.code, 2);
        EXPECT_NE(b.err.find(std::string("date \"") + bad + "\""), std::string::npos) << b.err;
    }
    EXPECT_EQ(levels(LevelsTool::daily, {}).code, 2);
}
