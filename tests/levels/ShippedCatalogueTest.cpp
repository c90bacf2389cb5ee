// The catalogue the game ships: its layout, that it is exactly the
// conversion of the committed level source, and every level's optimum and
// cluster checked by the cluster walker.

#include "apps/levels/Commands.h"
#include "engine/Resources.h"
#include "game/board/LevelCatalogue.h"
#include "game/progress/LevelSourceConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = GLIMBROOK_SOURCE_ASSETS;
const fs::path kCatalogue = kAssets / "Resources" / "tessaroo" / "levelsData.json";
const fs::path kSource = kAssets / "levels" / "SlideCrateGo_tessaroo.json";

const LevelCatalogue& shipped() {
    static const LevelCatalogue cat = [] {
        std::string why;
        auto text = engine::readTextFile(kCatalogue);
        EXPECT_TRUE(text) << kCatalogue;
        auto c = LevelCatalogue::parse(text ? *text : "", &why);
        EXPECT_TRUE(c) << why;
        return c ? *c : LevelCatalogue{};
    }();
    return cat;
}

// A group's median optimum (its levels rise, so the middle one).
int medianMoves(const LevelGroup& g) { return g.levels.empty() ? 0 : g.levels[g.levels.size() / 2].minSteps; }

// The self-running tutorial plays this board (GameManager: "Welcome" level 0).
const char* const kTutorial[] = {"......", "......", ".AA.B.", ".C..B.", ".C..B.", ".C.DDD"};

std::string boardName(const LevelDesp& lv) { return std::to_string(lv.width) + "x" + std::to_string(lv.height); }

} // namespace

TEST(ShippedCatalogue, IsTheConversionOfTheCommittedSource) {
    auto source = engine::readTextFile(kSource);
    ASSERT_TRUE(source) << kSource;
    std::string why;
    auto converted = LevelSourceConverter::convertText(*source, &why);
    ASSERT_TRUE(converted) << why;
    EXPECT_TRUE(converted->write() == *engine::readTextFile(kCatalogue)) << "convert the source again (README, Levels)";
    // What `glimbrook-levels convert` checks before it writes: every solution
    // of the source replays to the escape.
    auto data = LevelSourceConverter::readSource(*source, &why);
    ASSERT_TRUE(data) << why;
    EXPECT_EQ(LevelSourceConverter::checkConversion(*data, *converted), std::nullopt);
}

// The start reads the shipped file by the compact path; it must give what
// the general JSON reader gives.
TEST(ShippedCatalogue, ReadsByTheCompactPathAsTheJsonReaderDoes) {
    auto text = engine::readTextFile(kCatalogue);
    ASSERT_TRUE(text) << kCatalogue;
    std::string why;
    const auto fast = LevelCatalogue::parseCompact(*text);
    const auto json = LevelCatalogue::parseJson(*text, &why);
    ASSERT_TRUE(fast) << "the shipped catalogue is not in the writer's compact form";
    ASSERT_TRUE(json) << why;
    EXPECT_TRUE(*fast == *json);
}

TEST(ShippedCatalogue, HasTheGroupsAndOrderThePagesExpect) {
    const LevelCatalogue& cat = shipped();
    EXPECT_EQ(checkCatalogue(cat), std::nullopt);
    ASSERT_EQ(cat.groups.size(), 24u);
    EXPECT_GE(cat.levelCount(), 9000u);
    EXPECT_EQ(cat.groups[0].name, "Welcome");
    EXPECT_EQ(cat.groups[1].name, "Exercise");
    std::set<std::string> names;
    for (const auto& g : cat.groups) {
        // Short enough for the title ribbons of the play page and the level list.
        EXPECT_LE(g.name.size(), 14u) << g.name;
        EXPECT_TRUE(names.insert(g.name).second) << g.name;
        EXPECT_LE(g.levels.size(), 500u) << g.name;
        // Levels never get easier within a group (Welcome's tutorial stands apart).
        const size_t firstRanked = &g == &cat.groups[0] ? 1 : 0;
        for (size_t i = firstRanked + 1; i < g.levels.size(); ++i)
            EXPECT_GE(g.levels[i].minSteps, g.levels[i - 1].minSteps) << g.name << " level " << i;
    }
}

