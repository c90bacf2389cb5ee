#include "game/solver/MoveReview.h"

#include "game/solver/HintPlan.h"
#include "game/solver/LevelSolve.h"

std::optional<MoveReview> reviewMoves(const LevelDesp& level, const std::vector<Klotski::SolveStep>& moves, std::string* why) {
    auto fail = [why](std::string msg) -> std::optional<MoveReview> {
        if (why) *why = std::move(msg);
        return std::nullopt;
    };
    const Int2 exit = exitCellOf(level);
    auto line = LevelSolve::solveGrid(level.data, exit);
    if (!line) return fail("the level has no solution");

    MoveReview r;
    r.best = static_cast<int>(line->size());
    r.bestLine = std::move(*line);
    r.playerMoves = static_cast<int>(moves.size());

    // The boards along the player's line, the start first.
    std::vector<IntGrid> boards{level.data};
    for (size_t i = 0; i < moves.size(); ++i) {
        const auto& m = moves[i];
        if (m.distance == Int2{} || (m.distance.x != 0 && m.distance.y != 0))
            return fail("move " + std::to_string(i + 1) + " is not a slide along one axis");
        auto next = HintPlan::applyStep(boards.back(), m);
        if (!next) return fail("move " + std::to_string(i + 1) + " does not fit the board");
        boards.push_back(std::move(*next));
    }

    // A board i moves in stays on a shortest solution while its fewest moves
    // left are best - i; they can never be fewer.
    int togo = r.best;
    for (size_t i = 1; i < boards.size(); ++i) {
        const auto left = LevelSolve::movesToGo(boards[i], exit);
        const int expected = r.best - static_cast<int>(i);
        if (left && *left == expected && expected >= 0) {
            togo = *left;
            continue;
        }
        r.leftAt = static_cast<int>(i);
        r.bestFromThere = togo;
        r.tookFromThere = r.playerMoves - static_cast<int>(i) + 1;
        break;
    }
    const auto last = r.leftAt == 0 ? std::optional<int>(togo) : LevelSolve::movesToGo(boards.back(), exit);
    r.solved = last && *last == 0;
    return r;
}
