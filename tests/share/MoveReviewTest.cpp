/*
 * Replays players' moves on a small board to find where they first stray from a shortest solution,
 * then checks the count of moves left from given positions. The board takes three slides: car 4
 * aside, car 3 down into the gap, target car 1 out to the right. A slide over several cells is one
 * move. Moves count y upwards, while grid rows count down.
 */
#include "game/solver/LevelSolve.h"
#include "game/solver/MoveReview.h"
#include "tests/share/ThreeMoves.h"

#include <gtest/gtest.h>

namespace {

using Klotski::SolveStep;

// Board-frame moves as the play history keeps them: across +x right, upright +y up.
SolveStep across(int car, int cells) { return {0, 0, car, {cells, 0}}; }
SolveStep upright(int car, int cells) { return {0, 0, car, {0, cells}}; }

} // namespace

TEST(MoveReview, ThePlayersLineBesideTheBest) {
    struct Case {
        const char* name;
        std::vector<SolveStep> moves;
        int leftAt, bestFromThere, tookFromThere;
        bool solved;
    };
    // leftAt counts from 1, and 0 means no best line was left; the next two numbers start from the
    // position before that move. In the step back case two moves would do after move 1, but moves
    // 2 to 5 make four: 2, 2, 4.
    const Case cases[] = {
        {"a best line", {across(4, 1), upright(3, -1), across(1, 3)}, 0, 0, 0, true},
        {"another best line", {across(4, -2), upright(3, -1), across(1, 3)}, 0, 0, 0, true},
        {"a step back at move 2", {across(4, 1), across(4, -1), across(4, 1), upright(3, -1), across(1, 3)}, 2, 2, 4, true},
        {"off at once", {across(4, -1), across(4, 2), upright(3, -1), across(1, 3)}, 1, 3, 4, true},
        {"on the way, not yet out", {across(4, 1), upright(3, -1)}, 0, 0, 0, false},
        {"off and not out", {across(4, 1), across(4, -1)}, 2, 2, 1, false},
    };
    for (const Case& c : cases) {
        std::string why;
        auto r = reviewMoves(threeMoves(), c.moves, &why);
        ASSERT_TRUE(r) << c.name << ": " << why;
        EXPECT_EQ(r->best, 3) << c.name;
        EXPECT_EQ(r->bestLine.size(), 3u) << c.name;
        EXPECT_EQ(r->playerMoves, static_cast<int>(c.moves.size())) << c.name;
        EXPECT_EQ(r->leftAt, c.leftAt) << c.name;
        EXPECT_EQ(r->bestFromThere, c.bestFromThere) << c.name;
        EXPECT_EQ(r->tookFromThere, c.tookFromThere) << c.name;
        EXPECT_EQ(r->solved, c.solved) << c.name;
    }
    // The solver's own line is a best line by this review.
    const auto best = reviewMoves(threeMoves(), {});
    ASSERT_TRUE(best);
    // This also needs bestLine in the same frame as the player's moves; with y flipped, car 3
    // would go the wrong way.
    const auto again = reviewMoves(threeMoves(), best->bestLine);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->leftAt, 0);
    EXPECT_TRUE(again->solved);
}

TEST(MoveReview, MovesThatDoNotFitAreRefused) {
    struct Case {
        std::vector<SolveStep> moves;
        const char* says;
    };
    // In the second case move 1 empties the cell below car 3, so it is the board's edge that stops
    // move 2.
    const Case cases[] = {
        {{across(1, 1)}, "move 1 does not fit"},                 // into car 3
        {{across(4, 1), upright(3, -2)}, "move 2 does not fit"}, // off the board
        {{across(9, 1)}, "move 1 does not fit"},                 // no such car
        {{across(4, 0)}, "move 1 is not a slide"},
        {{{0, 0, 4, {1, 1}}}, "move 1 is not a slide"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(reviewMoves(threeMoves(), c.moves, &why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST(MovesToGo, FromAnyPosition) {
    // Edited in place, one best move at a time, so each count rests on the edits before it.
    LevelDesp lv = threeMoves();
    const Int2 exit = exitCellOf(lv);
    EXPECT_EQ(LevelSolve::movesToGo(lv.data, exit), 3);
    lv.data(4, 2) = 0, lv.data(4, 4) = 4; // car 4 moved aside
    EXPECT_EQ(LevelSolve::movesToGo(lv.data, exit), 2);
    lv.data(2, 2) = 0, lv.data(4, 2) = 3; // car 3 down
    EXPECT_EQ(LevelSolve::movesToGo(lv.data, exit), 1);
    lv.data(2, 0) = lv.data(2, 1) = 0, lv.data(2, 3) = lv.data(2, 4) = 1;
    EXPECT_EQ(LevelSolve::movesToGo(lv.data, exit), 0);
    // A car across the exit row in front of the target car never leaves it.
    LevelDesp stuck = threeMoves();
    // Car 5 can slide just along the target's own row, so the answer is nullopt, not a number.
    stuck.data(2, 3) = stuck.data(2, 4) = 5;
    EXPECT_EQ(LevelSolve::movesToGo(stuck.data, exit), std::nullopt);
}
