#pragma once
// The shipped pool of daily puzzles, read once on first use, and which days
// have a puzzle to play: from the first day the daily puzzle ran to today.

#include "game/board/DailyPuzzle.h"

namespace DailyPool {

// The first day with a daily puzzle; earlier days have none to play.
inline constexpr CivilDate kFirstDay{2027, 1, 1};

// The pool, or null (with one error line the first time) when it cannot be read.
const LevelCatalogue* pool();
// The date's puzzle, or null when the pool is missing.
const LevelDesp* puzzle(CivilDate date);
// Whether a day can be played on `today`: not before the first day, not after today.
bool playable(CivilDate date, CivilDate today);

void resetForTest();

} // namespace DailyPool
