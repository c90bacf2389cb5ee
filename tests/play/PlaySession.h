#pragma once
#include "game/solver/SolveInput.h"
// A player's hands on the board for play tests: drags in board cells, taps
// on cars, and the check that the live grid matches the cars after a move.

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/PrefsStore.h"
#include "game/SceneBuilder.h"
#include "game/board/BoardRules.h"
#include "game/play/CarBlockDesp.h"
#include "game/board/GameConstant.h"
#include "game/play/GameManager.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/HomePage.h"
#include "game/solver/EngineSolverHooks.h"
#include "game/solver/KlotskiSolver.h"
#include "tests/support/GameHarness.h"

#include <map>
#include <sstream>
#include <string>

namespace play {

inline GameManager& gm() { return *GameManager::Instance; }

// A board-local point (moveZone's frame) on screen.
inline Float2 screenOf(GameHarness& h, Float2 local) { return h.worldToScreen(gm().moveZone->localToWorld(local)); }

inline CarBlockDesp* car(int value) {
    for (CarBlockDesp* c : gm().allBlocks)
        if (c->blockValue == value) return c;
    return nullptr;
}

inline void pointer(GameHarness& h, platform::InputEvent::Kind k, Float2 px) { h.app().pushEvent({k, px, {}}); }

// Press at a board-local point, move by `by` (board-local units) in
// `frames` even steps, hold still for `hold` frames, release. With no hold
// the release comes in the frame of the last step. The default hold rests
// longer than the release speed looks back, so a drag of any pace settles
// on the nearest cells; a hold of a frame or two keeps a quick one a flick.
inline void dragLocal(GameHarness& h, Float2 from, Float2 by, int frames = 20, int hold = 8) {
    using K = platform::InputEvent::Kind;
    const Float2 a = screenOf(h, from);
    pointer(h, K::PointerMove, a);
    pointer(h, K::PointerDown, a);
    h.frames(1);
    for (int i = 1; i <= frames; ++i) {
        pointer(h, K::PointerMove, screenOf(h, from + by * (static_cast<float>(i) / static_cast<float>(frames))));
        if (i < frames || hold > 0) h.frames(1);
    }
    h.frames(hold > 0 ? hold - 1 : 0);
    pointer(h, K::PointerUp, screenOf(h, from + by));
    h.frames(1);
}

// Drags a car by whole cells in the board frame (x right, y up), slowly.
inline void dragCar(GameHarness& h, int value, Int2 cells, int frames = 20) {
    CarBlockDesp* c = car(value);
    if (!c) return;
    const float cw = gm().layout.cellSize;
    dragLocal(h, c->node().localPosition(), Float2{static_cast<float>(cells.x), static_cast<float>(cells.y)} * cw, frames);
}

inline void tapCar(GameHarness& h, int value) {
    if (CarBlockDesp* c = car(value)) h.tapScreen(screenOf(h, c->node().localPosition()));
}

// "" when every car's cells hold its number, no other cell holds a car,
// and every cell is on the board; otherwise what is wrong.
inline std::string gridMismatch() {
    const GameManager& g = gm();
    std::ostringstream err;
    std::map<int, int> cells;
    for (const CarBlockDesp* c : g.allBlocks) {
        for (Int2 p : c->holders) {
            if (!g.play().map.inside(p.y, p.x)) err << "car " << c->blockValue << " outside at " << p << "; ";
            else if (g.play().map.at(p) != c->blockValue) err << "car " << c->blockValue << " cell " << p << " holds " << g.play().map.at(p) << "; ";
        }
        cells[c->blockValue] += static_cast<int>(c->holders.size());
    }
    std::map<int, int> inGrid;
    for (int v : g.play().map.cells())
        if (v != 0) ++inGrid[v];
    if (inGrid != cells) err << "grid counts differ from the cars' cells; ";
    return err.str();
}

// "" when every settled car stands on the centre of its cells.
inline std::string viewMismatch() {
    std::ostringstream err;
    for (const CarBlockDesp* c : gm().allBlocks) {
        const Float2 want = c->GetPos(), at = c->node().localPosition();
        if (std::abs(want.x - at.x) > 1e-3f || std::abs(want.y - at.y) > 1e-3f) err << "car " << c->blockValue << " at " << at << " not " << want << "; ";
    }
    return err.str();
}

// The solution of the live board, as the hints will ask for it.
inline std::vector<Klotski::SolveStep> solveLive() {
    KlotskiProblem p = gm().ConstructSolveInput();
    KlotskiSolver solver(p, EngineSolverHooks::make());
    auto steps = solver.solve();
    return steps ? *steps : std::vector<Klotski::SolveStep>{};
}

// The index of the first level of `group` whose solution, as the hints give
// it, slides some car two cells or more before its last move (so a slide can
// be split, and a hint's car has a wrong place to go): picked by property, as
// the catalogue's order is free to change.
inline int firstLevelWithLongSlide(std::string_view group) {
    for (int i = 0; i < ApplicationModel::GetLevelsCount(group); ++i) {
        const LevelDesp* lv = ApplicationModel::GetLevelById(group, i);
        if (!lv) break;
        KlotskiProblem p = SolveInput::fromLevel(*lv);
        KlotskiSolver solver(p, EngineSolverHooks::make());
        const auto steps = solver.solve();
        if (!steps) continue;
        for (size_t k = 0; k + 1 < steps->size(); ++k)
            if (std::abs((*steps)[k].distance.x) + std::abs((*steps)[k].distance.y) >= 2) return i;
    }
    return -1;
}

// Makes level `index` of `group` the place the home page continues at, its
// earlier levels passed.
inline void continueAt(std::string_view group, int index) {
    ApplicationModel::setCurrModelName(group);
    ApplicationModel::setCurrLevelIndex(index);
    engine::PrefsStore::setInt(std::string(GameConstant::PassedLevel) + std::string(group), index);
}

// A catalogue of one group with the given levels, loaded in place of the shipped one.
inline void useCatalogue(const std::string& json) {
    ApplicationModel::resetForTest();
    if (!ApplicationModel::loadFromText(json, "test catalogue")) throw std::runtime_error("bad test catalogue: " + ApplicationModel::loadError());
}

// A logic-only game (no drawing) on a catalogue of one's own, its scene
// built once the catalogue is in.
inline std::unique_ptr<GameHarness> gameOn(const std::string& json) {
    GameHarness::Options o;
    o.buildScene = false;
    o.drawing = false;
    auto h = std::make_unique<GameHarness>(o);
    useCatalogue(json);
    SceneBuilder::Build(h->root());
    return h;
}

// From the home page straight into a level of group "T" (by index).
inline void openLevel(GameHarness& h, int index) {
    HomePage::Instance->Hide();
    gm().GotoLevel("T", index);
    h.frames(1);
}

} // namespace play