TEST(ShippedCatalogue, WelcomeStartsWithTheTutorialAndNothingEasierFollows) {
    const LevelGroup& welcome = shipped().groups.at(0);
    ASSERT_GE(welcome.levels.size(), 2u);
    EXPECT_LE(welcome.levels.size(), 60u);
    const LevelDesp& tutorial = welcome.levels[0];
    ASSERT_EQ(tutorial.width, 6);
    ASSERT_EQ(tutorial.height, 6);
    EXPECT_EQ(exitSideOf(tutorial), ExitSide::Right);
    EXPECT_EQ(tutorial.minSteps, 5);
    EXPECT_EQ(tutorial.blockCount, 4);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
            const char ch = kTutorial[r][c];
            EXPECT_EQ(tutorial.data(r, c), ch == '.' ? 0 : ch - 'A' + 1) << "row " << r << " column " << c;
        }
    for (size_t i = 1; i < welcome.levels.size(); ++i) {
        EXPECT_GE(welcome.levels[i].minSteps, 3) << "level " << i;
        EXPECT_GE(welcome.levels[i].minSteps, tutorial.minSteps) << "level " << i;
    }
}

TEST(ShippedCatalogue, EveryPageHasEveryExitAndSeveralBoardsInRisingDifficulty) {
    const LevelCatalogue& cat = shipped();
    ASSERT_EQ(cat.groups.size(), 24u);
    std::vector<int> pageMedian;
    for (size_t page = 0; page < 3; ++page) {
        std::set<ExitSide> sides;
        std::set<std::string> boards;
        std::vector<int> moves;
        int previousMedian = 0;
        for (size_t gi = page * 8; gi < page * 8 + 8; ++gi) {
            const LevelGroup& g = cat.groups[gi];
            ASSERT_FALSE(g.levels.empty()) << g.name;
            // Each group's median above the previous group's on its page.
            EXPECT_GT(medianMoves(g), previousMedian) << g.name;
            previousMedian = medianMoves(g);
            // On the first page a group brings in at most one new board size or exit side.
            std::set<ExitSide> newSides;
            std::set<std::string> newBoards;
            for (const auto& lv : g.levels) {
                if (!sides.count(exitSideOf(lv))) newSides.insert(exitSideOf(lv));
                if (!boards.count(boardName(lv))) newBoards.insert(boardName(lv));
                moves.push_back(lv.minSteps);
            }
            if (page == 0 && gi > 0) {
                EXPECT_LE(newSides.size() + newBoards.size(), 1u) << g.name;
            }
            sides.insert(newSides.begin(), newSides.end());
            boards.insert(newBoards.begin(), newBoards.end());
        }
        EXPECT_EQ(sides.size(), 4u) << "page " << page + 1;
        EXPECT_GE(boards.size(), 3u) << "page " << page + 1;
        std::sort(moves.begin(), moves.end());
        pageMedian.push_back(moves[moves.size() / 2]);
    }
    // Later pages at higher move counts.
    EXPECT_LT(pageMedian[0], pageMedian[1]);
    EXPECT_LT(pageMedian[1], pageMedian[2]);
    // The first page opens on the classic board: Welcome and Exercise are 6 x 6, exit right.
    for (size_t gi = 0; gi < 2; ++gi) {
        for (const auto& lv : cat.groups[gi].levels) {
            EXPECT_EQ(boardName(lv), "6x6") << cat.groups[gi].name;
            EXPECT_EQ(exitSideOf(lv), ExitSide::Right) << cat.groups[gi].name;
        }
    }
}

TEST(ShippedCatalogue, EndsWithTheHardestSixBySixPuzzle) {
    const LevelCatalogue& cat = shipped();
    ASSERT_FALSE(cat.groups.empty());
    const LevelDesp& last = cat.groups.back().levels.back();
    EXPECT_EQ(boardName(last), "6x6");
    EXPECT_GE(last.minSteps, 51);
    for (const auto& g : cat.groups)
        for (const auto& lv : g.levels) EXPECT_LE(lv.minSteps, last.minSteps) << g.name << " level " << lv.lvid;
}

TEST(ShippedCatalogue, LevelsHoldTheirOptimumAndNoneRepeats) {
    // Every 8th level of each group (the whole catalogue takes about 55 s of
    // one core: `glimbrook-levels verify`, README; the sanitizer tree walks
    // every 8 x GLIMBROOK_SWEEP_SAMPLE-th): minSteps is the optimum, the
    // level is its cluster's hardest arrangement, the cluster has at most
    // 50,000 arrangements. No two of all levels are the same puzzle turned or
    // mirrored.
    std::vector<std::string> args{"verify", kCatalogue.string(), "--sample", std::to_string(8 * GLIMBROOK_SWEEP_SAMPLE), "--threads", "2"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(runVerify(static_cast<int>(args.size()), argv.data()), 0);
}
