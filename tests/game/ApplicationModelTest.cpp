#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "game/progress/ApplicationModel.h"
#include "game/progress/MessageCenter.h"
#include "tests/support/FaultVfs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include <climits>
#include <sys/wait.h>
#include <unistd.h>

using engine::Log;
using engine::MemoryPrefs;
using engine::PrefsStore;
using AM = ApplicationModel;
namespace fs = std::filesystem;

namespace {

std::string level(int lvid) {
    return R"({"x":6,"y":3,"width":6,"height":6,"lvid":)" + std::to_string(lvid) +
           R"(,"data":[[2,2,0,0,0,3],[0,0,0,0,0,3],[0,1,1,0,0,3],[4,0,0,0,0,0],[4,0,0,5,5,5],[0,0,0,0,0,0]],"minSteps":3,"blockCount":5})";
}

// A catalogue text with the given groups and level counts, in that order.
std::string catalogue(const std::vector<std::pair<std::string, int>>& groups) {
    std::string s = "{";
    for (size_t g = 0; g < groups.size(); ++g) {
        if (g) s += ',';
        s += "\"" + groups[g].first + "\":[";
        for (int i = 0; i < groups[g].second; ++i) s += (i ? "," : "") + level(i + 1);
        s += ']';
    }
    return s + "}";
}

class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        PrefsStore::use(std::make_unique<MemoryPrefs>());
        AM::resetForTest();
    }
    void TearDown() override {
        AM::resetForTest();
        PrefsStore::use(nullptr);
    }
    void load(const std::vector<std::pair<std::string, int>>& groups = {{"Welcome", 3}, {"Exercise", 4}, {"Easy", 2}}) {
        ASSERT_TRUE(AM::loadFromText(catalogue(groups), "test.json")) << AM::loadError();
    }
    // Plays level index of group to the end with the given stars.
    void finish(const std::string& group, int index, int stars) {
        AM::gotoGroupLevel(group, index);
        AM::OnFinishLevel(stars);
    }
};

} // namespace

TEST_F(Progress, FreshStoreDefaults) {
    load();
    EXPECT_EQ(AM::currModelName(), "Welcome");
    EXPECT_EQ(AM::currLevelIndex(), 0);
    EXPECT_EQ(AM::openedGroup, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(AM::GetStarNum("Easy", 1), 0);
    EXPECT_EQ(AM::GetPassedLevelCount("Exercise"), 0);
    EXPECT_EQ(AM::GetCurrLvMoveRecord(), INT_MAX);
    EXPECT_TRUE(AM::vibrate());
    EXPECT_TRUE(AM::music());
    std::string g;
    int i = -1;
    AM::currHighestGroup(g, i);
    EXPECT_EQ(g, "Welcome");
    EXPECT_EQ(i, 0);
    // currLevel starts as the first level of "Exercise" whatever the place.
    EXPECT_EQ(AM::currLevel, AM::catalogue().find("Exercise")->levels[0]);
    EXPECT_EQ(AM::GroupCount(), 3);
    EXPECT_EQ(AM::GetGroupNameById(2), "Easy");
    EXPECT_EQ(AM::GetGroupNameById(3), "");
    EXPECT_EQ(AM::GetGroupNameById(-1), "");
}

TEST_F(Progress, CoinBalanceIsStoredBeforeSubscribersHearIt) {
    load();
    EXPECT_EQ(AM::DiamondCnt(), 0);
    std::vector<std::pair<int, int>> heard; // (event value, stored value when heard)
    auto a = MessageCenter::OnDiamondCntChange.connect([&](int to) { heard.push_back({to, PrefsStore::getInt("game_coin", -1)}); });
    auto b = MessageCenter::OnDiamondCntChange.connect([&](int to) { heard.push_back({-to, 0}); });
    AM::setDiamondCnt(150);
    AM::setDiamondCnt(100);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{150, 150}, {-150, 0}, {100, 100}, {-100, 0}}));
    EXPECT_EQ(AM::DiamondCnt(), 100);
    MessageCenter::resetForTest();
    MessageCenter::sendMsgDiamondCntChange(5); // no subscribers: nothing happens
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(Progress, VersionMarkResetsOnlyUnversionedStores) {
    PrefsStore::setInt("game_coin", 300);
    load();
    EXPECT_FALSE(PrefsStore::hasKey("game_coin"));
    EXPECT_EQ(PrefsStore::getInt("Version_1.0.9"), 1);

    PrefsStore::setInt("game_coin", 300);
    AM::resetForTest();
    load();
    EXPECT_EQ(PrefsStore::getInt("game_coin"), 300);
}

