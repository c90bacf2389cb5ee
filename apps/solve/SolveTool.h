#pragma once
// glimbrook-solve: optimal move counts of puzzles in the genre's 6 x 6 text
// notation or of every level of a catalogue.

#include "game/solver/KlotskiProblem.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SolveTool {

// A board of the text notation: 36 characters row by row from the top,
// 'o' or '.' free, 'x' a wall, 'A' the target car (horizontal, third row,
// leaving through the right border), any other capital letter one car.
struct TextPuzzle {
    KlotskiProblem problem;
    std::vector<char> letterOf;   // by blockId (cars are numbered from 1, A first)
    std::vector<bool> vertical;   // by blockId
};
std::optional<TextPuzzle> parseBoard(std::string_view line, std::string* why);

// The share code a line holds (a code, or a link or fragment with one: it
// starts with a digit, the code's version), else empty: the line is then
// read as a board of the text notation.
std::string_view shareCodeIn(std::string_view line);

// The whole command line (without the program name). Exit code 0 ok,
// 1 bad input, 2 usage.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace SolveTool
