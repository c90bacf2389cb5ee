#include "game/board/CarPalette.h"

namespace CarPalette {

int colourIndex(int value) {
    if (value < 2) return -1;
    return (value - 2) % static_cast<int>(kBody.size());
}

std::string colourName(int value) {
    const int i = colourIndex(value);
    return i < 0 ? "red" : kBodyName[static_cast<size_t>(i)];
}

std::string pictureName(BlockType kind, int value) {
    const char* base = "";
    switch (kind) {
    case BlockType::_1X2: base = "_1X2"; break;
    case BlockType::_1X3: base = "_1X3"; break;
    case BlockType::_3X1: base = "_3X1"; break;
    case BlockType::_2X1: base = "_2X1"; break;
    case BlockType::RedCar: return {};
    }
    const int i = colourIndex(value);
    return i < 0 ? std::string(base) : std::string(base) + "_c" + std::to_string(i);
}

} // namespace CarPalette
