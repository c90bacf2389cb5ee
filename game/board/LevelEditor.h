#pragma once
// The level editor's board: a size, an exit side and cars placed, moved and
// removed one at a time, as a player builds a puzzle. A change that would put
// a car off the board, on another car, or a second red car on it is refused
// with the reason. Whether the whole is a board the game plays and shares is
// problem(): the share code's own checks and lines. The exit sits on the
// chosen side in the red car's row or column (as a share code places it).

#include "game/board/LevelDesp.h"

#include <optional>
#include <string>
#include <vector>

class LevelEditor {
public:
    // The cars of the tray: two or three cells across or down, and the red
    // car, which lies along its exit's side (across for a left or right exit).
    enum class Piece { Across2, Across3, Down2, Down3, Target };
    enum class Refusal { None, OffBoard, Overlap, SecondTarget, NoSuchCar };

    struct Car {
        int id = 0;          // stable while the car is on the board
        Piece piece = Piece::Across2;
        Int2 cell;           // first cell (column, row from the top)
        int length = 2;
        bool horizontal = true;
        std::vector<Int2> cells() const;
    };

    // Why the board cannot be played or shared yet.
    struct Problem {
        enum class Kind { None, NoTarget, CornerExit, AtExit, Other } kind = Kind::None;
        std::string text; // the check's own line
    };

    explicit LevelEditor(int width = 6, int height = 6, ExitSide exit = ExitSide::Right);

    int width() const { return width_; }
    int height() const { return height_; }
    ExitSide exit() const { return exit_; }
    const std::vector<Car>& cars() const { return cars_; }
    const Car* car(int id) const;
    const Car* carAt(Int2 cell) const;
    const Car* target() const;

    // The board's size, each side kept in 5 .. 8; cars that no longer fit go.
    void setSize(int width, int height);
    // The exit side; the red car turns to lie along it from its first cell,
    // or goes when it no longer fits there.
    void setExit(ExitSide side);
    // Length and direction of a piece here (the red car's follow the exit).
    int lengthOf(Piece p) const { return p == Piece::Across3 || p == Piece::Down3 ? 3 : 2; }
    bool horizontalOf(Piece p) const;
    // Whether a piece would stand with its first cell here; car `moving`
    // (0: none) is left out, as a car being moved does not block itself.
    Refusal fits(Piece p, Int2 cell, int moving = 0) const;
    // A new car: its id, or nullopt with the refusal in why.
    std::optional<int> place(Piece p, Int2 cell, Refusal* why = nullptr);
    bool move(int id, Int2 cell, Refusal* why = nullptr);
    bool remove(int id);
    void clear();

    // The board as a level: the red car 1, the others 2 .. in the order
    // placed; the exit in the red car's line (with none, the side's middle).
    LevelDesp level() const;
    Problem problem() const;
    // The share code, for a board with no problem.
    std::optional<std::string> code() const;

private:
    int width_, height_;
    ExitSide exit_;
    std::vector<Car> cars_;
    int nextId_ = 1;
};
