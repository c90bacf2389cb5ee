#pragma once
// The daily puzzle's record in the progress store: each date's best moves
// and stars, and the streak of days solved in a row. A solve counts for the
// streak only on its own day; solving a past day from the calendar fills
// that day and leaves the streak alone. A day with no solve ends the streak.
// If the clock is set back past the last day counted, nothing is taken
// away: the streak stays as it was until the days catch up.

#include "game/board/DailyPuzzle.h"

#include <optional>
#include <string>
#include <vector>

class DailyProgress {
public:
    struct DayResult {
        int best = 0;  // fewest moves of a solve, 0 when the day is not solved
        int stars = 0; // most stars of a solve
        bool solved() const { return best > 0; }
        bool operator==(const DayResult&) const = default;
    };
    struct SolveOutcome {
        bool recorded = false; // false for a date after today (nothing stored)
        bool newBest = false;  // the day's best moves fell (or it was first solved)
        bool streakGrew = false;
        int streak = 0;        // the streak after the solve
    };

    static DayResult result(CivilDate date);
    // One solve of `date` on `today`: the day's best and stars, the streak
    // and the best streak, stored in one transaction.
    static SolveOutcome recordSolve(CivilDate date, CivilDate today, int moves, int stars);
    // The streak as it stands on `today`: 0 once a whole day went by unsolved.
    static int streak(CivilDate today);
    static int bestStreak();
    // Each day of a month, day 1 first.
    static std::vector<DayResult> month(int year, int month);

    // The device's local date, or the date set for tests and screenshots.
    static CivilDate today();
    static void setToday(std::optional<CivilDate> date) { todayOverride = date; }

    static std::string bestKey(CivilDate date);
    static std::string starsKey(CivilDate date);
    static constexpr const char* kStreakKey = "daily_streak";
    static constexpr const char* kStreakDayKey = "daily_streak_day";   // day number of the last day counted
    static constexpr const char* kBestStreakKey = "daily_streak_best";
    static constexpr int kMaxMoves = 100000;

private:
    static inline std::optional<CivilDate> todayOverride;
};
