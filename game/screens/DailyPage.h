#pragma once
// The daily puzzle's page: today's puzzle (its day, difficulty and result,
// and Play), the streak and the best streak, and a month calendar with the
// stars of each solved day, today marked. Days from the first daily puzzle
// to today can be played; the months before the first and after today's
// cannot be reached. Playing a day raises onPlayDay with it, after the page
// is hidden.

#include "engine/Signal.h"
#include "engine/Sprite.h"
#include "game/board/DailyPuzzle.h"
#include "game/screens/PageBase.h"

#include <vector>

class DailyPage final : public PageBase {
public:
    // The first daily page made; cleared when it goes.
    static inline DailyPage* Instance = nullptr;
    DailyPage();
    ~DailyPage() override;

    // A calendar's six weeks of seven days, Monday first.
    static constexpr int kWeeks = 6;
    static constexpr int kCells = 7 * kWeeks;

    engine::Node* dayTitle = nullptr;    // label: today's day and difficulty
    engine::Node* dayState = nullptr;    // label: today's result
    engine::Node* streakLine = nullptr;  // label: the streak and the best
    engine::Node* monthTitle = nullptr;  // label: the calendar's month
    engine::Node* prevBtn = nullptr;     // the months before and after
    engine::Node* nextBtn = nullptr;
    // kCells buttons, each with "num", "slot" and "stars" (s0..s2).
    std::vector<engine::Node*> cells;
    // A day's tile, and today's (as the level list marks the level to play).
    engine::SpritePtr dayTile, todayTile;

    engine::Signal<CivilDate> onPlayDay;

    // The month the calendar shows (today's until another is chosen).
    int shownYear() const { return year_; }
    int shownMonth() const { return month_; }
    // The calendar back at today's month, as when the page is opened from home.
    void showTodaysMonth();
    void showMonth(int year, int month);
    // The cell of a day of the shown month, or null.
    engine::Node* cellOf(int day) const;

    void OnPlayToday();
    void OnPrevMonth();
    void OnNextMonth();
    void OnReturnClick();

    void onEnable() override;
    const char* typeName() const override { return "DailyPage"; }

private:
    void refresh();
    void playDay(CivilDate day);
    // Where day 1 of the shown month sits in the grid (its weekday).
    int firstCell() const;

    int year_ = 0, month_ = 0;
};
