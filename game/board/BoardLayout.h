#pragma once
// The geometry of the level on the board, in board-local units: made by the
// play controller when it lays a level out and handed to each car, so no
// per-level value lives in a global.

#include "engine/Types.h"

struct BoardLayout {
    // The board picture is this tall whatever its cell count.
    static constexpr float kBoardHeight = 10.2f;

    float cellSize = kBoardHeight / 6;  // one cell
    Float2 offset;                      // grid cell (0, 0) relative to the board's centre, in cells
    int width = 6, height = 6;          // cells
    float carScale = 1;                 // the car pictures' scale
    Int2 escapeP;                       // the exit cell, from 0

    static BoardLayout forGrid(int width, int height, Int2 escapeP) {
        BoardLayout l;
        l.cellSize = kBoardHeight / static_cast<float>(height);
        l.offset = {-(static_cast<float>(width) - 1) / 2, -(static_cast<float>(height) - 1) / 2};
        l.width = width;
        l.height = height;
        l.carScale = 4.0f / static_cast<float>(height);
        l.escapeP = escapeP;
        return l;
    }
};
