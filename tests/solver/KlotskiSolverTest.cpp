#include "tests/solver/SolverFixtures.h"

#include "apps/solve/SolveTool.h"
#include "game/solver/KlotskiController.h"

#include <gtest/gtest.h>

#include <thread>
#include <unordered_set>

using namespace solvertest;

namespace {

std::vector<int32_t> ids(const std::vector<BlockDesp>& blocks) {
    std::vector<int32_t> out;
    for (const auto& b : blocks) out.push_back(b.blockId);
    return out;
}

} // namespace

TEST(KlotskiSolver, SolvesTheHarnessProblemInSevenMoves) {
    KlotskiProblem problem = KlotskiController::BuildProblem();
    Recorder rec;
    KlotskiSolver solver(problem, rec.hooks());

    // The caller's problem now lists the escape block last.
    EXPECT_EQ(ids(problem.blocks), (std::vector<int32_t>{1004, 1005, 1006, 1007, 1008, 1009, 1003}));
    const std::unordered_map<std::string, int32_t> types{{"0-0", 0}, {"3-1", 1}, {"1-2", 2}, {"2-1", 3}, {"1-3", 4}};
    EXPECT_EQ(solver.types(), types);

    const auto moves = solver.solve();
    ASSERT_TRUE(moves);
    const std::vector<SolveStep> expected{
        {1, 4, 1008, {0, 2}}, {2, 6, 1003, {-1, 0}}, {3, 1, 1005, {0, 1}}, {4, 2, 1006, {-4, 0}},
        {5, 1, 1005, {0, -1}}, {6, 3, 1007, {0, -2}}, {7, 6, 1003, {4, 0}},
    };
    EXPECT_EQ(*moves, expected);
    EXPECT_EQ(solver.stateCount(), 1786u);
    EXPECT_EQ(rec.debugs, (std::vector<std::string>{"find a solution"}));
    EXPECT_TRUE(rec.errors.empty());
}

TEST(KlotskiSolver, SameResultWhateverTheKeys) {
    // Every key 0 makes every hash equal: a visited set of hashes alone would
    // stop after the start state and find nothing. Keys from a handful of
    // values collide all the time. Neither may change the search.
    for (uint32_t values : {1u, 2u, 16u}) {
        KlotskiProblem problem = KlotskiController::BuildProblem();
        KlotskiSolver solver(problem, collidingHooks(values));
        const auto moves = solver.solve();
        ASSERT_TRUE(moves) << values << " key values";
        EXPECT_EQ(moves->size(), 7u);
        EXPECT_EQ(moves->front(), (SolveStep{1, 4, 1008, {0, 2}}));
        EXPECT_EQ(moves->back(), (SolveStep{7, 6, 1003, {4, 0}}));
        EXPECT_EQ(solver.stateCount(), 1786u) << values << " key values";
    }
}

TEST(KlotskiSolver, CollisionDoesNotHideAShorterSolution) {
    // Keys chosen so that the goal state of the one-move solution hashes like
    // the start: a hash-only visited set would never queue it, and since every
    // arrangement with the car at x = 4 hashes alike, it would find no solution.
    KlotskiProblem problem = lonelyCar({4, 2});
    // Keys [y][x][type] for types 0 (free) and 1 (2-1): only row 2 matters.
    // Car at x = 0..1 (start) and x = 4..5 (goal) give equal hashes when
    // the keys of cells 0, 1, 4 and 5 are the same for the car and free.
    SolverHooks hooks;
    int n = 0;
    hooks.random = [&n] {
        const int i = n++;
        const int y = i / 12, x = (i / 2) % 6;
        if (y == 2 && (x == 0 || x == 1 || x == 4 || x == 5)) return 1000;
        return 17 * i + 3;
    };
    KlotskiSolver solver(problem, hooks);
    EXPECT_EQ(solver.queuedState(0).hash, solver.getZobrishHash(solver.startState()));
    const auto moves = solver.solve();
    ASSERT_TRUE(moves);
    EXPECT_EQ(*moves, (std::vector<SolveStep>{{1, 0, 1, {4, 0}}}));
    // Children 1..4 cells to the right, the last of which hashes like the start.
    ASSERT_EQ(solver.stateCount(), 5u);
    EXPECT_EQ(solver.queuedState(4).hash, solver.queuedState(0).hash);
}

