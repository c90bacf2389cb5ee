// Generate -> convert -> load -> verify on a small plan, through the same
// command functions glimbrook-levels runs.

#include "apps/levels/Commands.h"
#include "engine/Resources.h"
#include "engine/UserData.h"
#include "game/board/LevelCatalogue.h"
#include "game/levelgen/ClusterWalker.h"
#include "game/levelgen/Difficulty.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

int run(int (*command)(int, char**), std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return command(static_cast<int>(args.size()), argv.data());
}

std::string readAll(const fs::path& p) {
    auto t = engine::readTextFile(p);
    return t ? *t : std::string();
}

class RoundTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        ASSERT_EQ(run(runGenerate, {"generate", "--plan", "small", "--seed", "11", "--threads", "2", "--quiet", "--out",
                                    (dir_->path() / "source.json").string(), "--save-pool", pool().string()}),
                  0);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static fs::path source() { return dir_->path() / "source.json"; }
    static fs::path pool() { return dir_->path() / "pool.txt"; }
    static TempDir* dir_;
};
TempDir* RoundTrip::dir_ = nullptr;

} // namespace

TEST_F(RoundTrip, ConvertedLevelsLoadAndHoldTheirOptimum) {
    const fs::path data = dir_->path() / "data";
    ASSERT_EQ(run(runConvert, {"convert", "--source", source().string(), "--data-dir", data.string()}), 0);
    engine::UserData::setOverride({});
    const fs::path catFile = data / "Resources" / "tessaroo" / "levelsData.json";
    std::string why;
    const auto cat = LevelCatalogue::parse(readAll(catFile), &why);
    ASSERT_TRUE(cat) << why;
    EXPECT_EQ(checkCatalogue(*cat), std::nullopt);
    ASSERT_EQ(cat->groups.size(), 3u);
    EXPECT_EQ(cat->groups[0].name, "Welcome");
    EXPECT_EQ(cat->groups[1].name, "Exercise");
    const LevelDesp& lastGroupLevel = cat->groups[2].levels.at(0);
    EXPECT_EQ(lastGroupLevel.width, 5);
    EXPECT_EQ(exitSideOf(lastGroupLevel), ExitSide::Top);

    // Every level: its own optimum is minSteps and nothing in its cluster is harder.
    for (const auto& g : cat->groups) {
        // Groups this small are ordered by difficulty score alone; Welcome's
        // level 0 is the tutorial and stands apart, and the last group ends
        // on its most moves.
        const size_t firstRanked = g.name == "Welcome" ? 1 : 0;
        double previous = -1e9;
        for (size_t i = 0; i < g.levels.size(); ++i) {
            const LevelDesp& lv = g.levels[i];
            auto b = levelgen::boardFromGrid(lv.data, lv.blockCount, exitCellOf(lv), &why);
            ASSERT_TRUE(b) << why;
            const auto r = levelgen::walkCluster(*b);
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(r.startDistance, lv.minSteps) << g.name << " " << lv.lvid;
            EXPECT_EQ(r.hardest, lv.minSteps) << g.name << " " << lv.lvid;
            EXPECT_LE(r.clusterSize, 50000);
            if (i >= firstRanked && !(&g == &cat->groups.back() && i + 1 == g.levels.size())) {
                const auto d = levelgen::difficultyOf(*b);
                ASSERT_TRUE(d);
                EXPECT_GE(d->score, previous) << g.name << " " << lv.lvid;
                previous = d->score;
            }
        }
    }
    EXPECT_EQ(run(runVerify, {"verify", catFile.string(), "--minimal", "--threads", "2"}), 0);
}

TEST_F(RoundTrip, VerifyCatchesAWrongMoveCount) {
    const fs::path data = dir_->path() / "data2";
    ASSERT_EQ(run(runConvert, {"convert", "--source", source().string(), "--data-dir", data.string()}), 0);
    engine::UserData::setOverride({});
    const fs::path catFile = data / "Resources" / "tessaroo" / "levelsData.json";
    std::string why;
    auto cat = LevelCatalogue::parse(readAll(catFile), &why);
    ASSERT_TRUE(cat) << why;
    cat->groups[1].levels[0].minSteps += 1;
    std::ofstream(dir_->path() / "wrong.json") << cat->write();
    EXPECT_EQ(run(runVerify, {"verify", (dir_->path() / "wrong.json").string(), "--threads", "2"}), 1);
    // The same level twice is caught as a repeat.
    cat->groups[1].levels[0].minSteps -= 1;
    LevelDesp copy = cat->groups[0].levels[1];
    copy.lvid = static_cast<int>(cat->groups[1].levels.size()) + 1;
    cat->groups[1].levels.push_back(copy);
    std::ofstream(dir_->path() / "twice.json") << cat->write();
    EXPECT_EQ(run(runVerify, {"verify", (dir_->path() / "twice.json").string(), "--threads", "2"}), 1);
    cat->groups[1].levels.pop_back();
    EXPECT_EQ(checkCatalogue(*cat), std::nullopt);
    // One move into the solution: the right optimum, but no longer the
    // hardest arrangement of its cluster.
    LevelDesp& lv = cat->groups[1].levels[2];
    auto b = levelgen::boardFromGrid(lv.data, lv.blockCount, exitCellOf(lv), &why);
    ASSERT_TRUE(b) << why;
    const auto r = levelgen::walkCluster(*b);
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(levelgen::applyMoves(*b, {r.solution.front()}));
    lv.data = levelgen::show(*b, levelgen::Orientation::Right).data;
    lv.minSteps -= 1;
    std::ofstream(dir_->path() / "easier.json") << cat->write();
    EXPECT_EQ(run(runVerify, {"verify", (dir_->path() / "easier.json").string(), "--threads", "2"}), 1);
}

