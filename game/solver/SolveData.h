#pragma once
// A solver input in a form that can be written out as text: the board, its
// blocks and the escape point as plain integer lists. Nothing in the game
// fills or reads these records yet.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SolveData {

struct Block {
    std::vector<int32_t> shape;
    std::vector<int32_t> position;
    std::vector<int32_t> directions;

    Block(std::vector<int32_t> shape_, std::vector<int32_t> position_, std::vector<int32_t> directions_)
        : shape(std::move(shape_)), position(std::move(position_)), directions(std::move(directions_)) {}
};

struct SolveInputStructure {
    std::optional<std::string> name; // none until set
    std::vector<Block> blocks;
    std::vector<int32_t> boardSize;
    std::vector<int32_t> escapePoint;

    SolveInputStructure() = default;

    // Compact JSON: {"name":...,"blocks":[{"shape":[..],"position":[..],"directions":[..]},..],
    // "boardSize":[..],"escapePoint":[..]}, name null while unset.
    std::string ToString() const;
};

} // namespace SolveData
