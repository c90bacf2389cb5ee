/*
 * Switches between home and the daily page through their Instance pointers, skipping a page that
 * has not been made.
 */
#include "game/screens/DailyNav.h"

#include "game/screens/DailyPage.h"
#include "game/screens/HomePage.h"

namespace DailyNav {

void openFromHome() {
    if (!DailyPage::Instance) return;
    if (HomePage::Instance) HomePage::Instance->Hide();
    // Chosen before Show, so the page comes up already at this month.
    DailyPage::Instance->showTodaysMonth();
    DailyPage::Instance->Show();
}

void backHome() {
    if (DailyPage::Instance) DailyPage::Instance->Hide();
    if (HomePage::Instance) HomePage::Instance->Show();
}

void showAfterPlay() {
    if (DailyPage::Instance) DailyPage::Instance->Show();
    else if (HomePage::Instance) HomePage::Instance->Show();
}

} // namespace DailyNav
