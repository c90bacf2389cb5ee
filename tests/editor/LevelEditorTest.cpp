#include "game/board/LevelEditor.h"
#include "game/board/ShareCode.h"
#include "game/solver/LevelSolve.h"

#include <gtest/gtest.h>

#include <functional>

using Piece = LevelEditor::Piece;
using Refusal = LevelEditor::Refusal;
using Kind = LevelEditor::Problem::Kind;

namespace {

// The board's grid as rows of digits ('.' free), for readable failures.
std::vector<std::string> rowsOf(const LevelDesp& lv) {
    std::vector<std::string> rows;
    for (int r = 0; r < lv.height; ++r) {
        std::string row;
        for (int c = 0; c < lv.width; ++c) row += lv.data(r, c) == 0 ? '.' : static_cast<char>('0' + lv.data(r, c));
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// A board built car by car as the page does it: placed, one placed wrong and
// moved, one removed; its level, its solver line and its share code.
TEST(LevelEditor, AScriptedBuildGivesItsBoardItsOptimumAndACodeThatReadsBack) {
    LevelEditor ed; // 6 x 6, exit on the right
    const auto red = ed.place(Piece::Target, {0, 2});
    const auto down = ed.place(Piece::Down3, {5, 0});
    const auto across = ed.place(Piece::Across3, {3, 3});
    const auto spare = ed.place(Piece::Down2, {0, 4});
    ASSERT_TRUE(red && down && across && spare);
    ASSERT_TRUE(ed.move(*down, {4, 0}));
    ASSERT_TRUE(ed.remove(*spare));

    const LevelDesp lv = ed.level();
    EXPECT_EQ(rowsOf(lv), (std::vector<std::string>{"....2.", "....2.", "11..2.", "...333", "......", "......"}));
    EXPECT_EQ(lv.x, 6);
    EXPECT_EQ(lv.y, 3);
    EXPECT_EQ(lv.blockCount, 3);
    EXPECT_EQ(ed.problem().kind, Kind::None) << ed.problem().text;

    // The long car down must leave the red car's row, so the car across
    // under it goes first: three moves.
    const auto steps = LevelSolve::solveLevel(lv);
    ASSERT_TRUE(steps);
    EXPECT_EQ(steps->size(), 3u);

    const auto code = ed.code();
    ASSERT_TRUE(code);
    std::string why;
    const auto opened = LevelSolve::openCode(*code, &why);
    ASSERT_TRUE(opened) << why;
    EXPECT_EQ(opened->data, lv.data);
    EXPECT_EQ(opened->minSteps, 3);
}

TEST(LevelEditor, ChangesThatBreakTheBoardAreRefusedWithTheirReason) {
    LevelEditor ed(6, 6, ExitSide::Right);
    const int red = *ed.place(Piece::Target, {0, 2});
    const int car = *ed.place(Piece::Down3, {3, 0});
    struct Case {
        const char* what;
        std::function<bool(Refusal*)> change;
        Refusal refusal;
    } cases[] = {
        {"a car across the right edge", [&](Refusal* w) { return ed.place(Piece::Across3, {4, 5}, w).has_value(); }, Refusal::OffBoard},
        {"a car below the bottom", [&](Refusal* w) { return ed.place(Piece::Down2, {1, 5}, w).has_value(); }, Refusal::OffBoard},
        {"a car left of the board", [&](Refusal* w) { return ed.place(Piece::Across2, {-1, 0}, w).has_value(); }, Refusal::OffBoard},
        {"a car on another", [&](Refusal* w) { return ed.place(Piece::Across2, {2, 1}, w).has_value(); }, Refusal::Overlap},
        {"a second red car", [&](Refusal* w) { return ed.place(Piece::Target, {0, 4}, w).has_value(); }, Refusal::SecondTarget},
        {"a move onto the red car", [&](Refusal* w) { return ed.move(car, {1, 0}, w); }, Refusal::Overlap},
        {"a move off the board", [&](Refusal* w) { return ed.move(red, {5, 2}, w); }, Refusal::OffBoard},
        {"a car that is not there", [&](Refusal* w) { return ed.move(99, {0, 0}, w); }, Refusal::NoSuchCar},
    };
    const LevelDesp before = ed.level();
    for (const Case& c : cases) {
        Refusal why = Refusal::None;
        EXPECT_FALSE(c.change(&why)) << c.what;
        EXPECT_EQ(why, c.refusal) << c.what;
    }
    EXPECT_EQ(ed.level(), before);
    // A car moved onto cells it covers itself is no overlap.
    EXPECT_TRUE(ed.move(car, {3, 1}));
    EXPECT_FALSE(ed.remove(99));
}

// Boards that may not be played or shared, each with the share code's line.
TEST(LevelEditor, BoardsThatCannotBePlayedSayWhy) {
    struct Case {
        const char* what;
        ExitSide exit;
        std::vector<std::pair<Piece, Int2>> cars;
        Kind kind;
        const char* text;
    } cases[] = {
        {"an empty board", ExitSide::Right, {}, Kind::NoTarget, "car 1 is missing from the grid"},
        {"cars but no red car", ExitSide::Left, {{Piece::Across2, {0, 0}}, {Piece::Down3, {3, 2}}}, Kind::NoTarget, "car 1 is missing from the grid"},
        // The exit cell in a corner reads as one on the side, as a code's would.
        {"the red car down the left column, exit on top", ExitSide::Top, {{Piece::Target, {0, 2}}}, Kind::CornerExit,
         "the target car must lie horizontally for an exit on the left or right border"},
        {"the red car down the right column, exit below", ExitSide::Bottom, {{Piece::Target, {5, 1}}}, Kind::CornerExit,
         "the target car must lie horizontally for an exit on the left or right border"},
        {"the red car on the right exit", ExitSide::Right, {{Piece::Target, {4, 3}}, {Piece::Down2, {0, 0}}}, Kind::AtExit,
         "the target car is already at the exit"},
        {"the red car on the top exit", ExitSide::Top, {{Piece::Target, {2, 0}}}, Kind::AtExit, "the target car is already at the exit"},
    };
    for (const Case& c : cases) {
        LevelEditor ed(6, 6, c.exit);
        for (const auto& [piece, cell] : c.cars) ASSERT_TRUE(ed.place(piece, cell)) << c.what;
        const auto p = ed.problem();
        EXPECT_EQ(p.kind, c.kind) << c.what;
        EXPECT_EQ(p.text, c.text) << c.what;
        EXPECT_FALSE(ed.code()) << c.what;
    }
    // The same red car one column in is a board to play.
    LevelEditor ed(6, 6, ExitSide::Top);
    ASSERT_TRUE(ed.place(Piece::Target, {1, 2}));
    EXPECT_EQ(ed.problem().kind, Kind::None) << ed.problem().text;
    ASSERT_TRUE(ed.code());
    EXPECT_TRUE(LevelSolve::openCode(*ed.code()));
    // And the solver agrees that a red car at its exit has no move to make.
    LevelEditor at(6, 6, ExitSide::Right);
    ASSERT_TRUE(at.place(Piece::Target, {4, 1}));
    const auto steps = LevelSolve::solveLevel(at.level());
    ASSERT_TRUE(steps);
    EXPECT_TRUE(steps->empty());
}

TEST(LevelEditor, SizeAndExitChangesKeepWhatStillFits) {
    LevelEditor ed(8, 8, ExitSide::Right);
    const int red = *ed.place(Piece::Target, {3, 6});
    const int far = *ed.place(Piece::Across3, {5, 0});
    const int near = *ed.place(Piece::Down2, {1, 1});
    ed.setSize(7, 7); // the car across columns 6 to 8 goes
    EXPECT_EQ(ed.car(far), nullptr);
    ASSERT_NE(ed.car(red), nullptr);
    ed.setSize(6, 6); // and the red car on row 7
    EXPECT_EQ(ed.car(red), nullptr);
    ASSERT_NE(ed.car(near), nullptr);
    EXPECT_EQ(ed.width(), 6);
    ed.setSize(3, 12); // kept to the sizes the game plays
    EXPECT_EQ(ed.width(), 5);
    EXPECT_EQ(ed.height(), 8);

    // The red car turns with its exit, from its first cell, when there is room.
    LevelEditor turn(6, 6, ExitSide::Right);
    const int r = *turn.place(Piece::Target, {2, 2});
    turn.setExit(ExitSide::Bottom);
    ASSERT_NE(turn.car(r), nullptr);
    EXPECT_FALSE(turn.car(r)->horizontal);
    EXPECT_EQ(turn.car(r)->cells(), (std::vector<Int2>{{2, 2}, {2, 3}}));
    EXPECT_EQ(exitCellOf(turn.level()), (Int2{2, 5}));
    // With a car under it, it cannot turn down and leaves the board.
    turn.setExit(ExitSide::Left);
    ASSERT_TRUE(turn.place(Piece::Across2, {2, 3}));
    turn.setExit(ExitSide::Top);
    EXPECT_EQ(turn.target(), nullptr);
}
