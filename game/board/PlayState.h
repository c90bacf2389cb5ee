#pragma once
// One level in play with no scene: the live grid, every car's cells, the
// undo history and the move count. The play controller turns a release into
// a move with interpretRelease, applies it with applyMove and then animates
// the cars whose cells changed; hints, undo and the drive-out go through the
// same applyMove, so the grid has one writer.

#include "game/board/BoardRules.h"
#include "game/board/LevelDesp.h"
#include "game/solver/SolveStep.h"

#include <algorithm>
#include <optional>
#include <vector>

// A car as the play state holds it.
struct PlayCar {
    int value = 0;
    Int2 direction;           // second cell minus first: (1, 0) horizontal, (0, 1) vertical
    std::vector<Int2> cells;  // scan order (a move shifts all cells alike, so it stays)
};

// A car let go after a drag, in board-local units.
struct Release {
    Float2 offset;            // the car's position minus its last settled place
    Float2 motion;            // the pointer's way over the last moments before the lift
    float seconds = 0;        // the time that way took
    float cellSize = 1;
};

// What a release asks for.
struct ReleaseMove {
    enum class Kind {
        Back,   // under half a cell: the car goes back to its place
        Slide,  // to the cells nearest to where it was let go
        Flick,  // a quick release: to the end of its free run
    } kind = Kind::Back;
    // False when the new cells are off the board or another car's: the car
    // goes back rather than break the grid.
    bool fits = true;
    std::vector<Int2> to;          // the new cells of a slide or a flick that fits
    Int2 distance;                 // the same as a move in the board frame (y up)
    float speed = 0;               // of the pointer at the lift, units a second (0 for Back)
    BoardRules::MarginResult run;  // a flick's free run
};

class PlayState {
public:
    PlayState() = default;
    // The level as it starts: its grid, cars 1 .. blockCount and exit.
    explicit PlayState(const LevelDesp& level);

    IntGrid map;
    int width = 0, height = 0;
    Int2 escapeP;  // the exit cell, from 0
    int minSteps = 0;
    std::vector<PlayCar> cars;  // by increasing number
    std::vector<Klotski::SolveStep> changedMoves;  // the undo history, newest last
    // Moves below this index of changedMoves cannot be undone: they were made
    // on a board that still had a car the bomb took away.
    size_t undoFloor = 0;
    int carsRemoved = 0;  // by the bomb, in this level
    int currMoves = 0;
    // The target car may drive out: set by every grid update from the escape
    // test, cleared by a failed one.
    bool redCarCanEscape = false;

    const PlayCar* car(int value) const;

    // The cells are on the board, free or the car's own, and as many as the
    // car has: the car may stand there.
    bool fits(int value, const std::vector<Int2>& cells) const;

    // Pure: the move a release asks for (the grid is not touched).
    ReleaseMove interpretRelease(int value, const Release& r) const;

    // Moves one car's number from olders to newers on the grid (see
    // BoardRules::updateMap), gives the car those cells when it went well and
    // runs the escape test.
    BoardRules::MapUpdate applyMove(const std::vector<Int2>& newers, const std::vector<Int2>& olders);

    // Records a player's move of a car that stood on `from` when touched:
    // nothing when it stands there again. True when a move was recorded.
    bool recordMove(int value, const std::vector<Int2>& from);

    // Takes the newest recorded move back on the grid: the step undone, or
    // none with an empty history.
    std::optional<Klotski::SolveStep> undo();
    bool canUndo() const { return changedMoves.size() > undoFloor; }

    // The bomb: takes a car off the board. Its cells are freed, the escape
    // test runs again, and undo stops here (the moves so far stay counted
    // and in the history, but cannot be taken back). False, with nothing
    // changed, for the target car or a number that is not on the board.
    bool removeCar(int value);

    // The target car onto the exit cells; the stars it earns are those of the
    // moves before it, and the drive-out then counts as one more move.
    struct DriveOut {
        int stars = 0;
        std::vector<Int2> from, to;
    };
    DriveOut driveOut();

    // Nothing stands between the target car and the exit.
    bool canEscape() const { return BoardRules::canEscape(map, escapeP); }
    // The target car's way out is free (the solver's goal).
    bool freeWayOut() const { return BoardRules::freeWayOut(map, escapeP); }
    int stars() const { return BoardRules::calcPlayResult(currMoves, minSteps); }
    // The moves a solve stores as the level's best: a board the bomb made
    // smaller may be solved in fewer moves than the level's minimum, and no
    // best is ever below that.
    int bestMoves() const { return carsRemoved > 0 ? std::max(currMoves, minSteps) : currMoves; }

private:
    PlayCar* carAt(const std::vector<Int2>& cells);
};