// The mark decides alone whether the store starts from nothing: missing or
// 0 empties it, a number keeps it, and a mark that is no number is damage
// that keeps every value (one error line).
TEST_F(Progress, VersionMarkThatIsNoNumberKeepsTheStore) {
    struct Case {
        const char* name;
        std::function<void()> mark;
        bool kept;
        int errors;
    };
    const Case cases[] = {
        {"missing", [] {}, false, 0},
        {"zero", [] { PrefsStore::setInt("Version_1.0.9", 0); }, false, 0},
        {"one", [] { PrefsStore::setInt("Version_1.0.9", 1); }, true, 0},
        {"a later one", [] { PrefsStore::setInt("Version_1.0.9", 7); }, true, 0},
        {"text", [] { PrefsStore::setString("Version_1.0.9", "abc"); }, true, 1},
    };
    for (const auto& c : cases) {
        PrefsStore::use(std::make_unique<MemoryPrefs>());
        AM::resetForTest();
        c.mark();
        PrefsStore::setInt("game_coin", 300);
        PrefsStore::setInt("passedLevel_Exercise", 2);
        Log::Capture log;
        load();
        EXPECT_EQ(PrefsStore::hasKey("game_coin"), c.kept) << c.name;
        EXPECT_EQ(AM::GetPassedLevelCount("Exercise"), c.kept ? 2 : 0) << c.name;
        EXPECT_EQ(log.errors().size(), static_cast<size_t>(c.errors)) << c.name;
        EXPECT_NE(PrefsStore::getInt("Version_1.0.9"), 0) << c.name;
    }
}

// Coin counts never wrap: sums stop at the largest int and at 0, and stored
// counts outside their range are clamped with one error line.
TEST_F(Progress, CoinSumsSaturate) {
    EXPECT_EQ(AM::coinSum(100, INT_MAX), INT_MAX);
    EXPECT_EQ(AM::coinSum(INT_MAX, INT_MAX), INT_MAX);
    EXPECT_EQ(AM::coinSum(5, -20), 0);
    EXPECT_EQ(AM::coinSum(0, INT_MIN), 0);
    EXPECT_EQ(AM::coinSum(40, 2), 42);
    load();
    PrefsStore::setInt("game_coin", -30);
    Log::Capture log;
    EXPECT_EQ(AM::DiamondCnt(), 0);
    EXPECT_EQ(AM::DiamondCnt(), 0);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"prefs: \"game_coin\" holds -30, outside 0..2147483647; using 0"});
    AM::setDiamondCnt(-5);
    EXPECT_EQ(PrefsStore::getInt("game_coin", -1), 0);
}

TEST_F(Progress, GroupNamesFollowTheDocument) {
    load({{"Zeta", 1}, {"Exercise", 1}, {"Alpha", 1}});
    EXPECT_EQ(AM::GetGroupNameById(0), "Zeta");
    EXPECT_EQ(AM::GetGroupNameById(2), "Alpha");
    EXPECT_EQ(AM::currModelName(), "Zeta");
}

