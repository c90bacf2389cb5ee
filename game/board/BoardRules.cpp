#include "game/board/BoardRules.h"

#include <cmath>

namespace BoardRules {

ExitSide exitSide(Int2 escapeP, int width) {
    if (escapeP.x == 0) return ExitSide::Left;
    if (escapeP.x == width - 1) return ExitSide::Right;
    if (escapeP.y == 0) return ExitSide::Top;
    return ExitSide::Bottom;
}

Int2 exitDirection(ExitSide side) {
    switch (side) {
    case ExitSide::Left: return kLeft;
    case ExitSide::Right: return kRight;
    case ExitSide::Top: return kUp;
    case ExitSide::Bottom: return kDown;
    }
    return kRight;
}

int roundCells(float cells) {
    if (!(cells > 0.0f)) return 0;
    const float whole = std::floor(cells);
    return static_cast<int>(whole) + (cells - whole > 0.5f ? 1 : 0);
}

int freeRun(const IntGrid& map, Int2 from, Int2 gridStep) {
    int n = 0;
    for (Int2 c = from + gridStep; map.inside(c.y, c.x) && map.at(c) == 0; c += gridStep) ++n;
    return n;
}

MarginResult marginHolders(const IntGrid& map, const std::vector<Int2>& block, Int2 screenDir) {
    MarginResult out;
    if (block.empty()) return out;
    Int2 shift;
    if (screenDir == kUp) {
        out.gap = freeRun(map, block.front(), {0, -1});
        shift = {0, -out.gap};
    } else if (screenDir == kDown) {
        out.gap = freeRun(map, block.back(), {0, 1});
        shift = {0, out.gap};
    } else if (screenDir == kRight) {
        out.gap = freeRun(map, block.back(), {1, 0});
        shift = {out.gap, 0};
    } else if (screenDir == kLeft) {
        out.gap = freeRun(map, block.front(), {-1, 0});
        shift = {-out.gap, 0};
    } else {
        out.directionOk = false;
        return out;
    }
    out.cells.reserve(block.size());
    for (Int2 c : block) out.cells.push_back(c + shift);
    return out;
}

MapUpdate updateMap(IntGrid& map, const std::vector<Int2>& newers, const std::vector<Int2>& olders) {
    int value = 0;
    for (Int2 c : olders) {
        if (!map.inside(c.y, c.x)) return {MapUpdate::Status::OldOutside, c};
        value = map.at(c);
        map.at(c) = 0;
    }
    for (Int2 c : newers) {
        if (!map.inside(c.y, c.x)) return {MapUpdate::Status::NewOutside, c};
        map.at(c) = value;
    }
    return {};
}

bool canEscape(const IntGrid& map, Int2 escapeP) {
    const int width = map.cols();
    const int height = map.rows();
    Int2 start, step;
    int count;
    switch (exitSide(escapeP, width)) {
    case ExitSide::Left: start = {0, escapeP.y}, step = {1, 0}, count = width; break;
    case ExitSide::Right: start = {width - 1, escapeP.y}, step = {-1, 0}, count = width; break;
    case ExitSide::Top: start = {escapeP.x, 0}, step = {0, 1}, count = height; break;
    default: start = {escapeP.x, height - 1}, step = {0, -1}, count = height; break;
    }
    Int2 c = start;
    for (int i = 0; i < count; ++i, c += step) {
        if (!map.inside(c.y, c.x)) break;
        const int v = map.at(c);
        if (v == 1) return true;
        if (v >= 2) return false;
    }
    return true;
}

bool freeWayOut(const IntGrid& map, Int2 escapeP) {
    const int width = map.cols();
    const int height = map.rows();
    Int2 start, step;
    int count;
    switch (exitSide(escapeP, width)) {
    case ExitSide::Left: start = {width - 1, escapeP.y}, step = {-1, 0}, count = width; break;
    case ExitSide::Right: start = {0, escapeP.y}, step = {1, 0}, count = width; break;
    case ExitSide::Top: start = {escapeP.x, height - 1}, step = {0, -1}, count = height; break;
    default: start = {escapeP.x, 0}, step = {0, 1}, count = height; break;
    }
    bool seen = false;
    Int2 c = start;
    for (int i = 0; i < count && map.inside(c.y, c.x); ++i, c += step) {
        const int v = map.at(c);
        if (v == 1) seen = true;
        if (seen && v > 1) return false;
    }
    return true;
}

Int2 blockMarginHolder(const Block& block, Int2 dir) {
    if (block.indexHolder.empty()) return {};
    if (block.direct().x != 0) return dir.x <= 0 ? block.indexHolder.front() + Int2{-1, 0} : block.indexHolder.back() + Int2{1, 0};
    return dir.y <= 0 ? block.indexHolder.back() + Int2{0, 1} : block.indexHolder.front() + Int2{0, -1};
}

bool blockCanMove(const IntGrid& map, const Block& block) {
    const Int2 axis = block.direct();
    for (Int2 dir : {axis, -axis}) {
        const Int2 c = blockMarginHolder(block, dir);
        if (map.inside(c.y, c.x) && map.at(c) == 0) return true;
    }
    return false;
}

int calcPlayResult(int moves, int minSteps) {
    if (moves <= minSteps + 3) return 3;
    if (moves <= minSteps + 10) return 2;
    return 1;
}

std::array<Int2, 2> escapeHolders(Int2 escapeP, int width, int height) {
    switch (exitSide(escapeP, width)) {
    case ExitSide::Left: return {escapeP, Int2{1, escapeP.y}};
    case ExitSide::Right: return {escapeP, Int2{width - 2, escapeP.y}};
    case ExitSide::Top: return {escapeP, Int2{escapeP.x, 1}};
    case ExitSide::Bottom: return {escapeP, Int2{escapeP.x, height - 2}};
    }
    return {escapeP, escapeP};
}

Float2 posByHolder(Int2 cell, int mapHeight) {
    return {static_cast<float>(cell.x), static_cast<float>(mapHeight - cell.y - 1)};
}

Float2 carPos(const std::vector<Int2>& cells, Float2 offset, int mapHeight, float carWidth) {
    if (cells.empty()) return {};
    Float2 sum;
    for (Int2 c : cells) sum += posByHolder(c, mapHeight);
    return (sum / static_cast<float>(cells.size()) + offset) * carWidth;
}

Int2 header(const std::vector<Int2>& cells, Int2 direction, Float2 dir) {
    if (cells.empty()) return {};
    if (direction.y != 0) return dir.y > 0 ? cells.front() : cells.back();
    return dir.x > 0 ? cells.back() : cells.front();
}

std::vector<Int2> shifted(const std::vector<Int2>& cells, Int2 direction, Int2 distance) {
    const Int2 d = direction.y != 0 ? Int2{-distance.x, -distance.y} : distance;
    std::vector<Int2> out;
    out.reserve(cells.size());
    for (Int2 c : cells) out.push_back(c + d);
    return out;
}

BlockType kindOf(const Block& block) {
    if (block.value == 1) return BlockType::RedCar;
    const size_t n = block.indexHolder.size();
    if (block.direct().y != 0) return n >= 3 ? BlockType::_1X3 : BlockType::_1X2;
    return n >= 3 ? BlockType::_3X1 : BlockType::_2X1;
}

} // namespace BoardRules
