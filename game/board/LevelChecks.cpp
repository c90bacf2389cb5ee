#include "game/board/LevelCatalogue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

// ---------------------------------------------------------------- checking

std::optional<std::string> checkLevel(const LevelDesp& lv) {
    using std::to_string;
    if (lv.width < kMinBoardSide || lv.height < kMinBoardSide || lv.width > kMaxBoardSide || lv.height > kMaxBoardSide)
        return "the board is " + to_string(lv.width) + " x " + to_string(lv.height) + " cells; the game plays boards of " +
               to_string(kMinBoardSide) + " x " + to_string(kMinBoardSide) + " to " + to_string(kMaxBoardSide) + " x " +
               to_string(kMaxBoardSide);
    if (lv.data.rows() != lv.height || lv.data.cols() != lv.width)
        return "\"data\" is " + to_string(lv.data.rows()) + " rows of " + to_string(lv.data.cols()) + " cells, but the level says " +
               to_string(lv.height) + " rows of " + to_string(lv.width);
    if (lv.blockCount < 1) return "\"blockCount\" is " + to_string(lv.blockCount) + " (at least the target car)";
    if (lv.minSteps < 0) return "\"minSteps\" is negative";
    // Every car fills at least two cells: a larger count is refused before
    // the per-car table below is sized by it (766666666 once asked for 15 GB).
    if (lv.blockCount > static_cast<long long>(lv.width) * lv.height / 2)
        return "\"blockCount\" is " + to_string(lv.blockCount) + ", more cars than a " + to_string(lv.width) + " x " +
               to_string(lv.height) + " board holds";

    struct Car {
        int count = 0;
        int minR = 1 << 30, maxR = -1, minC = 1 << 30, maxC = -1;
    };
    // The game's boards have at most 32 cars: their table stays on the stack.
    std::array<Car, 33> small;
    std::vector<Car> large;
    Car* cars = small.data();
    if (lv.blockCount >= static_cast<int>(small.size())) {
        large.resize(static_cast<size_t>(lv.blockCount) + 1);
        cars = large.data();
    }
    for (int r = 0; r < lv.height; ++r)
        for (int c = 0; c < lv.width; ++c) {
            const int v = lv.data(r, c);
            if (v < 0 || v > lv.blockCount)
                return "cell (row " + to_string(r) + ", column " + to_string(c) + ") holds " + to_string(v) +
                       ", outside 0 .. blockCount " + to_string(lv.blockCount);
            if (v == 0) continue;
            Car& car = cars[static_cast<size_t>(v)];
            ++car.count;
            car.minR = std::min(car.minR, r);
            car.maxR = std::max(car.maxR, r);
            car.minC = std::min(car.minC, c);
            car.maxC = std::max(car.maxC, c);
        }
    for (int v = 1; v <= lv.blockCount; ++v) {
        const Car& car = cars[static_cast<size_t>(v)];
        auto name = [v] { return "car " + to_string(v); };
        if (car.count == 0) return name() + " is missing from the grid";
        if (car.count < 2 || car.count > 3) return name() + " fills " + to_string(car.count) + " cells (cars are 2 or 3 cells long)";
        const bool straightH = car.minR == car.maxR && car.maxC - car.minC + 1 == car.count;
        const bool straightV = car.minC == car.maxC && car.maxR - car.minR + 1 == car.count;
        if (!straightH && !straightV) return name() + " is not a straight line of adjacent cells";
    }

    const Int2 exit = exitCellOf(lv);
    if (exit.x < 0 || exit.x >= lv.width || exit.y < 0 || exit.y >= lv.height)
        return "the exit (x " + to_string(lv.x) + ", y " + to_string(lv.y) + ") is outside the board";
    if (exit.x != 0 && exit.x != lv.width - 1 && exit.y != 0 && exit.y != lv.height - 1)
        return "the exit (x " + to_string(lv.x) + ", y " + to_string(lv.y) + ") is not on the border";

    const Car& target = cars[1];
    if (target.count != 2) return "the target car (1) is " + to_string(target.count) + " cells long (it must be 2)";
    const ExitSide side = exitSideOf(lv);
    const bool sideways = side == ExitSide::Left || side == ExitSide::Right;
    if (sideways) {
        if (target.minR != target.maxR) return "the target car must lie horizontally for an exit on the left or right border";
        if (target.minR != exit.y) return "the target car is not in the exit's row";
    } else {
        if (target.minC != target.maxC) return "the target car must lie vertically for an exit on the top or bottom border";
        if (target.minC != exit.x) return "the target car is not in the exit's column";
    }
    return std::nullopt;
}

std::optional<std::string> checkCatalogueLimits(const LevelCatalogue& cat) {
    if (cat.groups.size() > static_cast<size_t>(kMaxGroups))
        return std::to_string(cat.groups.size()) + " groups, more than the " + std::to_string(kMaxGroups) + " the group list shows";
    for (const auto& g : cat.groups)
        if (g.levels.size() > static_cast<size_t>(kMaxGroupLevels))
            return "group \"" + g.name + "\" has " + std::to_string(g.levels.size()) + " levels, more than " + std::to_string(kMaxGroupLevels) +
                   " a group";
    return std::nullopt;
}

std::optional<std::string> checkGameCatalogue(const LevelCatalogue& cat) {
    if (cat.groups.empty()) return "the catalogue has no groups";
    if (auto bad = checkCatalogue(cat)) return bad;
    const LevelGroup* exercise = cat.find("Exercise");
    if (!exercise || exercise->levels.empty()) return "no group \"Exercise\" with a level";
    return std::nullopt;
}

std::optional<std::string> checkCatalogue(const LevelCatalogue& cat) {
    if (auto bad = checkCatalogueLimits(cat)) return bad;
    for (const auto& g : cat.groups) {
        if (g.levels.empty()) return "group \"" + g.name + "\" has no levels";
        for (size_t i = 0; i < g.levels.size(); ++i) {
            const LevelDesp& lv = g.levels[i];
            auto where = [&] { return "group \"" + g.name + "\" level " + std::to_string(i); };
            if (lv.lvid != static_cast<int>(i) + 1)
                return where() + ": \"lvid\" is " + std::to_string(lv.lvid) + ", expected " + std::to_string(i + 1);
            if (auto why = checkLevel(lv)) return where() + ": " + *why;
        }
    }
    return std::nullopt;
}