TEST_F(Progress, SettingsStoreOneOrZero) {
    load();
    AM::setVibrate(false);
    AM::setMusic(false);
    EXPECT_EQ(PrefsStore::getInt("glimbrook_vibrate", -1), 0);
    EXPECT_EQ(PrefsStore::getInt("glimbrook_music", -1), 0);
    EXPECT_FALSE(AM::vibrate());
    PrefsStore::setInt("glimbrook_music", 2);
    EXPECT_FALSE(AM::music());
}

TEST_F(Progress, FinishingKeepsTheBestStarsAndHighestPassedMark) {
    load();
    Log::Capture log;
    finish("Exercise", 2, 2);
    EXPECT_EQ(PrefsStore::getInt("passed_star_Exercise2"), 2);
    EXPECT_EQ(PrefsStore::getInt("passedLevel_Exercise"), 3);
    EXPECT_EQ(log.debugs(), std::vector<std::string>{"the Exercise level 2 stars is 2"});

    log.clear();
    finish("Exercise", 2, 1);
    EXPECT_EQ(PrefsStore::getInt("passed_star_Exercise2"), 2);
    EXPECT_TRUE(log.debugs().empty());
    finish("Exercise", 0, 3);
    EXPECT_EQ(PrefsStore::getInt("passedLevel_Exercise"), 3);
    EXPECT_EQ(PrefsStore::getInt("passed_star_Exercise0"), 3);
    EXPECT_EQ(log.debugs(), std::vector<std::string>{"the Exercise level 0 stars is 3"});
}

TEST_F(Progress, LastLevelOpensTheNextGroupOnce) {
    PrefsStore::setInt("Version_1.0.9", 1);
    PrefsStore::setString("open_groups", "[0]");
    load();
    finish("Welcome", 2, 3);
    EXPECT_EQ(PrefsStore::getString("open_groups"), "[0,1]");
    finish("Welcome", 2, 3);
    EXPECT_EQ(PrefsStore::getString("open_groups"), "[0,1]");
    EXPECT_EQ(AM::openedGroup, (std::vector<int>{0, 1}));
    // The last group's last level opens nothing.
    finish("Easy", 1, 3);
    EXPECT_EQ(PrefsStore::getString("open_groups"), "[0,1]");
}

TEST_F(Progress, NextLevelWithinAndAcrossGroups) {
    load();
    std::string shown;
    AM::gotoGroupLevel("Welcome", 1);
    EXPECT_TRUE(AM::OnNextLevel(shown));
    EXPECT_EQ(shown, "Welcome");
    EXPECT_EQ(AM::currLevelIndex(), 2);
    EXPECT_EQ(AM::currLevel.lvid, 3);

    EXPECT_FALSE(AM::OnNextLevel(shown));
    EXPECT_EQ(shown, "Welcome");
    EXPECT_EQ(AM::currModelName(), "Exercise");
    EXPECT_EQ(AM::currLevelIndex(), 0);
    EXPECT_EQ(AM::currLevel.lvid, 1);

    AM::gotoGroupLevel("Easy", 1);
    EXPECT_FALSE(AM::OnNextLevel(shown));
    EXPECT_EQ(shown, "Welcome");
    EXPECT_EQ(AM::currModelName(), "Easy");
    EXPECT_EQ(AM::currLevelIndex(), 1);
}

TEST_F(Progress, NextLevelOpensAGroupOnlyWhenEveryOpenedGroupIsUnlocked) {
    PrefsStore::setInt("Version_1.0.9", 1);
    PrefsStore::setString("open_groups", "[0,1]");
    load();
    std::string shown;
    AM::gotoGroupLevel("Exercise", 3);
    EXPECT_FALSE(AM::OnNextLevel(shown));
    EXPECT_EQ(AM::openedGroup, (std::vector<int>{0, 1}));
    EXPECT_EQ(AM::currModelName(), "Easy");

    PrefsStore::setInt("Exercise", 1); // the unlock mark of a group
    EXPECT_TRUE(AM::isGroupUnlocked("Exercise"));
    AM::gotoGroupLevel("Exercise", 3);
    EXPECT_FALSE(AM::OnNextLevel(shown));
    EXPECT_EQ(AM::openedGroup, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(PrefsStore::getString("open_groups"), "[0,1,2]");
}

TEST_F(Progress, GotoRejectsBadPlaces) {
    load();
    AM::gotoGroupLevel("Easy", 1);
    Log::Capture log;
    AM::gotoGroupLevel("Easy", 2);
    AM::gotoGroupLevel("Nowhere", 0);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"the Easy 2 dose not exist in gruops!"});
    EXPECT_EQ(AM::currModelName(), "Easy");
    EXPECT_EQ(AM::currLevelIndex(), 1);
}

