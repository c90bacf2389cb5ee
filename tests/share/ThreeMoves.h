#pragma once
// A small board with a known best line, for the reviews of a player's moves:
// 5 x 5, exit on the right of row 3, three moves at best: car 4 aside, car 3
// down, the target car out.

#include "game/board/LevelDesp.h"

inline LevelDesp threeMoves() {
    const int rows[5][5] = {{0, 0, 2, 0, 0}, {0, 0, 2, 0, 0}, {1, 1, 3, 0, 0}, {0, 0, 3, 0, 0}, {0, 0, 4, 4, 0}};
    LevelDesp lv(1, 3, 4, IntGrid(5, 5));
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) lv.data(r, c) = rows[r][c];
    lv.width = lv.height = 5;
    lv.x = 5, lv.y = 3;
    return lv;
}
