/*
 * Keeps each day's best result and derives the streak from two stored values: a count and the day
 * number it last changed. recordSolve does the writing, while the other queries read through
 * ApplicationModel::storedInt. A lapsed streak is not erased on reading; streak() reports 0 and
 * the next same-day solve restarts the count at 1.
 */
#include "game/progress/DailyProgress.h"

#include "engine/PrefsStore.h"
#include "game/progress/ApplicationModel.h"

#include <climits>
#include <ctime>

using engine::PrefsStore;

namespace {

// Day numbers a stored streak day may hold: the dates the game knows.
int64_t firstDay() { return DailyPuzzle::dayNumber({DailyPuzzle::kFirstYear, 1, 1}); }
int64_t lastDay() { return DailyPuzzle::dayNumber({DailyPuzzle::kLastYear, 12, 31}); }

// The last day counted, or none before the first solve.
std::optional<int64_t> streakDay() {
    if (!PrefsStore::hasKey(DailyProgress::kStreakDayKey)) return std::nullopt;
    const int v = ApplicationModel::storedInt(DailyProgress::kStreakDayKey, -1, -1, static_cast<int>(lastDay()));
    if (v < firstDay()) return std::nullopt;
    return v;
}

int storedStreak() { return ApplicationModel::storedInt(DailyProgress::kStreakKey, 0, 0, INT_MAX); }

} // namespace

std::string DailyProgress::bestKey(CivilDate d) { return "daily_best_" + DailyPuzzle::formatDate(d); }
std::string DailyProgress::starsKey(CivilDate d) { return "daily_stars_" + DailyPuzzle::formatDate(d); }

DailyProgress::DayResult DailyProgress::result(CivilDate d) {
    DayResult r;
    r.best = ApplicationModel::storedInt(bestKey(d), 0, 0, kMaxMoves);
    // Stars count only beside a stored best, so a stars key on its own reads as 0.
    r.stars = r.best > 0 ? ApplicationModel::storedInt(starsKey(d), 0, 0, 3) : 0;
    return r;
}

DailyProgress::SolveOutcome DailyProgress::recordSolve(CivilDate date, CivilDate today, int moves, int stars) {
    SolveOutcome o;
    const int64_t day = DailyPuzzle::dayNumber(date);
    const int64_t now = DailyPuzzle::dayNumber(today);
    if (day > now || moves < 1) {
        o.streak = streak(today);
        return o;
    }
    o.recorded = true;
    moves = std::min(moves, kMaxMoves);
    stars = std::clamp(stars, 0, 3);

    PrefsStore::Batch together;
    // Read before the writes below, which compare against it. Moves and stars improve separately:
    // 12 moves with 2 stars, then 15 moves with 3 stars, leaves 12 and 3.
    const DayResult before = result(date);
    if (!before.solved() || moves < before.best) {
        PrefsStore::setInt(bestKey(date), moves);
        o.newBest = true;
    }
    if (stars > before.stars) PrefsStore::setInt(starsKey(date), stars);

    int count = storedStreak();
    const auto last = streakDay();
    // A second solve today, or a stored day ahead of a clock set back, changes nothing here. With
    // a count of 4 and last day 99, solving on day 100 gives 5; with last day 98 it gives 1.
    if (day == now && (!last || *last < now)) {
        count = last && *last == now - 1 ? (count == INT_MAX ? count : count + 1) : 1;
        PrefsStore::setInt(kStreakKey, count);
        PrefsStore::setInt(kStreakDayKey, static_cast<int>(now));
        o.streakGrew = true;
        if (count > bestStreak()) PrefsStore::setInt(kBestStreakKey, count);
    }
    o.streak = streak(today);
    return o;
}

int DailyProgress::streak(CivilDate today) {
    const auto last = streakDay();
    if (!last) return 0;
    // Yesterday is enough, since today can still be solved: last day 99 holds on day 100 and gives
    // 0 on day 101.
    return *last >= DailyPuzzle::dayNumber(today) - 1 ? storedStreak() : 0;
}

int DailyProgress::bestStreak() { return ApplicationModel::storedInt(kBestStreakKey, 0, 0, INT_MAX); }

std::vector<DailyProgress::DayResult> DailyProgress::month(int year, int month) {
    std::vector<DayResult> days;
    const int64_t first = DailyPuzzle::dayNumber({year, month, 1});
    // Ends when the date leaves the month, so no table of month lengths is needed.
    for (int64_t d = first; DailyPuzzle::dateOfDay(d).month == month; ++d) days.push_back(result(DailyPuzzle::dateOfDay(d)));
    return days;
}

CivilDate DailyProgress::today() {
    if (todayOverride) return *todayOverride;
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