TEST_F(Progress, LookupErrorsAreLoggedWithDefaults) {
    load();
    Log::Capture log;
    EXPECT_EQ(AM::GetLevelsCount("Nowhere"), 0);
    EXPECT_EQ(AM::GetLevelById("Easy", 5), nullptr);
    EXPECT_EQ(AM::GetLevelById("Nowhere", 0), nullptr);
    EXPECT_EQ(log.errors(), (std::vector<std::string>{"the Nowhere dose not find count", "the lvId is out range of list",
                                                      "the Easy dose not exist level 5", "the Nowhere dose not exist level 0"}));
    ASSERT_NE(AM::GetLevelById("Easy", 1), nullptr);
    EXPECT_EQ(AM::GetLevelById("Easy", 1)->lvid, 2);
}

TEST_F(Progress, MoveRecordIsPerLevel) {
    load();
    AM::gotoGroupLevel("Easy", 1);
    AM::SaveLvMoveRecord(12);
    EXPECT_EQ(PrefsStore::getInt("move_record_Easy1"), 12);
    EXPECT_EQ(AM::GetCurrLvMoveRecord(), 12);
    AM::gotoGroupLevel("Easy", 0);
    EXPECT_EQ(AM::GetCurrLvMoveRecord(), INT_MAX);
}

TEST_F(Progress, ContinuePlaceAlwaysNamesAPlayableLevel) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> passed; // passedLevel_ values
        std::string group;
        int index;
    };
    const Case cases[] = {
        {"nothing passed", {}, "First", 0},
        {"first group part done", {{"First", 3}, {"Exercise", 10}}, "First", 3},
        {"first group done", {{"First", 30}, {"Exercise", 2}}, "Exercise", 2},
        {"skips groups without progress", {{"Exercise", 4}}, "Exercise", 4},
        // One past the end would name no level: continue at the last one.
        {"last group done", {{"Last", 5}}, "Last", 4},
        {"next group done too", {{"Exercise", 12}, {"Last", 5}}, "Last", 4},
        // Two groups done: the next level to play is in the third.
        {"first two groups done", {{"First", 30}, {"Exercise", 12}, {"Last", 2}}, "Last", 2},
    };
    for (const auto& c : cases) {
        PrefsStore::use(std::make_unique<MemoryPrefs>());
        AM::resetForTest();
        load({{"First", 30}, {"Exercise", 12}, {"Last", 5}});
        for (const auto& [g, p] : c.passed) PrefsStore::setInt("passedLevel_" + g, p);
        std::string group;
        int index = -1;
        AM::currHighestGroup(group, index);
        EXPECT_EQ(group, c.group) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
        EXPECT_NE(AM::GetLevelById(group, index), nullptr) << c.name;
    }
}

TEST_F(Progress, FirstLevelsRules) {
    load();
    struct Case {
        const char* group;
        int index;
        bool protect, rate;
    };
    const Case cases[] = {{"Welcome", 0, true, false}, {"Welcome", 1, true, true}, {"Welcome", 2, false, true}, {"Exercise", 0, false, false}};
    for (const auto& c : cases) {
        AM::gotoGroupLevel(c.group, c.index);
        EXPECT_EQ(AM::newerProtect(), c.protect) << c.group << c.index;
        EXPECT_EQ(AM::canShowRateUs(), c.rate) << c.group << c.index;
    }
}

