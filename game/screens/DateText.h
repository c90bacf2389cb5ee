#pragma once
// Dates as the player reads them, in the player's language: the names of
// the weekdays and months and the order of a date's parts come from the
// string tables, so no locale library is needed.

#include "game/board/DailyPuzzle.h"

#include <string>

namespace DateText {

// The short name of a weekday, 0 Monday .. 6 Sunday ("Mon").
std::string weekday(int day);
// A month's name as a calendar's heading gives it, with its year ("January 2027").
std::string monthYear(int year, int month);
// A day with its weekday and month ("Mon 4 Jan").
std::string day(CivilDate date);
// The name of a daily difficulty band, 1 (Monday's) .. 7 (Sunday's).
std::string difficulty(int band);
// Stars as the game writes them: filled then empty, three in all ("★★☆").
std::string stars(int got);

} // namespace DateText
