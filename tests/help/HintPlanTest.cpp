// The boards along a solution and the moves left from each.

#include "game/solver/HintPlan.h"
#include "tests/help/HelpSession.h"

using namespace help;

namespace {

// Builds a board from rows written as they look, top row first. The width is taken from the first
// row, so there must be at least one row and all rows must be equally long.
IntGrid grid(std::initializer_list<std::initializer_list<int>> rows) {
    IntGrid g(static_cast<int>(rows.size()), static_cast<int>(rows.begin()->size()));
    int r = 0;
    for (auto row : rows) {
        int c = 0;
        for (int v : row) g(r, c++) = v;
        ++r;
    }
    return g;
}

TEST(HintPlan, AStepMovesACarAlongItsAxisInTheBoardFrame) {
    const IntGrid g = grid({{2, 0, 0}, {2, 0, 0}, {0, 1, 1}});
    // Car 2 is vertical: y = -1 moves it one row down.
    EXPECT_EQ(HintPlan::applyStep(g, {1, 0, 2, {0, -1}}), grid({{0, 0, 0}, {2, 0, 0}, {2, 1, 1}}));
    // Car 1 lies along its row, so x = -1 takes it from columns 1 and 2 to columns 0 and 1.
    EXPECT_EQ(HintPlan::applyStep(g, {1, 0, 1, {-1, 0}}), grid({{2, 0, 0}, {2, 0, 0}, {1, 1, 0}}));
    // Car 2 fills rows 0 and 1; two rows down it would need row 3 of a board that ends at row 2.
    EXPECT_EQ(HintPlan::applyStep(g, {1, 0, 2, {0, -2}}), std::nullopt) << "off the board";
    EXPECT_EQ(HintPlan::applyStep(grid({{2, 0, 0}, {2, 0, 0}, {1, 1, 0}}), {1, 0, 2, {0, -1}}), std::nullopt) << "taken";
    EXPECT_EQ(HintPlan::applyStep(g, {1, 0, 7, {1, 0}}), std::nullopt) << "no such car";
}

TEST(HintPlan, BoardsAlongASolutionGiveTheRestOfIt) {
    HintPlan plan;
    const IntGrid start = grid({{0, 0, 0}, {2, 0, 0}, {2, 1, 1}});
    const std::vector<Klotski::SolveStep> steps{{1, 0, 2, {0, 1}}, {2, 0, 1, {-1, 0}}};
    plan.remember(start, {0, 2}, steps);
    EXPECT_EQ(plan.find(start, {0, 2}), steps);
    // Car 2 has moved up to rows 0 and 1, which frees the lower left cell that car 1 needs for the
    // second step.
    const IntGrid mid = *HintPlan::applyStep(start, steps[0]);
    EXPECT_EQ(plan.find(mid, {0, 2}), std::vector<Klotski::SolveStep>{steps[1]});
    EXPECT_EQ(plan.find(*HintPlan::applyStep(mid, steps[1]), {0, 2}), std::nullopt) << "nothing left to point at";
    EXPECT_EQ(plan.find(start, {2, 2}), std::nullopt) << "another exit is another puzzle";
    EXPECT_EQ(plan.find(grid({{0, 2, 0}, {0, 2, 0}, {1, 1, 0}}), {0, 2}), std::nullopt);
    // Five lookups were made, and the three that found nothing are not counted.
    EXPECT_EQ(plan.hits(), 2);
}

TEST(HintPlan, FollowingTheIdleTipsNeedsNoNewSearch) {
    auto hp = startGame(true, 0);
    GameHarness& h = *hp;
    h.advance(3.1);
    ASSERT_EQ(gm().hints.currLvAutoTip, 2);
    // The first tip had nothing remembered to draw on, so it counts no hit; its solution serves
    // the two tips in the loop.
    EXPECT_EQ(gm().hints.hintPlan.hits(), 0);
    for (int tip = 0; tip < 2; ++tip) {
        CarBlockDesp* c = nullptr;
        for (CarBlockDesp* x : gm().allBlocks)
            if (x->arrowSprite->activeSelf()) c = x;
        ASSERT_NE(c, nullptr);
        // Taken before the drag, so it can be compared with the solution of the board one move
        // later: if it has 6 moves, 5 must remain.
        const auto fresh = solveLive();
        dragCar(h, c->blockValue, moveToTarget(*c));
        h.advance(3.1);
        EXPECT_EQ(gm().hints.hintPlan.hits(), tip + 1);
        // The remembered rest is as short as a fresh search of the new board.
        EXPECT_EQ(solveLive().size() + 1, fresh.size());
    }
}

} // namespace
