#pragma once
// One level's round with no scene: the play state (grid, cars, history,
// count), where the round is (closed, waiting for the tutorial, in play,
// solved) and whether the board is busy (a walk-through or an undo slide
// runs). Every change of the board goes through one of its operations, each
// naming the car and the distance and answering with what changed, so the
// view animates from the answer and never from cells of its own.

#include "game/board/PlayState.h"

#include <array>
#include <optional>
#include <vector>

// A move: a car by its number and its shift in cells in the board frame
// (x right, y up), as a solver step gives it.
struct Move {
    int car = 0;
    Int2 distance;
};

// How a solved round ended.
struct RoundResult {
    enum class How { DrivenOut, Skipped } how = How::DrivenOut;
    int stars = 0;
    int moves = 0;   // the count shown and logged
    int best = 0;    // the moves that go in as the level's best
    // The best goes in whatever was stored (a skip); else only below the stored one.
    bool replacesBest = false;
    bool bombed = false;  // a car was taken off the board on the way
};

// What an operation changed. Nothing changed when `done` is false.
struct RoundChange {
    bool done = false;
    int car = 0;                  // the car that moved or went
    std::vector<Int2> from, to;   // its cells before and after (to empty when it went)
    Int2 distance;                // of the move (undo: the way back)
    bool escapeLit = false;       // the target car may drive out now
    int moves = 0;                // the count after the change
    bool canUndo = false;         // a move is there to take back
    std::optional<RoundResult> solved;
};

class PlayRound {
public:
    enum class Phase { Closed, Starting, Playing, Solved };

    // An empty board in play (the first level's set-up expects a round in play).
    PlayRound() = default;
    explicit PlayRound(const LevelDesp& level) : state_(level) {}

    const PlayState& state() const { return state_; }
    Phase phase() const { return phase_; }
    // The board takes touches.
    bool takesTouches() const { return phase_ == Phase::Playing; }
    bool solved() const { return phase_ == Phase::Solved; }
    // A walk-through or an undo slide runs: props and leaving wait.
    bool busy() const { return busy_; }
    // Undo, restart, skip and hint may act: not busy, not solved.
    bool idle() const { return !busy_ && !solved(); }

    void setBusy(bool on) { busy_ = on; }
    // The level goes: history and count cleared, not busy.
    void close();
    // The level's board as it starts, not busy, the phase kept: a level
    // being set up stays closed until it starts, and the finish page's
    // replay plays a solved level over again.
    void load(const LevelDesp& level);
    // The tutorial waits before its walk-through: no touches, busy.
    void holdForTutorial();
    // Into play (a round waiting for its tutorial, or a new one); a solved
    // round stays solved.
    void startPlay();

    // The car may stand `distance` from where it stands.
    bool fits(const Move& m) const;
    // Free cells either side of a car along its axis, in screen order: left
    // and right for a horizontal car, up and down for a vertical one.
    std::array<int, 2> room(int car) const;
    // The move a release asks for, as PlayState::interpretRelease.
    ReleaseMove interpretRelease(int car, const Release& r) const { return state_.interpretRelease(car, r); }

    // A move made and counted: a drag let go, a hint's or a replay's step.
    RoundChange apply(const Move& m);
    // A held car moved, not counted yet (a keyboard run, cell by cell)...
    RoundChange slide(const Move& m);
    // ...and the whole run counted as one move when the car is let go; a run
    // that ends where it began counts nothing.
    RoundChange record(const Move& run);
    // The newest move that can be taken back.
    RoundChange undo();
    // The bomb: any car but the target car off the board.
    RoundChange removeCar(int car);
    // The target car onto the exit cells, counted as one more move: solved.
    RoundChange driveOut();
    // A granted skip: solved with three stars and the level's minimum as best.
    RoundChange skip();

private:
    RoundChange changeOf(int car) const;
    RoundChange move(const Move& m);

    PlayState state_;
    Phase phase_ = Phase::Playing;
    bool busy_ = false;
};
