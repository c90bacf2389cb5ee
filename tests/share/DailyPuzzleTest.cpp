/*
 * Checks the calendar arithmetic behind the daily puzzle, then the rule that turns a date into a
 * board. Dates go from text to a day number and back; the rule tests walk day numbers, take a pool
 * index for each and use the weekday as its difficulty band, 0 for Monday to 6 for Sunday. The
 * rule tests share one catalogue, read from disk on first use. Fixed puzzles are compared by share
 * code, so a change in the code format fails here too.
 */
#include "game/board/DailyPuzzle.h"
#include "game/board/ShareCode.h"
#include "game/solver/LevelSolve.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const LevelCatalogue& pool() {
    // If the read fails, the first caller records the failure and the empty catalogue stays for
    // the whole run, so later callers get a null puzzle.
    static const LevelCatalogue cat = [] {
        std::string why;
        auto c = LevelCatalogue::readFile(std::filesystem::path(GLIMBROOK_SOURCE_ASSETS) / "Resources" / "tessaroo" / "dailyPool.json", &why);
        EXPECT_TRUE(c) << why;
        return c ? *c : LevelCatalogue{};
    }();
    return cat;
}

CivilDate date(const char* text) {
    auto d = DailyPuzzle::parseDate(text);
    EXPECT_TRUE(d) << text;
    // A text that does not parse fails the test but still yields a default date, where value()
    // would throw.
    return d.value_or(CivilDate{});
}

} // namespace

TEST(DailyDate, DayNumbersAndWeekdays) {
    struct Case {
        const char* text;
        int64_t day;
        int weekday; // 0 Monday
    };
    // Day 0 is 1970-01-01, a Thursday, so the weekday is (day + 3) mod 7: 20822 + 3 = 20825 = 7 *
    // 2975 gives 0, Monday.
    const Case cases[] = {
        {"2000-01-01", 10957, 5}, {"2000-02-29", 11016, 1}, {"2000-03-01", 11017, 2}, {"2026-12-31", 20818, 3},
        {"2027-01-01", 20819, 4}, {"2027-01-04", 20822, 0}, {"2028-02-29", 21243, 1}, {"2100-03-01", 47541, 0},
        {"9999-12-31", 2932896, 4},
    };
    for (const Case& c : cases) {
        const CivilDate d = date(c.text);
        EXPECT_EQ(DailyPuzzle::dayNumber(d), c.day) << c.text;
        EXPECT_EQ(DailyPuzzle::weekday(d), c.weekday) << c.text;
        EXPECT_EQ(DailyPuzzle::dateOfDay(c.day), d) << c.text;
        EXPECT_EQ(DailyPuzzle::formatDate(d), c.text);
    }
    // Every day of a few centuries goes there and back, one day apart.
    for (int64_t n = DailyPuzzle::dayNumber({2000, 1, 1}); n < DailyPuzzle::dayNumber({2400, 3, 1}); ++n) {
        // The range is a full 400-year leap cycle and runs on to 29 February 2400; 2100, 2200 and
        // 2300 have no leap day.
        const CivilDate d = DailyPuzzle::dateOfDay(n);
        ASSERT_EQ(DailyPuzzle::dayNumber(d), n);
        ASSERT_TRUE(DailyPuzzle::parseDate(DailyPuzzle::formatDate(d))) << DailyPuzzle::formatDate(d);
    }
}

TEST(DailyDate, BadDatesAreRefused) {
    // "+027-01-04" and "2027-0a-04" have the right length and dashes, so it takes a check of the
    // digits to refuse them.
    const char* bad[] = {"", "2027-1-04", "2027/01/04", "27-01-04", "2027-01-04x", "2027-13-01", "2027-00-10",
                         "2027-02-29", "2100-02-29", "2027-04-31", "2027-01-00", "1999-12-31", "+027-01-04", "2027-0a-04"};
    for (const char* text : bad) {
        std::string why;
        EXPECT_FALSE(DailyPuzzle::parseDate(text, &why)) << text;
        EXPECT_NE(why.find(std::string("\"") + text + "\""), std::string::npos) << why;
    }
}

