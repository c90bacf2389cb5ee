#pragma once
// Every way onto and off the daily page, in one place: from home's Daily
// entry, back home, and back to it once a daily puzzle is done.

namespace DailyNav {

// Home hidden, the daily page shown at today's month.
void openFromHome();
// The daily page hidden, home shown.
void backHome();
// The daily page shown again at the month it showed (the play page already hidden).
void showAfterPlay();

} // namespace DailyNav
