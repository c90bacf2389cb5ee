// The catalogue the game ships: its layout, that it is exactly the
// conversion of the committed level source, and every level's optimum and
// cluster checked by the cluster walker.

#include "apps/levels/Commands.h"
#include "engine/Resources.h"
#include "game/board/LevelCatalogue.h"
#include "game/levelgen/Difficulty.h"
#include "game/progress/LevelSourceConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = GLIMBROOK_SOURCE_ASSETS;
const fs::path kCatalogue = kAssets / "Resources" / "tessaroo" / "levelsData.json";
const fs::path kSource = kAssets / "levels" / "SlideCrateGo_tessaroo.json";
const fs::path kDaily = kAssets / "Resources" / "tessaroo" / "dailyPool.json";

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

// A group's median optimum.
int medianMoves(const LevelGroup& g) {
    std::vector<int> m;
    for (const auto& lv : g.levels) m.push_back(lv.minSteps);
    std::sort(m.begin(), m.end());
    return m.empty() ? 0 : m[m.size() / 2];
}

levelgen::Board boardOf(const LevelDesp& lv) {
    std::string why;
    auto b = levelgen::boardFromGrid(lv.data, lv.blockCount, exitCellOf(lv), &why);
    EXPECT_TRUE(b) << why;
    return b ? *b : levelgen::Board{};
}

// Difficulty scores of the levels, on two threads (as CI has).
std::vector<double> scoresOf(const std::vector<const LevelDesp*>& levels) {
    std::vector<double> scores(levels.size(), -1);
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < 2; ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < levels.size();)
                if (auto d = levelgen::difficultyOf(boardOf(*levels[i]))) scores[i] = d->score;
        });
    for (auto& th : pool) th.join();
    return scores;
}

// The longest run of consecutive levels with one optimum, from level `from`.
size_t longestRun(const LevelGroup& g, size_t from) {
    size_t longest = 0, run = 0;
    for (size_t i = from; i < g.levels.size(); ++i) {
        run = i > from && g.levels[i].minSteps == g.levels[i - 1].minSteps ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    return longest;
}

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
        // Variety: no more than six levels in a row share one optimum
        // (Welcome's tutorial stands apart).
        EXPECT_LE(longestRun(g, &g == &cat.groups[0] ? 1 : 0), 6u) << g.name;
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
    for (size_t i = 1; i < welcome.levels.size(); ++i) EXPECT_GE(welcome.levels[i].minSteps, 3) << "level " << i;
    // After the tutorial: 3- and 4-move levels, then a rise within the first ten.
    ASSERT_GE(welcome.levels.size(), 11u);
    for (size_t i = 1; i <= 2; ++i) EXPECT_LE(welcome.levels[i].minSteps, 4) << "level " << i;
    int firstFive = 0, nextFive = 0;
    for (size_t i = 1; i <= 5; ++i) firstFive += welcome.levels[i].minSteps;
    for (size_t i = 6; i <= 10; ++i) nextFive += welcome.levels[i].minSteps;
    EXPECT_GT(nextFive, firstFive);
}

TEST(ShippedCatalogue, EachFifthOfAGroupIsAtLeastAsHardAsTheOneBefore) {
    // Difficulty scores of every level: about 20 s of two cores, so the
    // sanitizer tree (which samples the other sweeps) leaves it to the native one.
    if (GLIMBROOK_SWEEP_SAMPLE > 1) GTEST_SKIP() << "the native tree checks the whole catalogue";
    const LevelCatalogue& cat = shipped();
    std::vector<const LevelDesp*> levels;
    for (const auto& g : cat.groups)
        for (const auto& lv : g.levels) levels.push_back(&lv);
    const std::vector<double> scores = scoresOf(levels);
    size_t at = 0;
    for (const auto& g : cat.groups) {
        const size_t from = &g == &cat.groups[0] ? 1 : 0; // the tutorial stands apart
        const size_t n = g.levels.size() - from;
        std::vector<double> fifth(5, 0);
        for (size_t k = 0; k < 5; ++k) {
            const size_t begin = k * n / 5, end = (k + 1) * n / 5;
            for (size_t i = begin; i < end; ++i) {
                const double s = scores[at + from + i];
                ASSERT_GE(s, 0) << g.name << " level " << from + i << " has no difficulty";
                fifth[k] += s / static_cast<double>(end - begin);
            }
        }
        for (size_t k = 1; k < 5; ++k) EXPECT_GE(fifth[k], fifth[k - 1]) << g.name << " fifth " << k + 1;
        // A rising trend with variety: the order is not the sorted one.
        size_t falls = 0;
        for (size_t i = 1; i < n; ++i) falls += scores[at + from + i] < scores[at + from + i - 1];
        EXPECT_GT(falls, n / 10) << g.name << ": no breathers";
        at += g.levels.size();
    }
}

TEST(DailyPool, HoldsMinimalPuzzlesOutsideTheCatalogueOverTheDifficultyRange) {
    std::string why;
    const auto daily = LevelCatalogue::readFile(kDaily, &why);
    ASSERT_TRUE(daily) << why;
    ASSERT_EQ(daily->groups.size(), 1u);
    const LevelGroup& pool = daily->groups[0];
    EXPECT_EQ(pool.name, "Daily");
    ASSERT_GE(pool.levels.size(), 400u);
    EXPECT_EQ(checkCatalogue(*daily), std::nullopt);
    std::set<std::string> catalogue;
    for (const auto& g : shipped().groups)
        for (const auto& lv : g.levels) catalogue.insert(boardOf(lv).canonicalKey());
    std::vector<const LevelDesp*> levels;
    for (const auto& lv : pool.levels) {
        EXPECT_FALSE(catalogue.count(boardOf(lv).canonicalKey())) << "daily " << lv.lvid << " is a catalogue level";
        levels.push_back(&lv);
    }
    // Spread: each quarter of the pool's score range holds at least a tenth of it.
    const std::vector<double> scores = scoresOf(levels);
    const auto [lo, hi] = std::minmax_element(scores.begin(), scores.end());
    ASSERT_GE(*lo, 0);
    std::vector<size_t> quarter(4, 0);
    for (double s : scores) ++quarter[std::min<size_t>(3, static_cast<size_t>((s - *lo) / (*hi - *lo) * 4))];
    for (size_t q = 0; q < 4; ++q) EXPECT_GE(quarter[q] * 10, scores.size()) << "quarter " << q + 1;
    // Solvable in minSteps, the hardest of their clusters, minimal, no repeats (every one).
    std::vector<std::string> args{"verify", kDaily.string(), "--minimal", "--threads", "2"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(runVerify(static_cast<int>(args.size()), argv.data()), 0);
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
