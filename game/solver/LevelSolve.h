#pragma once
// The solver on whole boards: a level or a grid in play, solved by the same
// search and solver input the hints use. The Zobrist keys come from a
// generator of this file's own (the keys change no result), so solving here
// leaves the game's shared random sequence as it was.

#include "game/board/LevelDesp.h"
#include "game/solver/SolveStep.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LevelSolve {

// A shortest solution of a grid whose cars are numbered 1 .. (missing
// numbers are skipped) with the target car 1, or nullopt when the target
// car cannot reach the exit cell escapeP (column, row from the top). Steps
// carry the car's number as blockId and board-frame distances, as the play
// history does.
std::optional<std::vector<Klotski::SolveStep>> solveGrid(const IntGrid& map, Int2 escapeP);
std::optional<std::vector<Klotski::SolveStep>> solveLevel(const LevelDesp& level);

// One whole-board solve in slices, for a caller that must not wait for all
// of it (the editor's live line). It keeps its own copy of the board and
// its own keys, and starts the search at the first slice, so it may run on
// another thread than the one that made it (one thread at a time).
class GridSolve {
public:
    GridSolve(const IntGrid& map, Int2 escapeP);
    ~GridSolve();
    GridSolve(const GridSolve&) = delete;
    GridSolve& operator=(const GridSolve&) = delete;

    // Expands up to `states` more states of the search; true once it has ended.
    bool advance(size_t states);
    bool done() const { return done_; }
    // Once done: what solveGrid gives for the board.
    const std::optional<std::vector<Klotski::SolveStep>>& result() const { return result_; }

private:
    struct Job;
    std::unique_ptr<Job> job_;
    bool done_ = false;
    std::optional<std::vector<Klotski::SolveStep>> result_;
};

// The fewest moves left from this board: 0 with the target car at the exit,
// nullopt when it cannot get there.
std::optional<int> movesToGo(const IntGrid& map, Int2 escapeP);

// A share code's board, checked as a catalogue level is (see ShareCode)
// and solved: minSteps is its optimum. A board with no way out is refused
// like any other bad code, with one line in why, and so is a board whose
// target car already stands at the exit.
std::optional<LevelDesp> openCode(std::string_view code, std::string* why = nullptr);

} // namespace LevelSolve