TEST_F(Progress, NonsenseStoredValuesReadAsDefaults) {
    PrefsStore::setInt("Version_1.0.9", 1);
    PrefsStore::setString("open_groups", "{\"oops\":1}");
    PrefsStore::setString("game_mode", "Deleted group");
    PrefsStore::setInt("game_Level", -4);
    Log::Capture log;
    load();
    EXPECT_EQ(AM::openedGroup, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(AM::currModelName(), "Welcome");
    EXPECT_EQ(AM::currModelName(), "Welcome");
    EXPECT_EQ(AM::currLevelIndex(), 0);
    EXPECT_EQ(log.errors().size(), 3u);
    EXPECT_EQ(log.count("prefs: \"game_mode\" names the group \"Deleted group\", which is not in the catalogue; using \"Welcome\""), 1);
}

// Damaged counts fall back to their defaults (or the nearest value in their
// range) with one error line each, however often they are read.
TEST_F(Progress, DamagedCountsSayOneLineEach) {
    struct Case {
        const char* key;
        std::function<void()> store;
        std::function<int()> read;
        int reads;
        const char* line;
    };
    const Case cases[] = {
        {"passedLevel_Welcome", [] { PrefsStore::setString("passedLevel_Welcome", "abc"); }, [] { return AM::GetPassedLevelCount("Welcome"); }, 0,
         "prefs: \"passedLevel_Welcome\" holds no number; using 0"},
        {"passedLevel_Welcome", [] { PrefsStore::setInt("passedLevel_Welcome", -5); }, [] { return AM::GetPassedLevelCount("Welcome"); }, 0,
         "prefs: \"passedLevel_Welcome\" holds -5, outside 0..2147483647; using 0"},
        {"curr_progress", [] { PrefsStore::setInt("curr_progress", 99); }, [] { return AM::boxStars(); }, 10,
         "prefs: \"curr_progress\" holds 99, outside 0..10; using 10"},
        {"game_Level", [] { PrefsStore::setString("game_Level", "abc"); }, [] { return AM::currLevelIndex(); }, 0,
         "prefs: \"game_Level\" holds no number; using the level index 0"},
    };
    for (const auto& c : cases) {
        PrefsStore::use(std::make_unique<MemoryPrefs>());
        AM::resetForTest();
        PrefsStore::setInt("Version_1.0.9", 1);
        c.store();
        Log::Capture log;
        load();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(c.read(), c.reads) << c.line;
        std::string g;
        int index = -1;
        AM::currHighestGroup(g, index);
        EXPECT_EQ(log.count(c.line), 1) << c.line;
        EXPECT_EQ(log.errors().size(), 1u) << c.line;
    }
}

TEST_F(Progress, BrokenCataloguesFailWithOneLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"not json", "level catalogue bad.json: not valid JSON at byte"},
        {catalogue({{"Welcome", 2}}), "level catalogue bad.json: no group \"Exercise\" with a level"},
        {catalogue({{"Exercise", 0}}), "level catalogue bad.json: group \"Exercise\" has no levels"},
        {"{}", "level catalogue bad.json: the catalogue has no groups"},
        {R"({"Exercise":[{"x":6,"y":3,"width":6,"height":6,"lvid":1,"data":[[1]],"minSteps":1,"blockCount":1}]})",
         "level catalogue bad.json: group \"Exercise\" level 0: \"data\" is 1 rows of 1 cells"},
    };
    for (const auto& c : cases) {
        AM::resetForTest();
        Log::Capture log;
        EXPECT_FALSE(AM::loadFromText(c.text, "bad.json"));
        ASSERT_EQ(log.errors().size(), 1u) << c.text;
        EXPECT_EQ(log.errors()[0].rfind(c.error, 0), 0u) << log.errors()[0];
        EXPECT_FALSE(AM::isLoaded());
        // A catalogue that parses but breaks the rules fails the same way
        // when it comes already parsed.
        if (auto parsed = LevelCatalogue::parse(c.text, nullptr)) {
            AM::resetForTest();
            Log::Capture again;
            EXPECT_FALSE(AM::loadCatalogue(*parsed, "bad.json"));
            ASSERT_EQ(again.errors().size(), 1u) << c.text;
            EXPECT_EQ(again.errors()[0], log.errors()[0]);
            EXPECT_FALSE(AM::isLoaded());
        }
    }
}