TEST(KlotskiSolver, ASlideOverSeveralCellsIsOneMove) {
    KlotskiProblem problem = lonelyCar({4, 2});
    Recorder rec;
    KlotskiSolver solver(problem, rec.hooks());
    const auto moves = solver.solve();
    ASSERT_TRUE(moves);
    EXPECT_EQ(*moves, (std::vector<SolveStep>{{1, 0, 1, {4, 0}}}));

    // The start state has four children from (1, 0), shortest slide first,
    // and none from (-1, 0); the goal is the last of them.
    ASSERT_EQ(solver.stateCount(), 5u);
    for (int k = 1; k <= 4; ++k) {
        const auto q = solver.queuedState(static_cast<size_t>(k));
        EXPECT_EQ(q.parent, 0);
        EXPECT_EQ(q.step, 1);
        EXPECT_EQ(q.moveBlockIndex, 0);
        EXPECT_EQ(q.moveDir, (Int2{k, 0}));
        EXPECT_EQ(q.positions, (std::vector<Int2>{{k, 2}}));
    }
}

TEST(KlotskiSolver, StartAlreadySolvedGivesNoMoves) {
    KlotskiProblem problem = lonelyCar({0, 2});
    Recorder rec;
    KlotskiSolver solver(problem, rec.hooks());
    const auto moves = solver.solve();
    ASSERT_TRUE(moves);
    EXPECT_TRUE(moves->empty());
    EXPECT_EQ(solver.stateCount(), 1u);
    EXPECT_EQ(rec.debugs, (std::vector<std::string>{"find a solution"}));
}

TEST(KlotskiSolver, WalledInOrUnplacedEscapeBlockGivesNone) {
    // Walls (blocks without directions) and a car on both sides.
    KlotskiProblem walled = lonelyCar({4, 2});
    walled.blocks.insert(walled.blocks.begin(), BlockDesp({1, 1}, {2, 2}, {}, 9, false));
    walled.blocks.push_back(BlockDesp({1, 2}, {3, 1}, kUpDown, 5, false));
    // An escape block that overlaps a block placed before it is left out.
    KlotskiProblem dropped = lonelyCar({4, 2});
    dropped.blocks.insert(dropped.blocks.begin(), BlockDesp({3, 1}, {1, 2}, kRightLeft, 2, false));
    // An escape point off the board.
    KlotskiProblem outside = lonelyCar({9, 2});

    for (KlotskiProblem* p : {&walled, &dropped, &outside}) {
        Recorder rec;
        KlotskiSolver solver(*p, rec.hooks());
        EXPECT_FALSE(solver.solve());
        EXPECT_TRUE(rec.debugs.empty());
    }
}

TEST(KlotskiSolver, UnplacedBlockIsReportedAndIndicesFollowTheState) {
    KlotskiProblem problem = lonelyCar({4, 2});
    problem.blocks.insert(problem.blocks.begin(), {BlockDesp({1, 2}, {3, 2}, kUpDown, 7, false),
                                                   BlockDesp({1, 2}, {3, 3}, kUpDown, 8, false)});
    Recorder rec;
    KlotskiSolver solver(problem, rec.hooks());
    EXPECT_EQ(rec.errors, (std::vector<std::string>{"no pos for block cnt :1"}));
    ASSERT_EQ(solver.startState().blocks.size(), 2u);
    const auto moves = solver.solve();
    ASSERT_TRUE(moves);
    // Block 7 moves out of row 2 (up by one, the first direction), then the car.
    EXPECT_EQ(*moves, (std::vector<SolveStep>{{1, 0, 7, {0, 1}}, {2, 1, 1, {4, 0}}}));
}