// Fixed dates keep their puzzles: a change to the rule or the pool shows here.
TEST(DailyPuzzleRule, FixedDatesGiveFixedCodes) {
    struct Case {
        const char* date;
        const char* code;
    };
    const Case cases[] = {
        {"2027-01-04", "1ItYGrF"},
        {"2027-01-10", "16y7TthDXCbTz6uNJ"},
        {"2027-07-15", "12c1ymCL6mAp2gv"},
        {"2030-02-28", "114uvRXD5ZIFuEf"},
    };
    for (const Case& c : cases) {
        const LevelDesp* lv = DailyPuzzle::puzzleFor(pool(), date(c.date));
        ASSERT_NE(lv, nullptr);
        EXPECT_EQ(ShareCode::encode(*lv).value_or(""), c.code) << c.date;
    }
}

// A year from a few start dates: 365 different boards, each solved in the
// pool's optimum, harder through the week with Sunday the hardest.
TEST(DailyPuzzleRule, AYearHasNoRepeatsAndFollowsTheWeek) {
    const int size = static_cast<int>(pool().groups.at(0).levels.size());
    ASSERT_GE(size, 365);
    for (const char* start : {"2027-01-04", "2027-03-17", "2028-02-29", "2031-12-28"}) {
        std::set<int> seen;
        double sum[DailyPuzzle::kBands] = {};
        int count[DailyPuzzle::kBands] = {};
        const int64_t first = DailyPuzzle::dayNumber(date(start));
        for (int64_t n = first; n < first + 365; ++n) {
            const CivilDate d = DailyPuzzle::dateOfDay(n);
            const int i = DailyPuzzle::poolIndex(d, size);
            ASSERT_GE(i, 0);
            ASSERT_LT(i, size);
            EXPECT_TRUE(seen.insert(i).second) << start << ": " << DailyPuzzle::formatDate(d) << " repeats puzzle " << i;
            const int b = DailyPuzzle::weekday(d);
            // The pool is easiest first: the index is its difficulty rank.
            sum[b] += i;
            ++count[b];
        }
        // Averages, because 365 days are 52 weeks and a day: the start's weekday comes 53 times,
        // the others 52, which would tilt plain sums.
        for (int b = 1; b < DailyPuzzle::kBands; ++b) EXPECT_GT(sum[b] / count[b], sum[b - 1] / count[b - 1]) << start << " band " << b;
    }
    // Each puzzle of one year, through its code, solved again here.
    const int64_t first = DailyPuzzle::dayNumber(date("2027-01-04"));
    for (int64_t n = first; n < first + 365; ++n) {
        const LevelDesp* lv = DailyPuzzle::puzzleFor(pool(), DailyPuzzle::dateOfDay(n));
        ASSERT_NE(lv, nullptr);
        std::string why;
        auto opened = LevelSolve::openCode(ShareCode::encode(*lv).value_or(""), &why);
        ASSERT_TRUE(opened) << why;
        EXPECT_EQ(opened->minSteps, lv->minSteps) << DailyPuzzle::formatDate(DailyPuzzle::dateOfDay(n));
    }
}

TEST(DailyPuzzleRule, DifficultyNamesFollowTheWeek) {
    EXPECT_EQ(DailyPuzzle::difficultyOf(date("2027-01-04")), 1);
    EXPECT_EQ(DailyPuzzle::difficultyOf(date("2027-01-10")), 7);
    EXPECT_STREQ(DailyPuzzle::difficultyName(7), "Hardest");
    // Six boards are fewer than the seven weekday bands; the answer is then -1, which must not be
    // used as an index.
    EXPECT_EQ(DailyPuzzle::poolIndex(date("2027-01-04"), 6), -1);
    EXPECT_EQ(DailyPuzzle::puzzleFor(LevelCatalogue{}, date("2027-01-04")), nullptr);
}
