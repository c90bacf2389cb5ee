#include "engine/PrefsStore.h"
#include "game/progress/ApplicationModel.h"
#include "game/progress/DailyProgress.h"
#include "tests/support/FaultVfs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using engine::MemoryPrefs;
using engine::PrefsBackend;
using engine::PrefsStore;

namespace {

// A memory store that notes whether each write came inside a batch.
class BatchWatch final : public PrefsBackend {
public:
    std::optional<int> findInt(std::string_view k) override { return mem.findInt(k); }
    std::optional<std::string> findString(std::string_view k) override { return mem.findString(k); }
    void setInt(std::string_view k, int v) override {
        mem.setInt(k, v);
        (depth > 0 ? inBatch : outside)++;
    }
    void setString(std::string_view k, std::string_view v) override {
        mem.setString(k, v);
        (depth > 0 ? inBatch : outside)++;
    }
    bool hasKey(std::string_view k) override { return mem.hasKey(k); }
    void deleteKey(std::string_view k) override { mem.deleteKey(k); }
    void deleteAll() override { mem.deleteAll(); }
    void beginBatch() override { ++depth; }
    void endBatch() override {
        if (--depth == 0) ++batches;
    }

    MemoryPrefs mem;
    int depth = 0, inBatch = 0, outside = 0, batches = 0;
};

CivilDate on(const char* text) { return DailyPuzzle::parseDate(text).value(); }

class Daily : public ::testing::Test {
protected:
    void SetUp() override {
        auto w = std::make_unique<BatchWatch>();
        watch = w.get();
        PrefsStore::use(std::move(w));
        ApplicationModel::resetForTest();
    }
    void TearDown() override {
        PrefsStore::use(nullptr);
        ApplicationModel::resetForTest();
    }
    // Solves each date on that same day.
    void solveEach(std::initializer_list<const char*> days) {
        for (const char* d : days) DailyProgress::recordSolve(on(d), on(d), 10, 2);
    }
    BatchWatch* watch = nullptr;
};

} // namespace

TEST_F(Daily, BestMovesAndStarsOfADay) {
    const CivilDate d = on("2027-01-04");
    EXPECT_FALSE(DailyProgress::result(d).solved());
    auto o = DailyProgress::recordSolve(d, d, 14, 1);
    EXPECT_TRUE(o.recorded);
    EXPECT_TRUE(o.newBest);
    EXPECT_EQ(DailyProgress::result(d), (DailyProgress::DayResult{14, 1}));
    o = DailyProgress::recordSolve(d, d, 16, 0);
    EXPECT_FALSE(o.newBest);
    EXPECT_EQ(DailyProgress::result(d), (DailyProgress::DayResult{14, 1}));
    o = DailyProgress::recordSolve(d, d, 12, 3);
    EXPECT_TRUE(o.newBest);
    EXPECT_EQ(DailyProgress::result(d), (DailyProgress::DayResult{12, 3}));
    // Each solve's writes reach the store together.
    EXPECT_EQ(watch->outside, 0);
    EXPECT_EQ(watch->batches, 3);
    // Other days are untouched; a day after today cannot be solved.
    EXPECT_FALSE(DailyProgress::result(on("2027-01-05")).solved());
    o = DailyProgress::recordSolve(on("2027-01-05"), d, 9, 3);
    EXPECT_FALSE(o.recorded);
    EXPECT_FALSE(DailyProgress::result(on("2027-01-05")).solved());
}

// Streaks over month and year ends, leap days, a missed day, past days
// solved from the calendar, and the clock set back.
TEST_F(Daily, StreakRules) {
    solveEach({"2027-12-30", "2027-12-31", "2028-01-01"});
    EXPECT_EQ(DailyProgress::streak(on("2028-01-01")), 3);
    EXPECT_EQ(DailyProgress::streak(on("2028-01-02")), 3) << "today is not over yet";
    EXPECT_EQ(DailyProgress::streak(on("2028-01-03")), 0) << "a whole day went by";

    solveEach({"2028-02-28", "2028-02-29", "2028-03-01"});
    EXPECT_EQ(DailyProgress::streak(on("2028-03-01")), 1 + 2) << "a missed day ended the old streak";
    EXPECT_EQ(DailyProgress::bestStreak(), 3);
    solveEach({"2028-03-02", "2028-03-03"});
    EXPECT_EQ(DailyProgress::streak(on("2028-03-03")), 5);
    EXPECT_EQ(DailyProgress::bestStreak(), 5);

    // Solving again on the same day, or a past day, leaves the streak.
    auto o = DailyProgress::recordSolve(on("2028-03-03"), on("2028-03-03"), 8, 3);
    EXPECT_FALSE(o.streakGrew);
    EXPECT_EQ(o.streak, 5);
    o = DailyProgress::recordSolve(on("2028-01-15"), on("2028-03-04"), 8, 3);
    EXPECT_TRUE(o.recorded);
    EXPECT_FALSE(o.streakGrew);
    EXPECT_EQ(o.streak, 5);
    EXPECT_TRUE(DailyProgress::result(on("2028-01-15")).solved()) << "the calendar is filled";
    // Today's solve goes on from there.
    o = DailyProgress::recordSolve(on("2028-03-04"), on("2028-03-04"), 8, 3);
    EXPECT_TRUE(o.streakGrew);
    EXPECT_EQ(o.streak, 6);

    // The clock set back two days: the streak stands, a solve there takes
    // nothing away, and the days after the real one go on.
    EXPECT_EQ(DailyProgress::streak(on("2028-03-02")), 6);
    o = DailyProgress::recordSolve(on("2028-03-02"), on("2028-03-02"), 8, 3);
    EXPECT_EQ(o.streak, 6);
    o = DailyProgress::recordSolve(on("2028-03-05"), on("2028-03-05"), 8, 3);
    EXPECT_EQ(o.streak, 7);
}