// The parsed entry loads as the text one does: the same groups and place,
// and the version mark read first (an unversioned store starts empty).
TEST_F(Progress, ParsedCatalogueLoadsAsItsText) {
    const std::string text = catalogue({{"Welcome", 3}, {"Exercise", 4}, {"Easy", 2}});
    const auto parsed = LevelCatalogue::parse(text, nullptr);
    ASSERT_TRUE(parsed);
    PrefsStore::setInt("passedLevel_Welcome", 2);
    ASSERT_TRUE(AM::loadCatalogue(*parsed, "parsed")) << AM::loadError();
    EXPECT_EQ(AM::GetPassedLevelCount("Welcome"), 0) << "an unversioned store starts from nothing";
    EXPECT_EQ(AM::GroupCount(), 3);
    EXPECT_EQ(AM::GetLevelsCount("Exercise"), 4);
    finish("Welcome", 1, 3);
    std::string group;
    int index = -1;
    AM::currHighestGroup(group, index);

    AM::resetForTest();
    ASSERT_TRUE(AM::loadFromText(text, "text"));
    std::string group2;
    int index2 = -1;
    AM::currHighestGroup(group2, index2);
    EXPECT_EQ(group2, group);
    EXPECT_EQ(index2, index);
    EXPECT_EQ(AM::GetStarNum("Welcome", 1), 3);
}

TEST_F(Progress, ShippedCatalogueLoads) {
    ASSERT_TRUE(AM::load()) << AM::loadError();
    EXPECT_EQ(AM::GetGroupNameById(0), "Welcome");
    EXPECT_GT(AM::GetLevelsCount("Exercise"), 0);
}

TEST(ProgressOnDisk, SurvivesAKilledGame) {
    TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrefsStore::openInFolder(dir.path());
        ApplicationModel::resetForTest();
        if (!ApplicationModel::load()) _exit(3);
        ApplicationModel::gotoGroupLevel("Exercise", 1);
        ApplicationModel::OnFinishLevel(2);
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    PrefsStore::openInFolder(dir.path());
    ApplicationModel::resetForTest();
    ASSERT_TRUE(ApplicationModel::load());
    EXPECT_EQ(ApplicationModel::currModelName(), "Exercise");
    EXPECT_EQ(ApplicationModel::currLevelIndex(), 1);
    EXPECT_EQ(ApplicationModel::GetStarNum("Exercise", 1), 2);
    EXPECT_EQ(ApplicationModel::GetPassedLevelCount("Exercise"), 2);
    ApplicationModel::resetForTest();
    PrefsStore::use(nullptr);
}

namespace {

// The game's progress on a SQLite store in a folder of its own.
class ProgressOnSqlite : public ::testing::Test {
protected:
    TempDir dir;
    void start() {
        PrefsStore::openInFolder(dir.path());
        AM::resetForTest();
        ASSERT_TRUE(AM::loadFromText(catalogue({{"Welcome", 3}, {"Exercise", 4}, {"Easy", 2}}), "test.json")) << AM::loadError();
    }
    void TearDown() override {
        AM::resetForTest();
        PrefsStore::use(nullptr);
    }
    std::vector<fs::path> beside(const std::string& prefix) const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
        return out;
    }
};

} // namespace

