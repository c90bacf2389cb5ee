#pragma once
// A shared puzzle in the play controller: a board opened from a share code
// that is no catalogue level. While one is open the level's course plays
// its board (its optimum from the solver as the minimum for the stars), and
// its result goes to the shared puzzles' history alone: the catalogue's
// progress, the star bar towards a reward box and the level to continue at
// stay as they were, and "next" goes home. One part of LevelFlow.

#include "game/board/LevelDesp.h"

#include <optional>
#include <string>

struct RoundResult;

class SharedPlay {
public:
    // The player-facing texts of the mode.
    static constexpr const char* kTitle = "Shared puzzle";

    bool active() const { return open_.has_value(); }
    // The board with its optimum as minSteps; only while active.
    const LevelDesp& board() const { return open_->board; }
    const std::string& code() const { return open_->code; }

    void open(std::string code, const LevelDesp& board) { open_ = Open{std::move(code), board}; }
    void close() { open_.reset(); }
    // The solved round's result into the history; false when none is open.
    bool record(const RoundResult& r) const;

private:
    struct Open {
        std::string code;
        LevelDesp board;
    };
    std::optional<Open> open_;
};