TEST(KlotskiSolver, KeysAreDrawnRowColumnTypeAndHashByShape) {
    KlotskiProblem problem = KlotskiController::BuildProblem();
    SolverHooks hooks;
    int draws = 0;
    hooks.random = [&draws] { return draws++ * 7919; };
    KlotskiSolver solver(problem, hooks);
    EXPECT_EQ(draws, 6 * 6 * 5);
    EXPECT_EQ(solver.zobristKey(0, 0, 0), 0);
    EXPECT_EQ(solver.zobristKey(3, 2, 4), ((2 * 6 + 3) * 5 + 4) * 7919);

    // Two blocks of one shape trading places leave the hash as it was.
    KlotskiProblem a;
    a.boardSize = {6, 6};
    a.blocks = {BlockDesp({2, 1}, {0, 0}, kRightLeft, 1, false), BlockDesp({2, 1}, {3, 5}, kRightLeft, 2, false)};
    KlotskiProblem b = a;
    std::swap(b.blocks[0].position, b.blocks[1].position);
    KlotskiProblem c = a;
    c.blocks[1].position = {2, 5};
    EXPECT_EQ(solver.getZobrishHash(GameState(a)), solver.getZobrishHash(GameState(b)));
    EXPECT_NE(solver.getZobrishHash(GameState(a)), solver.getZobrishHash(GameState(c)));
}

TEST(KlotskiSolver, ReusedKeysAreDrawnOncePerBoardKind) {
    // On a thread of its own, so no earlier solver left keys behind.
    std::thread([] {
        int draws = 0;
        SolverHooks hooks;
        hooks.random = [&draws] { return ++draws * 7919; };
        hooks.reuseKeys = true;
        auto solveOnce = [&hooks](KlotskiProblem p, bool reuse) {
            SolverHooks h = hooks;
            h.reuseKeys = reuse;
            KlotskiSolver solver(p, h);
            const auto moves = solver.solve();
            EXPECT_TRUE(moves);
            return std::make_pair(moves ? moves->size() : 0, solver.zobristKey(3, 2, 1));
        };
        const KlotskiProblem harness = KlotskiController::BuildProblem();
        const auto first = solveOnce(harness, true);
        EXPECT_EQ(draws, 6 * 6 * 5);
        EXPECT_EQ(solveOnce(harness, true), first); // the same keys, none drawn
        EXPECT_EQ(draws, 6 * 6 * 5);
        solveOnce(lonelyCar(), true); // two shape types: keys of its own
        EXPECT_EQ(draws, 6 * 6 * 5 + 6 * 6 * 2);
        const auto fresh = solveOnce(harness, false);
        EXPECT_EQ(fresh.first, first.first);
        EXPECT_NE(fresh.second, first.second);
        EXPECT_EQ(draws, 2 * 6 * 6 * 5 + 6 * 6 * 2);
    }).join();
}

TEST(KlotskiSolver, QueuedHashesMatchTheFullHash) {
    KlotskiProblem problem = KlotskiController::BuildProblem();
    Recorder rec;
    KlotskiSolver solver(problem, rec.hooks(3));
    ASSERT_TRUE(solver.solve());
    for (size_t i = 0; i < solver.stateCount(); i += 97) {
        const auto q = solver.queuedState(i);
        KlotskiProblem at = problem;
        for (size_t b = 0; b < at.blocks.size(); ++b) at.blocks[b].position = q.positions[b];
        const GameState state(at);
        ASSERT_EQ(state.blocks.size(), at.blocks.size()) << "state " << i << " has overlapping blocks";
        EXPECT_EQ(q.hash, solver.getZobrishHash(state)) << "state " << i;
    }
}

TEST(KlotskiSolver, MergeSteps) {
    using V = std::vector<SolveStep>;
    EXPECT_EQ(KlotskiSolver::mergeSteps({}), V{});
    EXPECT_EQ(KlotskiSolver::mergeSteps({{1, 2, 20, {1, 0}}, {2, 2, 20, {1, 0}}, {3, 5, 50, {0, -1}}}),
              (V{{1, 2, 20, {2, 0}}, {2, 5, 50, {0, -1}}}));
    // The second distance differs from the run's reference distance.
    EXPECT_EQ(KlotskiSolver::mergeSteps({{1, 2, 20, {1, 0}}, {2, 2, 20, {2, 0}}}), (V{{1, 2, 20, {1, 0}}, {2, 2, 20, {2, 0}}}));
}

