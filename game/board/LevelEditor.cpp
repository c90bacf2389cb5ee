/*
 * Keeps a puzzle under construction as a list of cars and turns it into a level or a share code.
 * Placing and moving go through fits, so listed cars stay on the board and apart; a resize or a
 * new exit side instead drops a car that no longer fits. No grid is stored: carAt and fits work
 * out cells from the list, and level() builds a fresh grid with fresh numbers when asked.
 * problem() judges that level by trying to encode it, and code() answers only when problem() finds
 * nothing.
 */
#include "game/board/LevelEditor.h"

#include "game/board/LevelCatalogue.h"
#include "game/board/ShareCode.h"

#include <algorithm>

std::vector<Int2> LevelEditor::Car::cells() const {
    std::vector<Int2> out;
    // A vertical car of length 3 at (2, 1) gives (2, 1), (2, 2), (2, 3). The last entry is the
    // right or bottom end, which setSize relies on.
    for (int k = 0; k < length; ++k) out.push_back(horizontal ? Int2{cell.x + k, cell.y} : Int2{cell.x, cell.y + k});
    return out;
}

LevelEditor::LevelEditor(int width, int height, ExitSide exit)
    : width_(std::clamp(width, kMinBoardSide, kMaxBoardSide)), height_(std::clamp(height, kMinBoardSide, kMaxBoardSide)), exit_(exit) {}

const LevelEditor::Car* LevelEditor::car(int id) const {
    for (const Car& c : cars_)
        if (c.id == id) return &c;
    return nullptr;
}

const LevelEditor::Car* LevelEditor::carAt(Int2 cell) const {
    for (const Car& c : cars_)
        for (Int2 at : c.cells())
            if (at == cell) return &c;
    return nullptr;
}

const LevelEditor::Car* LevelEditor::target() const {
    for (const Car& c : cars_)
        if (c.piece == Piece::Target) return &c;
    return nullptr;
}

bool LevelEditor::horizontalOf(Piece p) const {
    switch (p) {
    case Piece::Across2:
    case Piece::Across3: return true;
    case Piece::Down2:
    case Piece::Down3: return false;
    case Piece::Target: return exit_ == ExitSide::Left || exit_ == ExitSide::Right;
    }
    return true;
}

LevelEditor::Refusal LevelEditor::fits(Piece p, Int2 cell, int moving) const {
    Car probe;
    probe.cell = cell;
    probe.length = lengthOf(p);
    probe.horizontal = horizontalOf(p);
    for (Int2 at : probe.cells()) {
        if (at.x < 0 || at.y < 0 || at.x >= width_ || at.y >= height_) return Refusal::OffBoard;
        const Car* other = carAt(at);
        if (other && other->id != moving) return Refusal::Overlap;
    }
    // Tested last, so a second target put on an occupied cell is refused as Overlap, not
    // SecondTarget.
    if (p == Piece::Target) {
        const Car* t = target();
        if (t && t->id != moving) return Refusal::SecondTarget;
    }
    return Refusal::None;
}

std::optional<int> LevelEditor::place(Piece p, Int2 cell, Refusal* why) {
    const Refusal r = fits(p, cell);
    if (why) *why = r;
    if (r != Refusal::None) return std::nullopt;
    cars_.push_back({nextId_, p, cell, lengthOf(p), horizontalOf(p)});
    // Ids only go up, even after remove or clear, so an old id cannot come to name a newer car.
    return nextId_++;
}

bool LevelEditor::move(int id, Int2 cell, Refusal* why) {
    auto it = std::find_if(cars_.begin(), cars_.end(), [id](const Car& c) { return c.id == id; });
    // The end test comes first because fits reads it->piece. r is None only when it points at a
    // car, which the write below needs.
    Refusal r = it == cars_.end() ? Refusal::NoSuchCar : fits(it->piece, cell, id);
    if (why) *why = r;
    if (r != Refusal::None) return false;
    it->cell = cell;
    return true;
}

bool LevelEditor::remove(int id) {
    const auto before = cars_.size();
    std::erase_if(cars_, [id](const Car& c) { return c.id == id; });
    return cars_.size() != before;
}

void LevelEditor::clear() { cars_.clear(); }

void LevelEditor::setSize(int width, int height) {
    width_ = std::clamp(width, kMinBoardSide, kMaxBoardSide);
    height_ = std::clamp(height, kMinBoardSide, kMaxBoardSide);
    std::erase_if(cars_, [this](const Car& c) {
        // First cells are never negative, so testing the far end is enough. A three-cell car
        // across from column 4 ends at column 6 and goes when the width drops to 6.
        const Int2 last = c.cells().back();
        return last.x >= width_ || last.y >= height_;
    });
}

void LevelEditor::setExit(ExitSide side) {
    // Set before fits is called, since the target's direction comes from exit_ through
    // horizontalOf.
    exit_ = side;
    auto it = std::find_if(cars_.begin(), cars_.end(), [](const Car& c) { return c.piece == Piece::Target; });
    if (it == cars_.end()) return;
    if (fits(Piece::Target, it->cell, it->id) == Refusal::None)
        it->horizontal = horizontalOf(Piece::Target);
    else
        cars_.erase(it);
}

LevelDesp LevelEditor::level() const {
    LevelDesp lv;
    lv.width = width_;
    lv.height = height_;
    lv.lvid = 1;
    lv.data = IntGrid(height_, width_);
    int value = 1;
    const Car* t = target();
    auto fill = [&lv](const Car& c, int v) {
        for (Int2 at : c.cells()) lv.data(at.y, at.x) = v;
    };
    if (t) fill(*t, 1);
    // The other cars get 2, 3 and so on whether or not there is a target; these numbers are not
    // the editor's ids. A target and two cars give a blockCount of 3.
    for (const Car& c : cars_)
        if (&c != t) fill(c, ++value);
    lv.blockCount = value;
    // The exit is on the chosen side in the red car's line.
    const Int2 line = t ? t->cell : Int2{width_ / 2, height_ / 2};
    // lv.x and lv.y count from 1 while cells count from 0: a target at (1, 2) on a 6 by 6 board
    // with a right exit gives x = 6, y = 3.
    switch (exit_) {
    case ExitSide::Left: lv.x = 1, lv.y = line.y + 1; break;
    case ExitSide::Right: lv.x = width_, lv.y = line.y + 1; break;
    case ExitSide::Top: lv.x = line.x + 1, lv.y = 1; break;
    case ExitSide::Bottom: lv.x = line.x + 1, lv.y = height_; break;
    }
    return lv;
}

LevelEditor::Problem LevelEditor::problem() const {
    using Kind = Problem::Kind;
    const LevelDesp lv = level();
    const Car* t = target();
    std::string why;
    if (!ShareCode::encode(lv, &why)) {
        if (!t) return {Kind::NoTarget, why};
        // A red car standing down a corner column reads as a side exit.
        const bool upright = exit_ == ExitSide::Top || exit_ == ExitSide::Bottom;
        if (upright && (t->cell.x == 0 || t->cell.x == width_ - 1)) return {Kind::CornerExit, why};
        return {Kind::Other, why};
    }
    for (Int2 at : t->cells())
        if (at == exitCellOf(lv)) return {Kind::AtExit, "the target car is already at the exit"};
    return {};
}

std::optional<std::string> LevelEditor::code() const {
    if (problem().kind != Problem::Kind::None) return std::nullopt;
    return ShareCode::encode(level());
}
