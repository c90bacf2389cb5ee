#include "game/board/PlayState.h"

#include "game/board/BoardGrid.h"

#include <algorithm>
#include <cmath>

namespace {
// A release step of at least this speed (board units a second) is a flick.
constexpr float kFlickSpeed = 10.0f;

float length(Float2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
} // namespace

PlayState::PlayState(const LevelDesp& level)
    : width(level.data.cols()), height(level.data.rows()), escapeP(exitCellOf(level)), minSteps(level.minSteps) {
    map = BoardGrid::copyMap(level.data, width, height);
    for (Block& b : BoardGrid::getAllBlocks(level.data, level.blockCount, width, height))
        cars.push_back({b.value, b.direct(), std::move(b.indexHolder)});
}

const PlayCar* PlayState::car(int value) const {
    for (const PlayCar& c : cars)
        if (c.value == value) return &c;
    return nullptr;
}

bool PlayState::fits(int value, const std::vector<Int2>& cells) const {
    const PlayCar* c = car(value);
    if (!c || cells.size() != c->cells.size()) return false;
    for (Int2 p : cells)
        if (!map.inside(p.y, p.x) || (map.at(p) != 0 && map.at(p) != value)) return false;
    return true;
}

PlayCar* PlayState::carAt(const std::vector<Int2>& cells) {
    for (PlayCar& c : cars)
        if (c.cells == cells) return &c;
    return nullptr;
}

ReleaseMove PlayState::interpretRelease(int value, const Release& r) const {
    ReleaseMove out;
    const PlayCar* c = car(value);
    if (!c) return out;
    const int cells = BoardRules::roundCells(length(r.offset) / r.cellSize);
    if (cells == 0) return out;
    const Float2 d = c->direction.y != 0 ? Float2{0, r.motion.y} : Float2{r.motion.x, 0};
    out.speed = r.seconds > 0 ? length(d) / r.seconds : 0;
    if (out.speed >= kFlickSpeed) {
        out.kind = ReleaseMove::Kind::Flick;
        const Int2 dir = d.x > 0 ? BoardRules::kRight : d.x < 0 ? BoardRules::kLeft : d.y < 0 ? BoardRules::kDown : BoardRules::kUp;
        out.run = BoardRules::marginHolders(map, c->cells, dir);
        out.to = out.run.cells;
    } else {
        out.kind = ReleaseMove::Kind::Slide;
        Int2 shift;
        if (c->direction.y == 0)
            shift = {r.offset.x >= 0 ? cells : -cells, 0};
        else
            shift = {0, r.offset.y > 0 ? -cells : cells};
        for (Int2 p : c->cells) out.to.push_back(p + shift);
    }
    // Cells that are off the board or another car's would break the grid.
    out.fits = fits(value, out.to);
    if (!out.fits) out.to.clear();
    else if (!out.to.empty()) out.distance = c->direction.y != 0 ? c->cells[0] - out.to[0] : out.to[0] - c->cells[0];
    return out;
}

BoardRules::MapUpdate PlayState::applyMove(const std::vector<Int2>& newers, const std::vector<Int2>& olders) {
    PlayCar* moved = carAt(olders);
    const BoardRules::MapUpdate u = BoardRules::updateMap(map, newers, olders);
    const bool ok = u.status == BoardRules::MapUpdate::Status::Ok;
    if (ok && moved) moved->cells = newers;
    redCarCanEscape = ok && canEscape();
    return u;
}

bool PlayState::recordMove(int value, const std::vector<Int2>& from) {
    const PlayCar* c = car(value);
    if (!c || c->cells.size() != from.size() || c->cells == from || from.empty()) return false;
    const Int2 d = c->direction.y != 0 ? from[0] - c->cells[0] : c->cells[0] - from[0];
    changedMoves.emplace_back(static_cast<int32_t>(changedMoves.size()), value, value, d);
    ++currMoves;
    return true;
}

std::optional<Klotski::SolveStep> PlayState::undo() {
    while (canUndo()) {
        const Klotski::SolveStep rec = changedMoves.back();
        changedMoves.pop_back();
        --currMoves;
        if (const PlayCar* c = car(rec.blockId)) {
            const std::vector<Int2> from = c->cells;
            applyMove(BoardRules::shifted(from, c->direction, -rec.distance), from);
            return rec;
        }
    }
    return std::nullopt;
}

bool PlayState::removeCar(int value) {
    if (value == 1) return false;
    const auto it = std::find_if(cars.begin(), cars.end(), [value](const PlayCar& c) { return c.value == value; });
    if (it == cars.end()) return false;
    for (Int2 p : it->cells)
        if (map.inside(p.y, p.x) && map.at(p) == value) map.at(p) = 0;
    cars.erase(it);
    ++carsRemoved;
    undoFloor = changedMoves.size();
    redCarCanEscape = canEscape();
    return true;
}

PlayState::DriveOut PlayState::driveOut() {
    DriveOut out;
    out.stars = stars();
    ++currMoves;
    const PlayCar* target = car(1);
    if (!target) return out;
    const auto exit = BoardRules::escapeHolders(escapeP, width, height);
    out.from = target->cells;
    out.to.assign(exit.begin(), exit.end());
    applyMove(out.to, out.from);
    return out;
}
