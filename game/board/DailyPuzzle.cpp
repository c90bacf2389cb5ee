#include "game/board/DailyPuzzle.h"

#include <cstdio>
#include <numeric>

namespace DailyPuzzle {

namespace {

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from 1970-01-01 (a Thursday) to the Monday that starts the date's week.
constexpr int64_t kMondayShift = 3;

// The band [first, first + count) of `size` puzzles.
void band(int b, int size, int& first, int& count) {
    first = b * size / kBands;
    count = (b + 1) * size / kBands - first;
}

// The smallest step from 23 up that shares no factor with the band's size,
// so stepping through the band visits every puzzle once a round.
int stepFor(int count) {
    int s = 23;
    while (std::gcd(s, count) != 1) ++s;
    return s;
}

} // namespace

std::optional<CivilDate> parseDate(std::string_view t, std::string* why) {
    auto fail = [why, t](std::string msg) -> std::optional<CivilDate> {
        if (why) *why = "date \"" + std::string(t) + "\": " + std::move(msg);
        return std::nullopt;
    };
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return fail("not of the form YYYY-MM-DD");
    auto number = [t](size_t from, size_t n, int& out) {
        out = 0;
        for (size_t i = from; i < from + n; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            out = out * 10 + (t[i] - '0');
        }
        return true;
    };
    CivilDate d;
    if (!number(0, 4, d.year) || !number(5, 2, d.month) || !number(8, 2, d.day)) return fail("not of the form YYYY-MM-DD");
    if (d.year < kFirstYear || d.year > kLastYear)
        return fail("the year is outside " + std::to_string(kFirstYear) + " .. " + std::to_string(kLastYear));
    if (d.month < 1 || d.month > 12) return fail("there is no month " + std::to_string(d.month));
    if (d.day < 1 || d.day > daysIn(d.year, d.month)) return fail("that month has no day " + std::to_string(d.day));
    return d;
}

std::string formatDate(CivilDate d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

// Howard Hinnant's days_from_civil and civil_from_days.
int64_t dayNumber(CivilDate d) {
    const int64_t y = d.month <= 2 ? d.year - 1 : d.year;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t mp = (d.month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate dateOfDay(int64_t z) {
    z += 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

int weekday(CivilDate d) {
    const int64_t n = dayNumber(d) + kMondayShift;
    return static_cast<int>(n - floorDiv(n, 7) * 7);
}

int difficultyOf(CivilDate d) { return weekday(d) + 1; }

const char* difficultyName(int b) {
    static constexpr const char* kNames[] = {"Gentle", "Easy", "Steady", "Tricky", "Hard", "Tough", "Hardest"};
    return b >= 1 && b <= kBands ? kNames[b - 1] : "";
}

int poolIndex(CivilDate d, int size) {
    if (size < kBands) return -1;
    const int b = weekday(d);
    int first = 0, count = 0;
    band(b, size, first, count);
    const int64_t week = floorDiv(dayNumber(d) + kMondayShift, 7);
    const int64_t step = stepFor(count);
    const int64_t at = (week * step + 7 * b) % count;
    return first + static_cast<int>(at < 0 ? at + count : at);
}

const LevelDesp* puzzleFor(const LevelCatalogue& pool, CivilDate d) {
    if (pool.groups.empty()) return nullptr;
    const auto& levels = pool.groups.front().levels;
    const int i = poolIndex(d, static_cast<int>(levels.size()));
    return i < 0 ? nullptr : &levels[static_cast<size_t>(i)];
}

} // namespace DailyPuzzle
