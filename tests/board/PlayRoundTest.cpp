// The round with no scene: whole levels played through its operations (the
// solver's moves, undo, the bomb, the skip, the drive-out), what each answers,
// and the phase and busy state that guard the board. Built against the
// board library alone: a call into the engine from the board would not link.

#include "game/board/PlayRound.h"
#include "game/solver/KlotskiSolver.h"
#include "game/solver/SolveInput.h"
#include "tests/board/TestBoards.h"

#include <gtest/gtest.h>

#include <random>

namespace {
using testboards::firstTestLevel;
using testboards::shipped;

std::vector<Klotski::SolveStep> solve(const PlayRound& r) {
    const PlayState& s = r.state();
    std::vector<SolveInput::Car> cars;
    for (const PlayCar& c : s.cars) cars.push_back({c.value, c.direction, c.cells});
    KlotskiProblem p = SolveInput::ConstructSolveInput(cars, s.width, s.height, s.escapeP);
    // The board links no engine: the solver's keys come from a plain generator.
    Klotski::SolverHooks hooks;
    hooks.random = [gen = std::make_shared<std::mt19937>(7)] { return static_cast<int32_t>((*gen)()); };
    KlotskiSolver solver(p, hooks);
    auto steps = solver.solve();
    EXPECT_TRUE(steps);
    return steps ? *steps : std::vector<Klotski::SolveStep>{};
}

// Every car's cells hold its number and no other cell holds a car.
bool gridMatchesCars(const PlayState& s) {
    IntGrid want(s.height, s.width);
    for (const PlayCar& c : s.cars)
        for (Int2 p : c.cells) {
            if (!want.inside(p.y, p.x)) return false;
            want.at(p) = c.value;
        }
    return want == s.map;
}

TEST(PlayRound, ShippedLevelsPlayThroughWithTheSolversMovesUndoBackAndDriveOut) {
    const LevelCatalogue& cat = shipped();
    ASSERT_FALSE(cat.groups.empty());
    for (const LevelGroup& g : cat.groups) {
        if (g.levels.empty()) continue;
        for (const LevelDesp* lv : {&g.levels.front(), &g.levels.back()}) {
            SCOPED_TRACE(g.name + " level " + std::to_string(lv->lvid));
            PlayRound r(*lv);
            const IntGrid start = r.state().map;
            const std::vector<Klotski::SolveStep> steps = solve(r);
            ASSERT_EQ(static_cast<int>(steps.size()), lv->minSteps);
            ASSERT_EQ(steps.back().blockId, 1);
            std::vector<std::vector<Int2>> before;
            for (size_t i = 0; i < steps.size(); ++i) {
                const Klotski::SolveStep& st = steps[i];
                before.push_back(r.state().car(st.blockId)->cells);
                const RoundChange c = r.apply({st.blockId, st.distance});
                ASSERT_TRUE(c.done) << st;
                EXPECT_EQ(c.car, st.blockId);
                EXPECT_EQ(c.from, before.back());
                EXPECT_EQ(c.to, r.state().car(st.blockId)->cells);
                EXPECT_EQ(c.moves, static_cast<int>(i + 1));
                EXPECT_TRUE(c.canUndo);
                // The last car in the way moves second to last; the target car's own move ends the list.
                EXPECT_EQ(c.escapeLit, i + 2 >= steps.size());
                EXPECT_TRUE(gridMatchesCars(r.state()));
            }
            // Undo, newest first, each the way back of its move: the level as it started.
            PlayRound back = r;
            for (size_t i = steps.size(); i-- > 0;) {
                const RoundChange c = back.undo();
                ASSERT_TRUE(c.done);
                EXPECT_EQ(c.car, steps[i].blockId);
                EXPECT_EQ(c.distance, steps[i].distance * -1);
                EXPECT_EQ(c.to, before[i]);
                EXPECT_EQ(c.moves, static_cast<int>(i));
                EXPECT_EQ(c.canUndo, i > 0);
            }
            EXPECT_FALSE(back.undo().done);
            EXPECT_EQ(back.state().map, start);
            // The drive-out: stars from the moves before it, which it adds one to.
            const RoundChange out = r.driveOut();
            ASSERT_TRUE(out.solved);
            EXPECT_EQ(out.solved->how, RoundResult::How::DrivenOut);
            EXPECT_EQ(out.solved->stars, 3);
            EXPECT_EQ(out.solved->moves, lv->minSteps + 1);
            EXPECT_EQ(out.solved->best, lv->minSteps + 1);
            EXPECT_FALSE(out.solved->replacesBest);
            EXPECT_FALSE(out.solved->bombed);
            EXPECT_TRUE(r.solved());
            EXPECT_FALSE(r.takesTouches());
            EXPECT_FALSE(r.undo().done) << "a solved level takes no undo";
            EXPECT_FALSE(r.driveOut().done);
            EXPECT_FALSE(r.skip().done);
        }
    }
}

TEST(PlayRound, StarsAndBestOfADriveOutFollowTheMovesBeforeIt) {
    // Car 3 right and back n times, then car 2 down: 2n + 1 moves before the drive-out.
    struct Case {
        int rounds;
        int stars;
    } cases[] = {{1, 3}, {2, 3}, {3, 2}, {5, 2}, {6, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rounds);
        PlayRound r(firstTestLevel());
        for (int i = 0; i < k.rounds; ++i) {
            ASSERT_TRUE(r.apply({3, {1, 0}}).done);
            ASSERT_TRUE(r.apply({3, {-1, 0}}).done);
        }
        ASSERT_TRUE(r.apply({2, {0, -1}}).escapeLit);
        const RoundChange out = r.driveOut();
        ASSERT_TRUE(out.solved);
        EXPECT_EQ(out.solved->stars, k.stars);
        EXPECT_EQ(out.solved->moves, 2 * k.rounds + 2);
        EXPECT_EQ(out.solved->best, 2 * k.rounds + 2);
        EXPECT_EQ(out.from, (std::vector<Int2>{{1, 2}, {2, 2}}));
        EXPECT_EQ(out.to, (std::vector<Int2>{{5, 2}, {4, 2}}));
    }
}

TEST(PlayRound, TheBombTakesACarStopsUndoAndNoBestGoesBelowTheMinimum) {
    PlayRound r(firstTestLevel());
    ASSERT_TRUE(r.apply({3, {1, 0}}).done);
    EXPECT_FALSE(r.removeCar(1).done) << "never the target car";
    EXPECT_FALSE(r.removeCar(9).done);
    const RoundChange gone = r.removeCar(2);
    ASSERT_TRUE(gone.done);
    EXPECT_EQ(gone.car, 2);
    EXPECT_EQ(gone.from, (std::vector<Int2>{{4, 2}, {4, 3}, {4, 4}}));
    EXPECT_TRUE(gone.to.empty());
    EXPECT_TRUE(gone.escapeLit);
    EXPECT_FALSE(gone.canUndo) << "the move before the bomb stays";
    EXPECT_EQ(gone.moves, 1);
    EXPECT_FALSE(r.removeCar(2).done);
    EXPECT_TRUE(gridMatchesCars(r.state()));
    // A move after the bomb undoes; then undo stops again.
    ASSERT_TRUE(r.apply({3, {1, 0}}).canUndo);
    EXPECT_TRUE(r.undo().done);
    EXPECT_FALSE(r.undo().done);
    // One move and the drive-out against a minimum of two: the best is the minimum.
    const RoundChange out = r.driveOut();
    ASSERT_TRUE(out.solved);
    EXPECT_TRUE(out.solved->bombed);
    EXPECT_EQ(out.solved->stars, 3);
    EXPECT_EQ(out.solved->moves, 2);
    EXPECT_EQ(out.solved->best, 2);

    PlayRound quick(firstTestLevel());
    ASSERT_TRUE(quick.removeCar(2).escapeLit);
    const RoundChange fast = quick.driveOut();
    ASSERT_TRUE(fast.solved);
    EXPECT_EQ(fast.solved->moves, 1);
    EXPECT_EQ(fast.solved->best, 2) << "the level's minimum, not the one move";
}

TEST(PlayRound, ASkipSolvesWithThreeStarsTheMinimumAsBestAndTheCountAsItWas) {
    PlayRound r(firstTestLevel());
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(r.apply({3, i % 2 ? Int2{-1, 0} : Int2{1, 0}}).done);
    const IntGrid board = r.state().map;
    const RoundChange s = r.skip();
    ASSERT_TRUE(s.solved);
    EXPECT_EQ(s.solved->how, RoundResult::How::Skipped);
    EXPECT_EQ(s.solved->stars, 3);
    EXPECT_EQ(s.solved->moves, 7);
    EXPECT_EQ(s.solved->best, 2);
    EXPECT_TRUE(s.solved->replacesBest);
    EXPECT_EQ(r.state().map, board) << "no car drives out";
    EXPECT_FALSE(r.takesTouches());
    EXPECT_FALSE(r.skip().done);
    EXPECT_FALSE(r.driveOut().done);
    EXPECT_FALSE(r.undo().done);
}

TEST(PlayRound, AMoveThatDoesNotFitIsRefusedAndChangesNothing) {
    struct Case {
        const char* what;
        Move m;
    } cases[] = {
        {"into another car", {1, {2, 0}}},
        {"off the board", {3, {-1, 0}}},
        {"across the car's axis", {3, {0, 1}}},
        {"a car that is not there", {9, {1, 0}}},
        {"no distance", {3, {0, 0}}},
        {"a car with no room", {4, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayRound r(firstTestLevel());
        const IntGrid before = r.state().map;
        EXPECT_FALSE(r.fits(c.m) && c.m.distance != Int2{});
        const RoundChange ch = r.apply(c.m);
        EXPECT_FALSE(ch.done);
        EXPECT_EQ(ch.moves, 0);
        EXPECT_EQ(r.state().map, before);
        EXPECT_TRUE(r.state().changedMoves.empty());
    }
}

TEST(PlayRound, ACarsRoomIsTheFreeCellsEitherSideAlongItsAxis) {
    const PlayRound r(firstTestLevel());
    struct Case {
        int car;
        std::array<int, 2> room;
    } cases[] = {{1, {1, 1}}, {2, {1, 1}}, {3, {0, 4}}, {4, {0, 0}}, {5, {0, 0}}, {9, {0, 0}}};
    for (const Case& c : cases) EXPECT_EQ(r.room(c.car), c.room) << "car " << c.car;
    PlayRound moved(firstTestLevel());
    ASSERT_TRUE(moved.apply({3, {2, 0}}).done);
    EXPECT_EQ(moved.room(3), (std::array<int, 2>{2, 2}));
}

TEST(PlayRound, ARunOfSlidesCountsOnceAndOutAndBackCountsNothing) {
    PlayRound r(firstTestLevel());
    EXPECT_TRUE(r.slide({3, {1, 0}}).done);
    const RoundChange mid = r.slide({3, {1, 0}});
    EXPECT_TRUE(mid.done);
    EXPECT_EQ(mid.moves, 0) << "not counted while held";
    const RoundChange run = r.record({3, {2, 0}});
    EXPECT_TRUE(run.done);
    EXPECT_EQ(run.moves, 1);
    EXPECT_EQ(r.state().changedMoves.back().distance, (Int2{2, 0}));
    // Out and back in one run.
    ASSERT_TRUE(r.slide({2, {0, 1}}).done);
    ASSERT_TRUE(r.slide({2, {0, -1}}).done);
    EXPECT_FALSE(r.record({2, {0, 0}}).done);
    EXPECT_EQ(r.state().currMoves, 1);
    // One undo takes the whole run back.
    EXPECT_EQ(r.undo().distance, (Int2{-2, 0}));
    EXPECT_EQ(r.state().map, PlayRound(firstTestLevel()).state().map);
}

TEST(PlayRound, PhaseAndBusyGuardTheBoard) {
    PlayRound r(firstTestLevel());
    EXPECT_TRUE(r.takesTouches()) << "a new round is in play";
    EXPECT_TRUE(r.idle());
    r.close();
    EXPECT_EQ(r.phase(), PlayRound::Phase::Closed);
    EXPECT_FALSE(r.takesTouches());
    r.load(firstTestLevel());
    r.holdForTutorial();
    EXPECT_EQ(r.phase(), PlayRound::Phase::Starting);
    EXPECT_FALSE(r.takesTouches());
    EXPECT_TRUE(r.busy());
    r.startPlay();
    EXPECT_TRUE(r.takesTouches());
    ASSERT_TRUE(r.apply({3, {1, 0}}).done);
    EXPECT_FALSE(r.undo().done) << "busy: a walk-through runs";
    r.setBusy(false);
    EXPECT_TRUE(r.undo().done);
    ASSERT_TRUE(r.apply({3, {1, 0}}).done);
    // Closing clears the history and the count; the board stays until the next load.
    r.close();
    EXPECT_EQ(r.state().currMoves, 0);
    EXPECT_FALSE(r.state().canUndo());
    EXPECT_FALSE(r.busy());
    // A solved round stays solved through startPlay and a load (the replay of its best).
    PlayRound done(firstTestLevel());
    ASSERT_TRUE(done.skip().done);
    done.startPlay();
    done.load(firstTestLevel());
    EXPECT_TRUE(done.solved());
    EXPECT_TRUE(done.apply({2, {0, -1}}).done) << "the replay moves cars on a solved round";
}

} // namespace
