#include "game/board/LevelDesp.h"
#include "game/solver/LevelSolve.h"
#include "game/solver/SolveRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

IntGrid grid(std::vector<std::vector<int>> rows) {
    IntGrid g(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c) g(r, c) = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
    return g;
}

// A shipped board of 51 moves, and two small ones; exits on the right of row 3.
const IntGrid kHard = grid({{2, 0, 3, 3, 4, 0}, {2, 5, 6, 0, 4, 7}, {2, 5, 6, 1, 1, 7},
                            {8, 8, 8, 9, 0, 7}, {0, 0, 10, 9, 11, 11}, {12, 12, 10, 13, 13, 0}});
const IntGrid kThree = grid({{0, 0, 0, 0, 2, 0}, {0, 0, 0, 0, 2, 0}, {1, 1, 0, 0, 2, 0},
                             {0, 0, 0, 3, 3, 3}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}});
const IntGrid kShut = grid({{0, 0, 0, 0, 2, 0}, {0, 0, 0, 0, 2, 0}, {1, 1, 0, 0, 2, 0},
                            {0, 0, 0, 0, 3, 0}, {0, 0, 0, 0, 3, 0}, {0, 0, 0, 0, 3, 0}});
constexpr Int2 kExit{5, 2};

// Polls like a frame loop until an answer comes (a worker's takes real time).
std::optional<SolveRunner::Answer> waitFor(SolveRunner& runner, int* polls = nullptr) {
    for (int i = 0; i < 200000; ++i) {
        if (auto a = runner.poll()) {
            if (polls) *polls = i + 1;
            return a;
        }
        if (runner.threaded()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::nullopt;
}

} // namespace

TEST(SolveRunner, AnswersWhatTheSolverSaysInEitherMode) {
    for (auto mode : {SolveRunner::Mode::Sliced, SolveRunner::Mode::Worker}) {
        SCOPED_TRACE(mode == SolveRunner::Mode::Sliced ? "sliced" : "worker");
        SolveRunner runner(mode, 0, 50);
        for (const IntGrid* board : {&kHard, &kThree, &kShut}) {
            const uint64_t id = runner.ask(*board, kExit);
            EXPECT_TRUE(runner.busy());
            int polls = 0;
            const auto a = waitFor(runner, &polls);
            ASSERT_TRUE(a);
            EXPECT_EQ(a->request, id);
            EXPECT_EQ(a->steps, LevelSolve::solveGrid(*board, kExit));
            EXPECT_FALSE(runner.busy());
            EXPECT_FALSE(runner.poll()) << "an answer comes once";
            if (mode == SolveRunner::Mode::Sliced && board == &kHard) {
                EXPECT_GT(polls, 3) << "fifty states a frame";
            }
        }
    }
    EXPECT_EQ(LevelSolve::solveGrid(kHard, kExit)->size(), 51u);
    EXPECT_EQ(LevelSolve::solveGrid(kThree, kExit)->size(), 3u);
    EXPECT_FALSE(LevelSolve::solveGrid(kShut, kExit));
}

TEST(SolveRunner, ANewerBoardReplacesTheOneBeingSolvedAndCancelDropsIt) {
    for (auto mode : {SolveRunner::Mode::Sliced, SolveRunner::Mode::Worker}) {
        SCOPED_TRACE(mode == SolveRunner::Mode::Sliced ? "sliced" : "worker");
        SolveRunner runner(mode, 0, 20);
        runner.ask(kHard, kExit);
        runner.poll(); // the hard board is under way
        const uint64_t second = runner.ask(kThree, kExit);
        const auto a = waitFor(runner);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->request, second);
        ASSERT_TRUE(a->steps);
        EXPECT_EQ(a->steps->size(), 3u);

        runner.ask(kHard, kExit);
        runner.cancel();
        EXPECT_FALSE(runner.busy());
        for (int i = 0; i < 50; ++i) {
            EXPECT_FALSE(runner.poll());
            if (runner.threaded()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Ended while a board is being solved: the worker stops within a slice.
        runner.ask(kHard, kExit);
    }
}

TEST(SolveRunner, ATimeBudgetRunsSlicesUntilItIsSpent) {
    // Fifty states a slice within a generous budget: the hard board ends in
    // far fewer polls than one slice a poll takes.
    SolveRunner budget(SolveRunner::Mode::Sliced, 10.0, 50);
    SolveRunner single(SolveRunner::Mode::Sliced, 0, 50);
    budget.ask(kHard, kExit);
    single.ask(kHard, kExit);
    int withBudget = 0, withOne = 0;
    ASSERT_TRUE(waitFor(budget, &withBudget));
    ASSERT_TRUE(waitFor(single, &withOne));
    EXPECT_EQ(withBudget, 1);
    EXPECT_GT(withOne, 3);
}
