#pragma once
// The cars' colours. The target car is the only red one; every other car
// takes a body colour from a fixed palette by its number, so one level
// always looks the same and cars side by side differ. The hues follow
// Okabe and Ito's palette for colour-blind readers (orange, sky blue,
// bluish green, yellow, blue, reddish purple, plus a white), lightened or
// deepened a little to sit on the blue board; tests check the pairs stay
// apart under simulated protanopia, deuteranopia and tritanopia.
// scripts/make_art.py reads kBody and kTarget from this file to draw one
// picture of each car kind in each colour.

#include "game/board/LevelDesp.h"

#include <array>
#include <cstdint>
#include <string>

namespace CarPalette {

// Body colours as 0xRRGGBB, in the order car numbers 2, 3, 4 ... take them.
inline constexpr std::array<uint32_t, 7> kBody = {
    0xe69f00,  // orange
    0x7cc4f0,  // sky blue
    0x009e73,  // bluish green
    0xf5e04a,  // yellow
    0x0a62a8,  // blue
    0xc77bb0,  // reddish purple
    0xeef0f5,  // white
};
// The target car.
inline constexpr uint32_t kTarget = 0xef4444;
// What a player calls each body colour, in kBody's order (the tutorial's words).
inline constexpr std::array<const char*, kBody.size()> kBodyName = {"orange", "light blue", "green", "yellow", "blue", "purple", "white"};

// The palette index of car number `value` (2 and up; the target car, 1,
// has none and gets -1).
int colourIndex(int value);

// The colour's name of car number `value`: "red" for the target car.
std::string colourName(int value);

// The picture of a non-target car: its kind's name and its colour index,
// "_2X1_c3"; the target car's pictures are chosen by exit side instead.
std::string pictureName(BlockType kind, int value);

} // namespace CarPalette
