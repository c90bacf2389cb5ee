#pragma once
// Boards the pure play tests share: the shipped catalogue and a small level
// in the test levels' shape.

#include "game/board/LevelCatalogue.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testboards {

inline const LevelCatalogue& shipped() {
    static const LevelCatalogue cat = [] {
        const std::filesystem::path file = std::filesystem::path(GLIMBROOK_SOURCE_ASSETS) / "Resources" / "tessaroo" / "levelsData.json";
        std::string why;
        auto c = LevelCatalogue::readFile(file, &why);
        EXPECT_TRUE(c) << file << ": " << why;
        return c ? *c : LevelCatalogue{};
    }();
    return cat;
}

// The first level of the catalogue in the test levels' shape: target car on
// row 2 (columns 1, 2), exit on the right; car 2 stands in its way.
inline LevelDesp firstTestLevel() {
    IntGrid g(6, 6);
    const int rows[6][6] = {{4, 4, 4, 5, 5, 5}, {0, 0, 0, 0, 0, 0}, {0, 1, 1, 0, 2, 0}, {0, 0, 0, 0, 2, 0}, {0, 0, 0, 0, 2, 0}, {3, 3, 0, 0, 0, 0}};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) g(r, c) = rows[r][c];
    LevelDesp lv(1, 2, 5, g);
    lv.x = 6, lv.y = 3, lv.width = 6, lv.height = 6;
    return lv;
}

} // namespace testboards
