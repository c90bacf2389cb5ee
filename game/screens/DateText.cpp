/*
 * Builds player-facing text from string-table keys or star characters, clamping out-of-range
 * weekdays, months, bands and star counts to the nearest end.
 */
#include "game/screens/DateText.h"

#include "engine/Strings.h"

#include <algorithm>

using engine::tr;

namespace DateText {

// Keys run from 1 while days run from 0: day 0 asks for date.weekday.1, and day 9 is clamped to 6
// and asks for date.weekday.7.
std::string weekday(int day) { return tr("date.weekday." + std::to_string(std::clamp(day, 0, 6) + 1)); }

std::string monthYear(int year, int month) {
    return tr("date.month_year", {{"month", tr("date.month." + std::to_string(std::clamp(month, 1, 12)))}, {"year", std::to_string(year)}});
}

std::string day(CivilDate d) {
    return tr("date.day", {{"weekday", weekday(DailyPuzzle::weekday(d))},
                           {"day", std::to_string(d.day)},
                           {"month", tr("date.month_short." + std::to_string(std::clamp(d.month, 1, 12)))}});
}

std::string difficulty(int band) { return tr("daily.difficulty." + std::to_string(std::clamp(band, 1, DailyPuzzle::kBands))); }

std::string stars(int got) {
    got = std::clamp(got, 0, 3);
    std::string s;
    for (int k = 0; k < 3; ++k) s += k < got ? "\u2605" : "\u2606";
    return s;
}

} // namespace DateText
