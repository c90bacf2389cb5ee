#pragma once
// Share codes: a board written as a short text of letters and digits that is
// safe in a link ("index.html#p=CODE"). The first character is the format's
// version; the rest is one number in base 62 holding, from its low end, the
// board's width and height (5 to 8), the exit side, the number of other cars,
// the target car's first cell and then each other car's kind and first cell
// in scan order. A code has one spelling: a board gives one code and a code
// with a leading zero digit or a number left over is refused.
//
// decode checks the board as the catalogue check does (checkLevel) plus what
// a grid cannot show: every car on the board and no two cars on one cell.
// Whether the target car can get out is the solver's to say (LevelSolve).

#include "game/board/LevelDesp.h"

#include <optional>
#include <string>
#include <string_view>

namespace ShareCode {

inline constexpr char kVersion = '1';
// The longest code of format 1 (an 8 x 8 board packed with two-cell cars).
inline constexpr size_t kMaxLength = 48;

// The code of a board that passes checkLevel with cars numbered in scan
// order after the target car; nullopt (with why) for any other.
std::optional<std::string> encode(const LevelDesp& level, std::string* why = nullptr);

// The board of a code: cars numbered 2 .. in scan order after the target
// car 1, lvid 1, minSteps 0 (unknown until solved). On a bad code nullopt and
// why is one line saying what is wrong.
std::optional<LevelDesp> decode(std::string_view code, std::string* why = nullptr);

// "index.html#p=CODE" below a page address (empty: the bare page name).
std::string link(std::string_view code, std::string_view page = "index.html");
// The code in a link or a fragment ("...#p=CODE", "p=CODE"), else the text itself.
std::string_view codeOfLink(std::string_view text);

// The text a player sends: "Glimbrook — I freed the red car in 14 moves
// (best 12). Can you? LINK". It names no move, so it gives nothing away.
std::string shareText(int moves, int best, std::string_view link);

} // namespace ShareCode