TEST(KlotskiSolver, BlocksThatMoveAlongBothAxes) {
    const std::vector<Int2> all{{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // Two interchangeable one-cell blocks on an empty 2 x 2 board: blocks of
    // one shape that trade places are one arrangement, so 6 (not 12) in all.
    KlotskiProblem twins;
    twins.boardSize = {2, 2};
    twins.escapePoint = {-1, -1};
    twins.blocks = {BlockDesp({1, 1}, {0, 0}, all, 1, false), BlockDesp({1, 1}, {1, 0}, all, 2, false)};
    Recorder rec;
    KlotskiSolver a(twins, rec.hooks());
    EXPECT_FALSE(a.solve());
    EXPECT_EQ(a.stateCount(), 6u);

    // The escape block is never interchangeable with another: 12 arrangements.
    KlotskiProblem pair = twins;
    pair.blocks[1].isEscapeBlock = true;
    KlotskiSolver b(pair, rec.hooks());
    EXPECT_FALSE(b.solve());
    EXPECT_EQ(b.stateCount(), 12u);

    // A one-cell escape block round a wall across the middle row of a 4 x 3
    // board: right 3, up 2, left 3.
    KlotskiProblem maze;
    maze.boardSize = {4, 3};
    maze.escapePoint = {0, 2};
    maze.blocks = {BlockDesp({1, 1}, {0, 0}, all, 1, true), BlockDesp({3, 1}, {0, 1}, {}, 9, false)};
    KlotskiSolver c(maze, rec.hooks());
    const auto moves = c.solve();
    ASSERT_TRUE(moves);
    EXPECT_EQ(*moves, (std::vector<SolveStep>{{1, 1, 1, {3, 0}}, {2, 1, 1, {0, 2}}, {3, 1, 1, {-3, 0}}}));
}

namespace {

// A plain breadth-first search in the solver's order (blocks in state order,
// their directions in list order, slides by 1, 2, ... cells), with every
// arrangement kept as its full position list: what the queue must be however
// the solver trims its work.
struct PlainState {
    int64_t parent;
    int32_t mover;
    std::vector<Int2> positions;
};

std::vector<PlainState> plainSearch(const KlotskiProblem& p, const std::vector<BlockDesp>& blocks) {
    const int w = p.boardSize.x, h = p.boardSize.y;
    std::vector<PlainState> queue{{-1, 0, {}}};
    for (const BlockDesp& b : blocks) queue[0].positions.push_back(b.position);
    auto flat = [](const std::vector<Int2>& v) {
        std::string out;
        for (Int2 c : v) out.append({static_cast<char>(c.x), static_cast<char>(c.y)});
        return out;
    };
    std::unordered_set<std::string> seen{flat(queue[0].positions)};
    for (size_t i = 0; i < queue.size(); ++i) {
        const std::vector<Int2> pos = queue[i].positions;
        if (pos.back() == p.escapePoint) break;
        std::vector<int> cell(static_cast<size_t>(w * h), -1);
        for (size_t b = 0; b < blocks.size(); ++b)
            for (int y = 0; y < blocks[b].shape.y; ++y)
                for (int x = 0; x < blocks[b].shape.x; ++x)
                    cell[static_cast<size_t>((pos[b].y + y) * w + pos[b].x + x)] = static_cast<int>(b);
        for (size_t b = 0; b < blocks.size(); ++b)
            for (Int2 d : blocks[b].directions)
                for (int k = 1;; ++k) {
                    const Int2 at{pos[b].x + d.x * k, pos[b].y + d.y * k};
                    bool free = at.x >= 0 && at.y >= 0 && at.x + blocks[b].shape.x <= w && at.y + blocks[b].shape.y <= h;
                    for (int y = 0; free && y < blocks[b].shape.y; ++y)
                        for (int x = 0; free && x < blocks[b].shape.x; ++x) {
                            const int c = cell[static_cast<size_t>((at.y + y) * w + at.x + x)];
                            free = c < 0 || c == static_cast<int>(b);
                        }
                    if (!free) break;
                    std::vector<Int2> next = pos;
                    next[b] = at;
                    if (seen.insert(flat(next)).second) queue.push_back({static_cast<int64_t>(i), static_cast<int32_t>(b), next});
                }
    }
    return queue;
}

// Cars of length 2 and 3 dropped at random on a size x size board round a
// two-cell escape car, each with one or both of its directions in either
// order, and now and then a one-cell wall. Crowded 8 x 8 boards need keys
// of two words.
KlotskiProblem randomCarPark(std::mt19937& gen, int size, size_t cars) {
    KlotskiProblem p;
    p.boardSize = {size, size};
    std::vector<bool> used(static_cast<size_t>(size * size), false);
    auto place = [&](Int2 shape, Int2 at) {
        if (at.x + shape.x > size || at.y + shape.y > size) return false;
        for (int y = 0; y < shape.y; ++y)
            for (int x = 0; x < shape.x; ++x)
                if (used[static_cast<size_t>((at.y + y) * size + at.x + x)]) return false;
        for (int y = 0; y < shape.y; ++y)
            for (int x = 0; x < shape.x; ++x) used[static_cast<size_t>((at.y + y) * size + at.x + x)] = true;
        return true;
    };
    auto dirs = [&](Int2 a) {
        const Int2 b{-a.x, -a.y};
        switch (gen() % 4) {
        case 0: return std::vector<Int2>{a};
        case 1: return std::vector<Int2>{b, a};
        default: return std::vector<Int2>{a, b};
        }
    };
    auto cell = [&] { return Int2{static_cast<int>(gen() % static_cast<uint32_t>(size)), static_cast<int>(gen() % static_cast<uint32_t>(size))}; };
    const int row = size / 2;
    const int escapeX = static_cast<int>(gen() % 3);
    place({2, 1}, {escapeX, row});
    p.blocks.push_back(BlockDesp({2, 1}, {escapeX, row}, kRightLeft, 1, true));
    p.escapePoint = {size - 2, row};
    for (int tries = 0; tries < 600 && p.blocks.size() < cars; ++tries) {
        const int len = gen() % 3 == 0 ? 3 : 2;
        const bool across = gen() % 2 == 0;
        const Int2 shape = across ? Int2{len, 1} : Int2{1, len};
        const Int2 at = cell();
        if (!place(shape, at)) continue;
        const int id = static_cast<int>(p.blocks.size()) + 1;
        p.blocks.push_back(BlockDesp(shape, at, dirs(across ? Int2{1, 0} : Int2{0, 1}), id, false));
    }
    for (int tries = 0; tries < 3; ++tries) {
        const Int2 at = cell();
        if (gen() % 3 == 0 && place({1, 1}, at)) p.blocks.push_back(BlockDesp({1, 1}, at, {}, 90 + tries, false));
    }
    return p;
}

} // namespace

TEST(KlotskiSolver, QueueIsThatOfAPlainSearch) {
    // Random car parks, searched to the goal and, with the exit out of reach,
    // over their whole cluster: the same states in the same order with the
    // same parents and movers as a search that looks every slide up. Boards
    // of 6 x 6 and 8 x 8 are packed into one or two words a direction;
    // 10 x 10 ones carry their row and column masks from state to state.
    std::mt19937 gen(2024);
    size_t states = 0;
    for (int board = 0; board < 69; ++board) {
        KlotskiProblem p = board < 60 ? randomCarPark(gen, 6, 13) : board < 65 ? randomCarPark(gen, 8, 25) : randomCarPark(gen, 9, 34);
        if (board % 2 && board < 65) p.escapePoint = {-1, -1};
        KlotskiProblem solved = p;
        Recorder rec;
        KlotskiSolver solver(solved, rec.hooks(static_cast<uint32_t>(board)));
        solver.solve();
        const std::vector<PlainState> plain = plainSearch(p, solved.blocks);
        ASSERT_EQ(solver.stateCount(), plain.size()) << "board " << board;
        for (size_t i = 0; i < plain.size(); ++i) {
            const Klotski::QueuedState q = solver.queuedState(i);
            ASSERT_EQ(q.parent, plain[i].parent) << "board " << board << " state " << i;
            ASSERT_EQ(q.moveBlockIndex, plain[i].mover) << "board " << board << " state " << i;
            ASSERT_EQ(q.positions, plain[i].positions) << "board " << board << " state " << i;
        }
        states += plain.size();
    }
    // Enough boards that the trimmed lookups were really exercised.
    EXPECT_GT(states, 100000u);
}

TEST(KlotskiSolver, TablesKeptBetweenSearchesChangeNoResult) {
    // Each search after the first on a thread starts from the tables the
    // one before left (larger or smaller, other key widths, a big 8 x 8
    // cluster among them). Fresh tables are forced by keeping another
    // solver alive: it holds the thread's set.
    std::mt19937 gen(77);
    std::vector<KlotskiProblem> boards;
    for (const char* text : {"GBBoLoGHIoLMGHIAAMCCCKoMooJKDDEEJFFo", "ooooooooooooAAoBoooooBoooCCooooooooo",
                             "IBBxooIooLDDJAALooJoKEEMFFKooMGGHHHM", "BBoLooxJoLDDIJAAMNIEEoMNooKFFNGGKHHo"}) {
        std::string why;
        auto puzzle = SolveTool::parseBoard(text, &why);
        ASSERT_TRUE(puzzle) << why;
        boards.push_back(puzzle->problem);
    }
    for (int i = 0; i < 24; ++i) {
        KlotskiProblem p = i % 4 == 3 ? randomCarPark(gen, 8, 25) : randomCarPark(gen, 6, 13);
        if (i % 3 == 0) p.escapePoint = {-1, -1};
        boards.push_back(p);
    }
    // Runs of one board with its blocks moved (as hints after some moves
    // see it): the kept plan serves them all, with the same keys or new ones.
    // Cars with and without walls, and blocks that move along both axes.
    for (size_t from : {size_t{0}, size_t{2}, boards.size()}) {
        KlotskiProblem start = from < boards.size() ? boards[from] : squaresAndCar();
        KlotskiProblem ordered = start;
        Recorder rec;
        KlotskiSolver solver(ordered, rec.hooks());
        solver.solve();
        for (size_t i = 0; i < solver.stateCount(); i += solver.stateCount() / 5 + 1) {
            for (size_t b = 0; b < ordered.blocks.size(); ++b) ordered.blocks[b].position = solver.queuedState(i).positions[b];
            boards.push_back(ordered);
        }
    }
    struct Outcome {
        std::optional<std::vector<SolveStep>> moves;
        size_t states = 0;
        bool hashesAgree = false; // queued hashes of some states against the full hash
        bool operator==(const Outcome&) const = default;
    };
    auto solveAll = [&boards] {
        std::vector<Outcome> out;
        for (size_t i = 0; i < boards.size(); ++i) {
            KlotskiProblem p = boards[i];
            Recorder rec;
            SolverHooks hooks = rec.hooks(static_cast<uint32_t>(i));
            hooks.reuseKeys = i % 2 == 1;
            KlotskiSolver solver(p, hooks);
            Outcome o;
            o.moves = solver.solve();
            o.states = solver.stateCount();
            o.hashesAgree = true;
            for (size_t k : {size_t{0}, o.states / 2, o.states - 1}) {
                KlotskiProblem at = p;
                for (size_t b = 0; b < at.blocks.size(); ++b) at.blocks[b].position = solver.queuedState(k).positions[b];
                o.hashesAgree = o.hashesAgree && solver.queuedState(k).hash == solver.getZobrishHash(GameState(at));
            }
            out.push_back(std::move(o));
        }
        return out;
    };
    std::vector<Outcome> fresh;
    {
        KlotskiProblem other = lonelyCar();
        Recorder rec;
        KlotskiSolver holder(other, rec.hooks());
        fresh = solveAll();
    }
    size_t solvedCount = 0;
    for (const Outcome& o : fresh) {
        solvedCount += o.moves.has_value();
        EXPECT_TRUE(o.hashesAgree);
    }
    ASSERT_GE(solvedCount, 4u);
    EXPECT_EQ(solveAll(), fresh);
    EXPECT_EQ(solveAll(), fresh); // the second round starts from the last board's tables

    // Several threads at once, each with its own set.
    std::vector<std::vector<Outcome>> perThread(4);
    std::vector<std::thread> threads;
    for (auto& r : perThread) threads.emplace_back([&r, &solveAll] { r = solveAll(); });
    for (auto& t : threads) t.join();
    for (const auto& r : perThread) EXPECT_EQ(r, fresh);
}

TEST(KlotskiSolver, PortablePathsGiveTheSameSearch) {
    // The plain bucket test and table memory (what the web build runs)
    // against this build's native ones: the same queue, state by state, and
    // the same moves. Car parks with one- and two-word keys, whole clusters
    // big enough for the visited set to grow, and a board of blocks that
    // move along both axes.
    std::mt19937 gen(5150);
    std::vector<KlotskiProblem> boards;
    for (const char* text : {"GBBoLoGHIoLMGHIAAMCCCKoMooJKDDEEJFFo", "BBoLooxJoLDDIJAAMNIEEoMNooKFFNGGKHHo"}) {
        std::string why;
        auto puzzle = SolveTool::parseBoard(text, &why);
        ASSERT_TRUE(puzzle) << why;
        boards.push_back(puzzle->problem);
        boards.push_back(puzzle->problem);
        boards.back().escapePoint = {-1, -1};
    }
    for (int i = 0; i < 12; ++i) {
        boards.push_back(i % 3 == 2 ? randomCarPark(gen, 8, 25) : randomCarPark(gen, 6, 13));
        if (i % 2) boards.back().escapePoint = {-1, -1};
    }
    boards.push_back(squaresAndCar());

    size_t states = 0;
    for (size_t b = 0; b < boards.size(); ++b) {
        KlotskiProblem pn = boards[b], pp = boards[b];
        Recorder rec;
        KlotskiSolver native(pn, rec.hooks(static_cast<uint32_t>(b)), Klotski::SearchPaths::Native);
        KlotskiSolver portable(pp, rec.hooks(static_cast<uint32_t>(b)), Klotski::SearchPaths::Portable);
        EXPECT_EQ(native.solve(), portable.solve()) << "board " << b;
        ASSERT_EQ(native.stateCount(), portable.stateCount()) << "board " << b;
        for (size_t i = 0; i < native.stateCount(); ++i) {
            const Klotski::QueuedState n = native.queuedState(i), p = portable.queuedState(i);
            ASSERT_EQ(n.parent, p.parent) << "board " << b << " state " << i;
            ASSERT_EQ(n.moveBlockIndex, p.moveBlockIndex) << "board " << b << " state " << i;
            ASSERT_EQ(n.positions, p.positions) << "board " << b << " state " << i;
        }
        states += native.stateCount();
    }
    EXPECT_GT(states, 50000u);
}

TEST(KlotskiSolver, ASearchInSlicesIsTheSameSearch) {
    // Slices of one state, of a few and of many, each stopping anywhere in
    // either loop (one state at a time, and two in flight past 2^17 states),
    // give the same moves and the same queue as one run; boards with no way
    // out run to the end of their cluster.
    std::mt19937 gen(8128);
    std::vector<KlotskiProblem> boards{KlotskiController::BuildProblem(), lonelyCar(), squaresAndCar()};
    for (int i = 0; i < 6; ++i) {
        boards.push_back(i % 3 == 2 ? randomCarPark(gen, 8, 25) : randomCarPark(gen, 6, 13));
        if (i % 2) boards.back().escapePoint = {-1, -1};
    }
    // Ten cars on an open 8 x 8 board and no way out: 239,139 states.
    std::mt19937 wide(8138);
    boards.push_back(randomCarPark(wide, 8, 10));
    boards.back().escapePoint = {-1, -1};
    size_t most = 0;
    for (size_t b = 0; b < boards.size(); ++b) {
        KlotskiProblem whole = boards[b];
        Recorder rec;
        KlotskiSolver one(whole, rec.hooks(static_cast<uint32_t>(b)));
        const auto expected = one.solve();
        most = std::max(most, one.stateCount());
        for (size_t slice : {size_t{1}, size_t{37}, size_t{5000}}) {
            if (slice == 1 && one.stateCount() > 20000) continue; // one state a call: small boards only
            KlotskiProblem parts = boards[b];
            Recorder r2;
            KlotskiSolver sliced(parts, r2.hooks(static_cast<uint32_t>(b)));
            size_t calls = 1;
            while (!sliced.advance(slice)) ++calls;
            EXPECT_TRUE(sliced.advance(slice)) << "an ended search stays ended";
            EXPECT_EQ(sliced.result(), expected) << "board " << b << " slice " << slice;
            ASSERT_EQ(sliced.stateCount(), one.stateCount()) << "board " << b << " slice " << slice;
            // A search with no way out takes every queued state in turn.
            if (!expected) {
                EXPECT_GE(calls, one.stateCount() / slice) << "board " << b << " slice " << slice;
            }
            if (slice == 1 && one.stateCount() > 2) {
                EXPECT_GT(calls, 1u) << "board " << b;
            }
            for (size_t i = 0; i < one.stateCount(); i += one.stateCount() / 7 + 1)
                ASSERT_EQ(sliced.queuedState(i).positions, one.queuedState(i).positions) << "board " << b << " state " << i;
        }
    }
    EXPECT_GT(most, size_t{1} << 17); // a board reached the loop with two states in flight
}
