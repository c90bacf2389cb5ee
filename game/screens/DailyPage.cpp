/*
 * Keeps one month on show and fills the day, streak and calendar labels from DailyProgress and
 * DailyPool. The visible state is written by refresh(), which runs when the page is enabled and
 * when the month changes while it is up. A press on a day or on Play ends in playDay(), which
 * checks the day, remembers its month, hides the page and raises onPlayDay. The month survives
 * hiding, so coming back after a puzzle shows the same one, while opening from home resets it
 * first.
 */
#include "game/screens/DailyPage.h"

#include "engine/Strings.h"
#include "engine/ui/Ui.h"
#include "game/progress/DailyPool.h"
#include "game/progress/DailyProgress.h"
#include "game/screens/DailyNav.h"
#include "game/screens/DateText.h"
#include "game/screens/MusicController.h"

using namespace engine;

namespace {
// Days that cannot be played show a faint tile; their numbers stay readable.
constexpr float kClosedAlpha = 0.6f;
// Gold stars would melt into today's yellow tile: a deep amber there.
const Color kStarOnToday = Color::rgb(0xb45309);

CivilDate firstOfMonth(int year, int month) { return {year, month, 1}; }

// The month after (+1) or before (-1) one.
void stepMonth(int& year, int& month, int by) {
    // Months are counted in one running number so that year ends carry by themselves: January 2027
    // and -1 give 2027 * 12 + 0 - 1 = 24323, which is year 2026 and month 11 + 1 = 12.
    const int m = year * 12 + (month - 1) + by;
    year = m / 12;
    month = m % 12 + 1;
}
} // namespace

DailyPage::DailyPage() {
    if (!Instance) Instance = this;
}

DailyPage::~DailyPage() {
    if (Instance == this) Instance = nullptr;
}

void DailyPage::onEnable() {
    // Month 0 stands for no month chosen yet; a month set earlier is kept.
    if (month_ == 0) {
        const CivilDate today = DailyProgress::today();
        year_ = today.year;
        month_ = today.month;
    }
    refresh();
}

void DailyPage::showTodaysMonth() {
    const CivilDate today = DailyProgress::today();
    showMonth(today.year, today.month);
}

void DailyPage::showMonth(int year, int month) {
    year_ = year;
    month_ = month;
    // While hidden the month is just stored, and onEnable() draws it.
    if (node().activeInHierarchy()) refresh();
}

int DailyPage::firstCell() const { return DailyPuzzle::weekday(firstOfMonth(year_, month_)); }

Node* DailyPage::cellOf(int day) const {
    // In a month that starts on a Friday (weekday 4), day 1 is cell 4 and day 10 is cell 13.
    const int i = firstCell() + day - 1;
    return day >= 1 && i < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(i)] : nullptr;
}

void DailyPage::refresh() {
    const CivilDate today = DailyProgress::today();
    const auto mine = DailyProgress::result(today);
    setLabel(dayTitle, tr("daily.today", {{"date", DateText::day(today)}, {"difficulty", DateText::difficulty(DailyPuzzle::difficultyOf(today))}}));
    setLabel(dayState, mine.solved() ? Strings::plural("daily.solved", mine.best, {{"stars", DateText::stars(mine.stars)}}) : tr("daily.not_solved"));
    setLabel(streakLine, tr("daily.streaks", {{"streak", Strings::plural("daily.streak", DailyProgress::streak(today))},
                                               {"best", std::to_string(DailyProgress::bestStreak())}}));
    setLabel(monthTitle, DateText::monthYear(year_, month_));

    // The months that hold a playable day: from the first day's to today's.
    const int shown = year_ * 12 + month_;
    const int first = DailyPool::kFirstDay.year * 12 + DailyPool::kFirstDay.month;
    const int last = today.year * 12 + today.month;
    if (auto* b = prevBtn ? prevBtn->getComponent<Button>() : nullptr) b->setInteractable(shown > first);
    if (auto* b = nextBtn ? nextBtn->getComponent<Button>() : nullptr) b->setInteractable(shown < last);

    const std::vector<DailyProgress::DayResult> days = DailyProgress::month(year_, month_);
    const int at = firstCell();
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        Node* cell = cells[static_cast<size_t>(i)];
        // The inverse of cellOf(): with day 1 in cell 4, cell 3 gives day 0 and is hidden, as are
        // the cells past the month's last day.
        const int day = i - at + 1;
        if (day < 1 || day > static_cast<int>(days.size())) {
            cell->setActive(false);
            continue;
        }
        cell->setActive(true);
        const CivilDate date{year_, month_, day};
        const DailyProgress::DayResult& r = days[static_cast<size_t>(day - 1)];
        // A day inside the playable range still stays closed when the pool gives no puzzle for it.
        const bool open = DailyPool::playable(date, today) && DailyPool::puzzle(date);
        setLabel(cell->childNamed("num"), std::to_string(day));
        if (auto* img = cell->getComponent<Image>()) {
            img->sprite = date == today ? todayTile : dayTile;
            img->setColor(Color::white().withAlpha(open ? 1.0f : kClosedAlpha));
        }
        if (auto* b = cell->getComponent<Button>()) {
            b->setInteractable(open);
            // A cell stands for another date once the month changes, so its listener is set anew
            // with the date held by value.
            b->setListener([this, date] { playDay(date); });
        }
        if (Node* slot = cell->childNamed("slot")) slot->setActive(r.solved());
        if (Node* stars = cell->childNamed("stars")) {
            stars->setActive(r.solved());
            for (int k = 0; k < 3; ++k)
                if (Node* s = stars->childNamed("s" + std::to_string(k))) {
                    s->setActive(k < r.stars);
                    if (auto* img = s->getComponent<Image>()) img->setColor(date == today ? kStarOnToday : Color::white());
                }
        }
    }
}

void DailyPage::playDay(CivilDate day) {
    // Play reaches this without a cell's open check, so the range is tested here too.
    if (!DailyPool::playable(day, DailyProgress::today())) return;
    MusicController::PlayMusicByName("Click");
    // Set before hiding, so the calendar returns at the played day's month even when Play was
    // pressed while another month was shown.
    year_ = day.year;
    month_ = day.month;
    Hide();
    onPlayDay.emit(day);
}

void DailyPage::OnPlayToday() { playDay(DailyProgress::today()); }

void DailyPage::OnPrevMonth() {
    MusicController::PlayMusicByName("Click");
    int y = year_, m = month_;
    stepMonth(y, m, -1);
    if (y * 12 + m >= DailyPool::kFirstDay.year * 12 + DailyPool::kFirstDay.month) showMonth(y, m);
}

void DailyPage::OnNextMonth() {
    MusicController::PlayMusicByName("Click");
    const CivilDate today = DailyProgress::today();
    int y = year_, m = month_;
    stepMonth(y, m, 1);
    if (y * 12 + m <= today.year * 12 + today.month) showMonth(y, m);
}

void DailyPage::OnReturnClick() {
    MusicController::PlayMusicByName("Click");
    DailyNav::backHome();
}
