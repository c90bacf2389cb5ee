#pragma once
// The words the game speaks through a screen reader, built from values in
// the player's language: the phrases are the string tables' "speech.*"
// texts (whole phrases with placeholders, counts in plural forms), so each
// language orders and inflects them its own way.

#include <string>
#include <string_view>

namespace AccessText {

// A car on the board in words, cells counted from 1 (column 1 on the left,
// row 1 at the top): "Blue truck, column 3, rows 2 to 4, can move down 2".
struct CarWords {
    std::string colour;   // "blue", "light blue", "red" for the target car (CarPalette's names)
    int length = 2;       // 2 a car, 3 a truck
    bool vertical = false;
    int column = 1, row = 1;  // its first cell (top, or left)
    int backFree = 0;     // free cells above a vertical car, left of a horizontal one
    int forwardFree = 0;  // below, or to the right
};
std::string car(const CarWords& c);

// The play page as a level opens: "Level Easy 3. A 6 by 6 board, the exit on
// the right of row 3, 8 cars. Tab chooses a car, the arrows move it."
// side is "left", "right", "top" or "bottom"; line the exit's row (left or
// right) or column (top or bottom), from 1.
std::string levelOpened(std::string_view group, int level, int width, int height, std::string_view side, int line, int cars);
// The same for a board under a title of its own ("Shared puzzle").
std::string boardOpened(std::string_view title, int width, int height, std::string_view side, int line, int cars);
// The move count after a move is counted (or taken back).
std::string moves(int count);
// A hint's step: "Hint: move the orange truck down 1." The way is "up",
// "down", "left" or "right".
std::string hint(std::string_view colour, int length, std::string_view way, int cells);
// The target car has a free way to the exit.
std::string wayOutFree();
// The finish page: "Solved in 12 moves, 3 stars. The best is 9." A note
// ("Bomb used") follows when there is one.
std::string finished(int moves, int stars, int best, std::string_view note);

// A page or popup that opened: "Home", "Settings", "Levels of Easy".
std::string page(std::string_view pageNode, std::string_view detail);
// A button that took the keyboard's focus: its own label, or a name for an
// icon button by its node's name ("setting btn" is "Settings"), with ", on"
// or ", off" for a switch (switchState: 1 on, 0 off, -1 no switch).
std::string button(std::string_view nodeName, std::string_view label, int switchState);

} // namespace AccessText
