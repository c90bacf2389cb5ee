// The play state with no scene: whole levels played through it with the
// solver's moves, releases turned into moves, undo, the bomb and the drive-out.

#include "game/board/PlayState.h"
#include "tests/board/TestBoards.h"
#include "game/solver/EngineSolverHooks.h"
#include "game/solver/KlotskiSolver.h"
#include "game/solver/SolveInput.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
using testboards::firstTestLevel;
using testboards::shipped;

// Every car's cells hold its number and no other cell holds a car.
std::string mismatch(const PlayState& s) {
    IntGrid want(s.height, s.width);
    for (const PlayCar& c : s.cars)
        for (Int2 p : c.cells) {
            if (!want.inside(p.y, p.x)) return "car " + std::to_string(c.value) + " off the board";
            want.at(p) = c.value;
        }
    return want == s.map ? "" : "grid and cars differ";
}

std::vector<Int2> sorted(std::vector<Int2> cells) {
    std::sort(cells.begin(), cells.end(), [](Int2 a, Int2 b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return cells;
}

// Plays a solver step as the hints do: the car's cells shifted by the step.
void play(PlayState& s, const Klotski::SolveStep& step) {
    const PlayCar* c = s.car(step.blockId);
    ASSERT_NE(c, nullptr) << step;
    const std::vector<Int2> from = c->cells;
    EXPECT_EQ(s.applyMove(BoardRules::shifted(from, c->direction, step.distance), from).status, BoardRules::MapUpdate::Status::Ok) << step;
    EXPECT_TRUE(s.recordMove(step.blockId, from)) << step;
}

// The live board as the hints hand it to the solver.
std::optional<std::vector<Klotski::SolveStep>> solve(const PlayState& s, size_t* blocks = nullptr) {
    std::vector<SolveInput::Car> cars;
    for (const PlayCar& c : s.cars) cars.push_back({c.value, c.direction, c.cells});
    KlotskiProblem p = SolveInput::ConstructSolveInput(cars, s.width, s.height, s.escapeP);
    if (blocks) *blocks = p.blocks.size();
    KlotskiSolver solver(p, EngineSolverHooks::make());
    return solver.solve();
}

TEST(PlayState, StartsFromTheLevelsGridAndCars) {
    const PlayState s(firstTestLevel());
    EXPECT_EQ(s.escapeP, (Int2{5, 2}));
    ASSERT_EQ(s.cars.size(), 5u);
    EXPECT_EQ(s.car(2)->cells, (std::vector<Int2>{{4, 2}, {4, 3}, {4, 4}}));
    EXPECT_EQ(s.car(2)->direction, (Int2{0, 1}));
    EXPECT_EQ(mismatch(s), "");
    EXPECT_FALSE(s.redCarCanEscape);
    EXPECT_EQ(s.currMoves, 0);
}

TEST(PlayState, AKnownMoveListSolvesTheFirstLevelAndDrivesOut) {
    PlayState s(firstTestLevel());
    // Car 2 one cell down (board frame y up), out of the target car's row.
    play(s, {0, 2, 2, {0, -1}});
    EXPECT_EQ(s.car(2)->cells, (std::vector<Int2>{{4, 3}, {4, 4}, {4, 5}}));
    EXPECT_TRUE(s.redCarCanEscape);
    EXPECT_TRUE(s.freeWayOut());
    const PlayState::DriveOut out = s.driveOut();
    EXPECT_EQ(out.stars, 3);  // one move against a minimum of two
    EXPECT_EQ(out.from, (std::vector<Int2>{{1, 2}, {2, 2}}));
    EXPECT_EQ(out.to, (std::vector<Int2>{{5, 2}, {4, 2}}));
    EXPECT_EQ(s.car(1)->cells, out.to);
    EXPECT_EQ(s.currMoves, 2);  // the drive-out counts
    EXPECT_EQ(s.changedMoves.size(), 1u);  // and is no undo record
    EXPECT_EQ(mismatch(s), "");
}

TEST(PlayState, CatalogueLevelsPlayedWithTheSolversMovesEndFreeAndUndoBackToTheStart) {
    const LevelCatalogue& cat = shipped();
    ASSERT_FALSE(cat.groups.empty());
    // The tutorial level and the first and last levels of every group.
    std::vector<const LevelDesp*> levels;
    for (const LevelGroup& g : cat.groups)
        if (!g.levels.empty()) levels.insert(levels.end(), {&g.levels.front(), &g.levels.back()});
    for (const LevelDesp* lv : levels) {
        SCOPED_TRACE("level " + std::to_string(lv->lvid) + " minSteps " + std::to_string(lv->minSteps));
        PlayState s(*lv);
        const IntGrid start = s.map;
        KlotskiProblem p = SolveInput::fromLevel(*lv);
        KlotskiSolver solver(p, EngineSolverHooks::make());
        const auto steps = solver.solve();
        ASSERT_TRUE(steps);
        EXPECT_EQ(static_cast<int>(steps->size()), lv->minSteps);
        for (const Klotski::SolveStep& step : *steps) {
            // Only the last move, the target car's own, finds the way free.
            EXPECT_EQ(s.freeWayOut(), &step == &steps->back()) << step;
            play(s, step);
            ASSERT_EQ(mismatch(s), "") << step;
        }
        EXPECT_EQ(steps->back().blockId, 1);
        EXPECT_TRUE(s.redCarCanEscape);
        EXPECT_EQ(s.currMoves, lv->minSteps);
        EXPECT_EQ(s.stars(), 3);
        // The target car already touches the exit: the drive-out keeps its cells.
        PlayState out = s;
        const PlayState::DriveOut d = out.driveOut();
        EXPECT_EQ(sorted(d.from), sorted(d.to));
        EXPECT_EQ(out.map, s.map);
        // Undo every move, newest first: the level as it started.
        for (auto it = steps->rbegin(); it != steps->rend(); ++it) {
            const auto undone = s.undo();
            ASSERT_TRUE(undone);
            EXPECT_EQ(undone->distance, it->distance);
        }
        EXPECT_FALSE(s.undo());
        EXPECT_EQ(s.map, start);
        EXPECT_EQ(s.currMoves, 0);
        EXPECT_EQ(mismatch(s), "");
    }
}

TEST(PlayState, AReleaseBecomesAMoveByDistanceAndSpeed) {
    const PlayState s(firstTestLevel());
    const float cw = 1.7f;
    using K = ReleaseMove::Kind;
    struct Case {
        const char* what;
        int car;
        Float2 offset, step;  // in cells
        K kind;
        std::vector<Int2> to;  // none when it does not fit
    } cases[] = {
        {"1.49 cells slowly: one", 3, {1.49f, 0}, {0.01f, 0}, K::Slide, {{1, 5}, {2, 5}}},
        {"1.51 cells slowly: two", 3, {1.51f, 0}, {0.01f, 0}, K::Slide, {{2, 5}, {3, 5}}},
        {"0.49 cells: back", 3, {0.49f, 0}, {0.3f, 0}, K::Back, {}},
        {"0.6 cells flicked right: the end of the run", 3, {0.6f, 0}, {0.3f, 0}, K::Flick, {{4, 5}, {5, 5}}},
        {"a vertical car up one", 2, {0, 1}, {0, 0.01f}, K::Slide, {{4, 1}, {4, 2}, {4, 3}}},
        {"a vertical car flicked down", 2, {0, -0.6f}, {0, -0.3f}, K::Flick, {{4, 3}, {4, 4}, {4, 5}}},
        {"the step across the axis does not count", 3, {1, 0}, {0.01f, 0.5f}, K::Slide, {{1, 5}, {2, 5}}},
        {"into another car: refused", 1, {2, 0}, {0.01f, 0}, K::Slide, {}},
        {"off the board: refused", 3, {-1, 0}, {-0.01f, 0}, K::Slide, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReleaseMove m = s.interpretRelease(c.car, {c.offset * cw, c.step * cw, 1.0f / 60, cw});
        EXPECT_EQ(m.kind, c.kind);
        EXPECT_EQ(m.to, c.to);
        EXPECT_EQ(m.fits, c.kind == K::Back || !c.to.empty());
    }
    // The speed of a flick and its free run.
    const ReleaseMove flick = s.interpretRelease(3, {Float2{0.6f, 0} * cw, Float2{0.3f, 0} * cw, 1.0f / 60, cw});
    EXPECT_NEAR(flick.speed, 0.3f * cw * 60, 1e-3);
    EXPECT_EQ(flick.run.gap, 4);
}

TEST(PlayState, TheBombTakesAnyCarButTheTargetOffTheBoard) {
    struct Case {
        const char* what;
        std::vector<int> removed;  // in order
        std::vector<bool> taken;   // what each removal answers
        bool free;                 // the target car's way out afterwards
    } cases[] = {
        {"the car in the target's way: the way is free", {2}, {true}, true},
        {"a car elsewhere: still blocked", {3}, {true}, false},
        {"the target car: refused", {1}, {false}, false},
        {"a number not on the board: refused", {9}, {false}, false},
        {"the same car twice: the second is refused", {4, 4}, {true, false}, false},
        {"two bombs", {5, 2}, {true, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayState s(firstTestLevel());
        const PlayState start = s;
        std::vector<int> gone;
        for (size_t i = 0; i < c.removed.size(); ++i) {
            const int v = c.removed[i];
            EXPECT_EQ(s.removeCar(v), c.taken[i]) << v;
            if (c.taken[i]) gone.push_back(v);
        }
        EXPECT_EQ(s.cars.size(), start.cars.size() - gone.size());
        for (int v : gone) {
            EXPECT_EQ(s.car(v), nullptr);
            for (Int2 p : start.car(v)->cells) EXPECT_EQ(s.map.at(p), 0) << p;
        }
        EXPECT_EQ(mismatch(s), "");
        EXPECT_EQ(s.redCarCanEscape, c.free);
        EXPECT_EQ(s.freeWayOut(), c.free);
        // The solver sees the smaller board: one block fewer per bomb, and
        // its solution plays out on the play state.
        size_t blocks = 0;
        const auto steps = solve(s, &blocks);
        ASSERT_TRUE(steps);
        EXPECT_EQ(blocks, s.cars.size());
        for (const Klotski::SolveStep& step : *steps) play(s, step);
        EXPECT_TRUE(s.freeWayOut());
    }
}

TEST(PlayState, UndoStopsAtTheBomb) {
    PlayState s(firstTestLevel());
    play(s, {0, 3, 3, {1, 0}});
    play(s, {1, 3, 3, {1, 0}});
    ASSERT_TRUE(s.removeCar(4));
    EXPECT_FALSE(s.canUndo());
    EXPECT_FALSE(s.undo()) << "the moves before the bomb stay";
    EXPECT_EQ(s.currMoves, 2);
    EXPECT_EQ(s.changedMoves.size(), 2u);
    EXPECT_EQ(s.car(3)->cells, (std::vector<Int2>{{2, 5}, {3, 5}}));
    // A move after the bomb undoes, and then undo stops again.
    const IntGrid afterBomb = s.map;
    play(s, {2, 5, 5, {-1, 0}});
    ASSERT_TRUE(s.undo());
    EXPECT_EQ(s.map, afterBomb);
    EXPECT_EQ(s.car(5)->cells, (std::vector<Int2>{{3, 0}, {4, 0}, {5, 0}}));
    EXPECT_FALSE(s.undo());
    EXPECT_EQ(s.currMoves, 2);
    EXPECT_EQ(mismatch(s), "");
}

TEST(PlayState, AFailedGridUpdateClearsTheEscapeAndKeepsTheCarsCells) {
    PlayState s(firstTestLevel());
    s.applyMove({{4, 3}, {4, 4}, {4, 5}}, s.car(2)->cells);
    ASSERT_TRUE(s.redCarCanEscape);
    const auto cells = s.car(2)->cells;
    EXPECT_EQ(s.applyMove({{6, 2}}, {{4, 3}}).status, BoardRules::MapUpdate::Status::NewOutside);
    EXPECT_FALSE(s.redCarCanEscape);
    EXPECT_EQ(s.car(2)->cells, cells);
    // A release where the car stands again records nothing.
    EXPECT_FALSE(s.recordMove(2, cells));
    EXPECT_TRUE(s.changedMoves.empty());
}

} // namespace