TEST_F(RoundTrip, TheSameSeedGivesTheSameSourceOnAnyThreadCount) {
    // The small plan's jobs are cut into more pieces than there are threads
    // here, so the pieces finish in a different order on each count.
    for (const char* threads : {"1", "7", "15"}) {
        const fs::path again = dir_->path() / (std::string("again") + threads + ".json");
        ASSERT_EQ(run(runGenerate, {"generate", "--plan", "small", "--seed", "11", "--threads", threads, "--quiet", "--out", again.string()}), 0);
        EXPECT_EQ(readAll(again), readAll(source())) << threads << " threads";
        EXPECT_FALSE(readAll(again).empty());
    }
}

TEST_F(RoundTrip, TheFullPlanKeepsItsTutorialOrWritesNothing) {
    // The small plan's pool lacks the full plan's tutorial board: nothing is written.
    const fs::path out = dir_->path() / "full.json";
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(runGenerate, {"generate", "--load-pool", pool().string(), "--out", out.string(), "--quiet"}), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the tutorial level is not among the puzzles found"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(out));

    // With the tutorial board added (as the walker finds it), the layout goes
    // past the tutorial and stops at the first group the small pool cannot fill.
    levelgen::Board tutorial;
    tutorial.cars = {{true, 2, 2, 1}, {false, 3, 4, 2}, {false, 3, 1, 3}, {true, 3, 5, 3}};
    const auto r = levelgen::walkCluster(tutorial);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.startDistance, 5);
    std::string line = "6 6 2 5 " + std::to_string(r.clusterSize) + " 4";
    for (const auto& c : tutorial.cars)
        line += std::string(c.horizontal ? " h " : " v ") + std::to_string(c.len) + " " + std::to_string(c.line) + " " + std::to_string(c.pos);
    line += " 0\n";
    const fs::path withTutorial = dir_->path() / "pool-tutorial.txt";
    std::ofstream(withTutorial) << readAll(pool()) << line;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(runGenerate, {"generate", "--load-pool", withTutorial.string(), "--out", out.string(), "--quiet"}), 1);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("tutorial"), std::string::npos) << err;
    EXPECT_NE(err.find("no level found for group"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(RoundTrip, SharesMergedGiveTheSameBytesAsOneRun) {
    // Four shares of the first round, on different thread counts, merged in
    // any order, then the later rounds: the pool and the source of one run.
    std::vector<std::string> parts;
    for (int k = 1; k <= 4; ++k) {
        parts.push_back((dir_->path() / ("part" + std::to_string(k) + ".txt")).string());
        ASSERT_EQ(run(runGenerate, {"generate", "--plan", "small", "--seed", "11", "--threads", std::to_string(k), "--quiet", "--share",
                                    std::to_string(k) + "/4", "--part-out", parts.back()}),
                  0);
    }
    const fs::path round1 = dir_->path() / "round1.txt";
    const std::string list = parts[2] + "," + parts[0] + "," + parts[3] + "," + parts[1];
    ASSERT_EQ(run(runGenerate, {"generate", "--plan", "small", "--seed", "11", "--quiet", "--merge-parts", list, "--save-pool", round1.string()}), 0);
    const fs::path merged = dir_->path() / "merged.json", mergedPool = dir_->path() / "merged-pool.txt";
    ASSERT_EQ(run(runGenerate, {"generate", "--plan", "small", "--seed", "11", "--quiet", "--resume-pool", round1.string(), "--out",
                                merged.string(), "--save-pool", mergedPool.string()}),
              0);
    EXPECT_EQ(readAll(merged), readAll(source()));
    EXPECT_EQ(readAll(mergedPool), readAll(pool()));
    // A part missing or given twice is refused.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(runGenerate, {"generate", "--plan", "small", "--seed", "11", "--quiet", "--merge-parts", parts[0] + "," + parts[1] + "," + parts[2],
                                "--save-pool", round1.string()}),
              1);
    EXPECT_EQ(run(runGenerate, {"generate", "--plan", "small", "--seed", "11", "--quiet", "--merge-parts",
                                parts[0] + "," + parts[0] + "," + parts[1] + "," + parts[2], "--save-pool", round1.string()}),
              1);
    testing::internal::GetCapturedStderr();
}
