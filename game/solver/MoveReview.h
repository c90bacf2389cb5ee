#pragma once
// A player's moves beside the best: where the player's line first left every
// shortest solution, what the best needed from the board before that move and
// what the player took from there ("from move 7 the best needed 5 more; you
// took 9"), with the solver's own line for a strip beside the player's.

#include "game/board/LevelDesp.h"
#include "game/solver/SolveStep.h"

#include <optional>
#include <string>
#include <vector>

struct MoveReview {
    int best = 0;                            // the optimum from the start
    std::vector<Klotski::SolveStep> bestLine; // a shortest solution from the start
    int playerMoves = 0;                     // moves in the player's line
    bool solved = false;                     // the player's line ends with the target car at the exit
    // The first move (from 1) after which no shortest solution went on from
    // the player's board; 0 when the player's line never left one.
    int leftAt = 0;
    int bestFromThere = 0; // fewest moves from the board before move leftAt
    int tookFromThere = 0; // the player's moves from that board on (leftAt to the last)

    // The player's moves beyond the best from that board.
    int extra() const { return tookFromThere - bestFromThere; }
};

// The same review a solve at a time, for a caller that spreads it over
// frames: the level's own solve first, then one board of the player's line
// each step, stopping at the first board off every shortest solution (and
// one more solve for whether the line ends at the exit). At most the best's
// length plus two solves, however long the player's line.
class MoveReviewRun {
public:
    MoveReviewRun(LevelDesp level, std::vector<Klotski::SolveStep> moves);
    // One solve; false once the review is over (done or failed).
    bool step();
    bool finished() const { return finished_; }
    // The review once finished; nullopt (with why) when it failed.
    const std::optional<MoveReview>& result() const { return result_; }
    const std::string& why() const { return why_; }
    int solves() const { return solves_; }

private:
    void fail(std::string msg);

    LevelDesp level_;
    std::vector<Klotski::SolveStep> moves_;
    std::vector<IntGrid> boards_;  // along the player's line, the start first
    Int2 exit_;
    MoveReview r_;
    size_t next_ = 0;  // the board to solve next; 0: the level itself
    int togo_ = 0;
    bool finished_ = false;
    int solves_ = 0;
    std::optional<MoveReview> result_;
    std::string why_;
};

// Moves are the play history's: blockId the car's number, distance in the
// board frame (a horizontal car's columns +x, a vertical car's rows up +y).
// nullopt (with why) when a move does not fit the board it is made on or the
// level has no solution.
std::optional<MoveReview> reviewMoves(const LevelDesp& level, const std::vector<Klotski::SolveStep>& moves,
                                      std::string* why = nullptr);
