#pragma once
// A board played as its own mode in the play controller, apart from the
// catalogue: a shared puzzle (opened from a share code that is no catalogue
// level) or a day's daily puzzle. While one is open the level's course plays
// its board (its optimum from the solver as the minimum for the stars); a
// shared puzzle's result goes to the shared puzzles' history, a daily one's
// to that day's daily record. The catalogue's progress, the star bar towards
// a reward box and the level to continue at stay as they were. One part of
// LevelFlow.

#include "game/board/DailyPuzzle.h"
#include "game/board/LevelDesp.h"

#include <optional>
#include <string>

struct RoundResult;

class SharedPlay {
public:
    bool active() const { return open_.has_value(); }
    // The board with its optimum as minSteps; only while active.
    const LevelDesp& board() const { return open_->board; }
    const std::string& code() const { return open_->code; }
    // The day of an open daily puzzle; none for a shared puzzle.
    std::optional<CivilDate> day() const { return open_ ? open_->day : std::nullopt; }
    // The play page's title: "Shared puzzle", or "Daily · Mon 4 Jan · Gentle".
    std::string title() const;

    void open(std::string code, const LevelDesp& board) { open_ = Open{std::move(code), board, std::nullopt}; }
    void openDaily(CivilDate day, std::string code, const LevelDesp& board) { open_ = Open{std::move(code), board, day}; }
    void close() { open_.reset(); }
    // The solved round's result into the history or the daily record; false
    // when none is open or nothing was stored.
    bool record(const RoundResult& r) const;

private:
    struct Open {
        std::string code;
        LevelDesp board;
        std::optional<CivilDate> day;
    };
    std::optional<Open> open_;
};
