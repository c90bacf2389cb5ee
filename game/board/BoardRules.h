#pragma once
// Pure board rules: free runs, settled cells, the grid update, the way out,
// stars and car placement. GameManager and CarBlockDesp call these and do the
// logging and animation themselves, so every rule is tested without a scene.

#include "game/board/LevelDesp.h"

#include <array>
#include <optional>
#include <vector>

namespace BoardRules {

// Screen directions in the board frame (y up).
inline constexpr Int2 kUp{0, 1};
inline constexpr Int2 kDown{0, -1};
inline constexpr Int2 kRight{1, 0};
inline constexpr Int2 kLeft{-1, 0};

// Exit side of an exit cell (column, row) on a board of the given width:
// column 0 left, last column right, else row 0 top, else bottom.
ExitSide exitSide(Int2 escapeP, int width);
// The exit side as a screen direction: left (-1, 0), right (1, 0), top (0, 1), bottom (0, -1).
Int2 exitDirection(ExitSide side);

// Whole cells of a distance: the whole part, plus one if the fraction is
// greater than 0.5 (1.5 gives 1, 1.51 gives 2). Negative distances give 0.
int roundCells(float cells);

// Free cells (value 0) met walking from `from` by `gridStep` until an
// occupied cell or the border; `from` itself is not counted.
int freeRun(const IntGrid& map, Int2 from, Int2 gridStep);

// Where a car ends after sliding as far as it can in a screen direction.
struct MarginResult {
    std::vector<Int2> cells; // empty for a direction that is not one of the four
    int gap = 0;             // cells slid
    bool directionOk = true;
};
MarginResult marginHolders(const IntGrid& map, const std::vector<Int2>& block, Int2 screenDir);

// Moves one car's value from olders to newers. All old cells are cleared
// before the new ones are written, so they may overlap. Stops at the first
// cell outside the grid and reports it.
struct MapUpdate {
    enum class Status { Ok, OldOutside, NewOutside } status = Status::Ok;
    Int2 badCell{};
};
MapUpdate updateMap(IntGrid& map, const std::vector<Int2>& newers, const std::vector<Int2>& olders);

// True when nothing but free cells (or values below 2) stands between the
// exit cell and the target car along the exit's line.
bool canEscape(const IntGrid& map, Int2 escapeP);

// The same line walked from the far border towards the exit: true when no
// car (value 2 and up) stands between the target car and the exit, and
// when the target car is not on the line at all.
bool freeWayOut(const IntGrid& map, Int2 escapeP);

// The cell just beyond one end of a grid car: for a horizontal car the
// left end when dir.x <= 0, else the right; for a vertical car the lower
// end when dir.y <= 0, else the upper (grid cells, rows downward).
Int2 blockMarginHolder(const Block& block, Int2 dir);
// True when a free cell lies just beyond either end of the car.
bool blockCanMove(const IntGrid& map, const Block& block);

// Stars for a level solved with `moves` moves before the drive-out.
int calcPlayResult(int moves, int minSteps);

// The exit cell and its inward neighbour: where the target car stands as it leaves.
std::array<Int2, 2> escapeHolders(Int2 escapeP, int width, int height);

// Car placement. A cell's centre in the board frame: (x, height - y - 1).
Float2 posByHolder(Int2 cell, int mapHeight);
// Board-local centre of cells: mean board-frame centre, plus offset, times the cell size.
Float2 carPos(const std::vector<Int2>& cells, Float2 offset, int mapHeight, float carWidth);
// The end cell facing a screen direction: for a vertical car the first
// (topmost) cell when dir.y > 0, else the last; for a horizontal car the last
// (rightmost) when dir.x > 0, else the first.
Int2 header(const std::vector<Int2>& cells, Int2 direction, Float2 dir);

// A car's cells after a move given in the board frame (y up): a vertical
// car's rows run against it, so they shift by -distance.y.
std::vector<Int2> shifted(const std::vector<Int2>& cells, Int2 direction, Int2 distance);

// A car's kind from its cells and number.
BlockType kindOf(const Block& block);

} // namespace BoardRules