// A write that fails mid-play never changes the place the game continues
// at: the level just finished is not offered again, and coins are not lost.
TEST_F(ProgressOnSqlite, FailedWritesNeverChangeWhatIsPlayedNext) {
    FaultVfs vfs;  // the store's connection is made through it
    start();
    AM::gotoGroupLevel("Welcome", 0);
    AM::OnFinishLevel(3);
    std::string shown;
    ASSERT_TRUE(AM::OnNextLevel(shown));
    AM::setDiamondCnt(80);
    {
        vfs.failWritesFrom(0, SQLITE_FULL);
        AM::OnFinishLevel(2);
        AM::setDiamondCnt(AM::coinSum(AM::DiamondCnt(), 30));
        EXPECT_TRUE(AM::OnNextLevel(shown));
        EXPECT_EQ(AM::currModelName(), "Welcome");
        EXPECT_EQ(AM::currLevelIndex(), 2);
        EXPECT_EQ(AM::GetStarNum("Welcome", 1), 2);
        EXPECT_EQ(AM::DiamondCnt(), 110);
        EXPECT_NE(PrefsStore::saveProblem(), "");
        ASSERT_GT(vfs.refused(), 0);
        vfs.recover();
        AM::setMusic(true);  // the next write saves what waited
        EXPECT_EQ(PrefsStore::saveProblem(), "");
    }
    start();
    EXPECT_EQ(AM::currLevelIndex(), 2);
    EXPECT_EQ(AM::GetStarNum("Welcome", 1), 2);
    EXPECT_EQ(AM::GetPassedLevelCount("Welcome"), 2);
    EXPECT_EQ(AM::DiamondCnt(), 110);
}

// A full disk at start: the healthy store is read read-only, so the game
// continues where the player was, and it is saved again once space is free.
TEST_F(ProgressOnSqlite, FullDiskAtStartContinuesAtTheStoredPlace) {
    start();
    AM::gotoGroupLevel("Exercise", 2);
    AM::OnFinishLevel(3);
    PrefsStore::use(nullptr);

    FaultVfs vfs;
    vfs.failWritesFrom(0, SQLITE_FULL);
    start();
    std::string group;
    int index = -1;
    AM::currHighestGroup(group, index);
    EXPECT_EQ(group, "Exercise");
    EXPECT_EQ(index, 3);
    EXPECT_EQ(AM::GetStarNum("Exercise", 2), 3);
    EXPECT_NE(PrefsStore::saveProblem(), "");
    AM::gotoGroupLevel("Exercise", 3);
    AM::OnFinishLevel(1);

    vfs.recover();
    AM::setVibrate(true);
    EXPECT_EQ(PrefsStore::saveProblem(), "");
    start();
    EXPECT_TRUE(beside("prefs.sqlite3.corrupt-").empty());
    EXPECT_EQ(AM::GetPassedLevelCount("Exercise"), 4);
    EXPECT_EQ(AM::GetStarNum("Exercise", 3), 1);
}

// A mark written as text by something else keeps the store on disk too;
// the rule that does empty it leaves a copy of the file first.
TEST_F(ProgressOnSqlite, VersionMarkDamageKeepsTheFileAndAResetKeepsACopy) {
    start();
    AM::gotoGroupLevel("Exercise", 1);
    AM::setDiamondCnt(70);
    PrefsStore::use(nullptr);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET int_value='abc' WHERE key='Version_1.0.9'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    {
        Log::Capture log;
        start();
        EXPECT_EQ(AM::DiamondCnt(), 70);
        EXPECT_EQ(AM::currModelName(), "Exercise");
        EXPECT_EQ(log.errors().size(), 1u);
        EXPECT_TRUE(beside("prefs.sqlite3.before-reset-").empty());
    }
    PrefsStore::setInt("Version_1.0.9", 0);
    start();
    EXPECT_EQ(AM::DiamondCnt(), 0);
    const auto copies = beside("prefs.sqlite3.before-reset-");
    ASSERT_EQ(copies.size(), 1u);
    auto copy = engine::SqlitePrefs::open(copies[0]);
    EXPECT_EQ(copy->findInt("game_coin"), 70);
    EXPECT_EQ(copy->findString("game_mode"), "Exercise");
}
