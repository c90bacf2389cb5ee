#pragma once
// The daily puzzle's rule: one puzzle of the shipped pool for each calendar
// date, the same for everyone on that date. The pool is ordered easiest
// first and cut into seven bands, one for each day of the week, Monday the
// easiest and Sunday the hardest. A date takes from its weekday's band the
// puzzle its week number picks through a fixed step that visits every
// puzzle of the band before any comes back, so a band of 57 puzzles gives a
// weekday 57 different puzzles in 57 weeks, and any 365 days in a row have
// 365 different puzzles.

#include "game/board/LevelCatalogue.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct CivilDate {
    int year = 1970;
    int month = 1; // 1 .. 12
    int day = 1;   // 1 .. days in the month

    auto operator<=>(const CivilDate&) const = default;
};

namespace DailyPuzzle {

inline constexpr int kFirstYear = 2000, kLastYear = 9999;
inline constexpr int kBands = 7;

// "YYYY-MM-DD" with a real day of the years kFirstYear .. kLastYear; else
// nullopt and why says what is wrong.
std::optional<CivilDate> parseDate(std::string_view text, std::string* why = nullptr);
std::string formatDate(CivilDate date);

// Days since 1970-01-01 and back.
int64_t dayNumber(CivilDate date);
CivilDate dateOfDay(int64_t day);
// 0 Monday .. 6 Sunday.
int weekday(CivilDate date);

// The difficulty band of a date: 1 on Monday .. 7 on Sunday, and its name.
int difficultyOf(CivilDate date);
const char* difficultyName(int band);

// The index of the date's puzzle in a pool of `size` puzzles ordered easiest
// first; -1 when the pool has fewer puzzles than bands.
int poolIndex(CivilDate date, int size);

// The pool's single group ("Daily") and the date's puzzle in it, or null
// when the pool has no group or too few puzzles.
const LevelDesp* puzzleFor(const LevelCatalogue& pool, CivilDate date);

inline constexpr const char* kPoolResource = "tessaroo/dailyPool";

} // namespace DailyPuzzle
