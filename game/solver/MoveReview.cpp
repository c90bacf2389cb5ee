/*
 * Compares a player's moves with a shortest solution, at most one solve per call of step. The
 * first call solves the start and replays every move into boards_; later calls solve one board
 * each, until the moves left stop falling by one per move. If that happens, one more call solves
 * the last board to see whether the line ended at the exit. Once step returns false, either
 * result_ holds the review or why_ tells what failed.
 */
#include "game/solver/MoveReview.h"

#include "game/solver/HintPlan.h"
#include "game/solver/LevelSolve.h"

// exit_ is worked out from level_, since the parameter has been moved from by then; level_ must
// stay declared before exit_.
MoveReviewRun::MoveReviewRun(LevelDesp level, std::vector<Klotski::SolveStep> moves)
    : level_(std::move(level)), moves_(std::move(moves)), exit_(exitCellOf(level_)) {}

void MoveReviewRun::fail(std::string msg) {
    why_ = std::move(msg);
    finished_ = true;
}

bool MoveReviewRun::step() {
    if (finished_) return false;
    ++solves_;
    if (next_ == 0) {
        auto line = LevelSolve::solveGrid(level_.data, exit_);
        if (!line) {
            fail("the level has no solution");
            return false;
        }
        r_.best = static_cast<int>(line->size());
        r_.bestLine = std::move(*line);
        r_.playerMoves = static_cast<int>(moves_.size());
        // The boards along the player's line: no solve, so done at once.
        boards_.push_back(level_.data);
        for (size_t i = 0; i < moves_.size(); ++i) {
            const auto& m = moves_[i];
            // Exactly one axis may be non-zero: (2, 0) passes, (0, 0) and (1, 1) fail.
            if (m.distance == Int2{} || (m.distance.x != 0 && m.distance.y != 0)) {
                fail("move " + std::to_string(i + 1) + " is not a slide along one axis");
                return false;
            }
            auto next = HintPlan::applyStep(boards_.back(), m);
            if (!next) {
                fail("move " + std::to_string(i + 1) + " does not fit the board");
                return false;
            }
            boards_.push_back(std::move(*next));
        }
        togo_ = r_.best;
        next_ = 1;
    } else if (r_.leftAt == 0 && next_ < boards_.size()) {
        // A board i moves in stays on a shortest solution while its fewest
        // moves left are best - i; they can never be fewer.
        const auto left = LevelSolve::movesToGo(boards_[next_], exit_);
        // With best 7, board 3 must need 4 more. If it needs 5, leftAt is 3, bestFromThere is the
        // 5 that board 2 needed, and a player with 10 moves took 10 - 3 + 1 = 8 from there. Past
        // move 7 the expected count is negative, which also counts as leaving.
        const int expected = r_.best - static_cast<int>(next_);
        if (left && *left == expected && expected >= 0) {
            togo_ = *left;
            ++next_;
        } else {
            r_.leftAt = static_cast<int>(next_);
            r_.bestFromThere = togo_;
            r_.tookFromThere = r_.playerMoves - static_cast<int>(next_) + 1;
        }
    } else {
        const auto last = LevelSolve::movesToGo(boards_.back(), exit_);
        r_.solved = last && *last == 0;
        result_ = std::move(r_);
        finished_ = true;
        return false;
    }
    // The line never left a shortest solution: its end is known already.
    if (r_.leftAt == 0 && next_ >= boards_.size()) {
        // An empty move list gets here on the first call, with togo_ still equal to best.
        r_.solved = togo_ == 0;
        result_ = std::move(r_);
        finished_ = true;
        return false;
    }
    return true;
}

std::optional<MoveReview> reviewMoves(const LevelDesp& level, const std::vector<Klotski::SolveStep>& moves, std::string* why) {
    MoveReviewRun run(level, moves);
    while (run.step()) {
    }
    if (!run.result() && why) *why = run.why();
    return run.result();
}
