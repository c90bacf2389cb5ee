#include "game/screens/DailyEntry.h"

#include "engine/Strings.h"
#include "game/progress/DailyProgress.h"
#include "game/screens/DateText.h"
#include "game/screens/PageBase.h"

using namespace engine;

std::string DailyEntry::titleText() {
    return tr("home.daily", {{"difficulty", DateText::difficulty(DailyPuzzle::difficultyOf(DailyProgress::today()))}});
}

std::string DailyEntry::stateText() {
    const CivilDate today = DailyProgress::today();
    const auto r = DailyProgress::result(today);
    std::string s = r.solved() ? DateText::stars(r.stars) : tr("home.daily_new");
    if (const int n = DailyProgress::streak(today); n > 0) s += " · " + Strings::plural("home.daily_streak", n);
    return s;
}

void DailyEntry::refresh() {
    PageBase::setLabel(title, titleText());
    PageBase::setLabel(state, stateText());
}