TEST_F(Daily, StreakOverAWholeYear) {
    const int64_t first = DailyPuzzle::dayNumber(on("2027-06-01"));
    for (int64_t n = first; n < first + 400; ++n) {
        const CivilDate d = DailyPuzzle::dateOfDay(n);
        if (n == first + 200) continue; // one day missed
        const auto o = DailyProgress::recordSolve(d, d, 10, 3);
        ASSERT_EQ(o.streak, n < first + 200 ? n - first + 1 : n - first - 200) << DailyPuzzle::formatDate(d);
    }
    EXPECT_EQ(DailyProgress::bestStreak(), 200);
}

TEST_F(Daily, MonthCalendar) {
    DailyProgress::recordSolve(on("2028-02-01"), on("2028-02-29"), 11, 3);
    DailyProgress::recordSolve(on("2028-02-29"), on("2028-02-29"), 20, 1);
    DailyProgress::recordSolve(on("2028-03-01"), on("2028-03-01"), 20, 1);
    const auto feb = DailyProgress::month(2028, 2);
    ASSERT_EQ(feb.size(), 29u);
    EXPECT_EQ(feb[0], (DailyProgress::DayResult{11, 3}));
    EXPECT_EQ(feb[28], (DailyProgress::DayResult{20, 1}));
    for (size_t i = 1; i < 28; ++i) EXPECT_FALSE(feb[i].solved()) << i;
    EXPECT_EQ(DailyProgress::month(2027, 2).size(), 28u);
    EXPECT_EQ(DailyProgress::month(2027, 12).size(), 31u);
}

// Values a broken or edited store holds are read within their ranges.
TEST_F(Daily, StoredValuesOutOfRange) {
    const CivilDate d = on("2027-01-04");
    PrefsStore::setInt(DailyProgress::bestKey(d), -4);
    PrefsStore::setInt(DailyProgress::starsKey(d), 9);
    EXPECT_FALSE(DailyProgress::result(d).solved());
    PrefsStore::setInt(DailyProgress::bestKey(d), 7);
    EXPECT_EQ(DailyProgress::result(d), (DailyProgress::DayResult{7, 3}));
    PrefsStore::setString(DailyProgress::kStreakDayKey, "yesterday");
    PrefsStore::setInt(DailyProgress::kStreakKey, 40);
    EXPECT_EQ(DailyProgress::streak(d), 0);
    const auto o = DailyProgress::recordSolve(d, d, 5, 3);
    EXPECT_EQ(o.streak, 1);
}

TEST_F(Daily, TodayCanBeSet) {
    DailyProgress::setToday(on("2031-05-06"));
    EXPECT_EQ(DailyProgress::today(), on("2031-05-06"));
    DailyProgress::setToday(std::nullopt);
    EXPECT_GE(DailyProgress::today().year, 2026);
}

// The store's faults under a daily solve: writes refused from the first,
// second or third on (a full disk, an I/O error), then the game killed. A
// solve is one transaction, so after the kill the day and the streak are
// both as they were or both as played, and the day before is whole. With
// writing back before the kill, the solve is saved at the next write.
TEST(DailyFaults, ASolveIsStoredWholeOrNotAtAllAndSavedOnceWritingWorks) {
    const CivilDate mon = on("2027-01-04"), tue = on("2027-01-05");
    const DailyProgress::DayResult monday{9, 2}, tuesday{7, 3};
    for (const int code : {SQLITE_FULL, SQLITE_IOERR_WRITE})
        for (int from : {0, 1, 2}) {
            for (bool recovers : {false, true}) {
                const std::string what = "code " + std::to_string(code) + " from write " + std::to_string(from) + (recovers ? ", recovered" : ", killed");
                TempDir dir;
                const auto file = dir / "prefs.sqlite3";
                ApplicationModel::resetForTest();
                PrefsStore::use(engine::SqlitePrefs::open(file));
                DailyProgress::recordSolve(mon, mon, monday.best, monday.stars);
                {
                    FaultVfs vfs;
                    PrefsStore::use(engine::SqlitePrefs::open(file));
                    vfs.failWritesFrom(from, code);
                    const auto o = DailyProgress::recordSolve(tue, tue, tuesday.best, tuesday.stars);
                    // Read back as played while the disk refuses.
                    EXPECT_TRUE(o.recorded) << what;
                    EXPECT_EQ(DailyProgress::result(tue), tuesday) << what;
                    EXPECT_EQ(DailyProgress::streak(tue), 2) << what;
                    if (recovers) {
                        vfs.recover();
                        PrefsStore::setInt("music", 0);
                    } else {
                        vfs.failWritesFrom(0, code);
                    }
                    PrefsStore::use(nullptr);
                }
                PrefsStore::use(engine::SqlitePrefs::open(file));
                EXPECT_EQ(DailyProgress::result(mon), monday) << what;
                const auto day = DailyProgress::result(tue);
                const int streak = DailyProgress::streak(tue);
                if (recovers || day.solved()) {
                    EXPECT_EQ(day, tuesday) << what;
                    EXPECT_EQ(streak, 2) << what;
                    EXPECT_EQ(DailyProgress::bestStreak(), 2) << what;
                } else {
                    EXPECT_EQ(streak, 1) << what << ": the day was lost, so was its streak";
                    EXPECT_EQ(DailyProgress::bestStreak(), 1) << what;
                }
                PrefsStore::use(nullptr);
            }
        }
    ApplicationModel::resetForTest();
}
