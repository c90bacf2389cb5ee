/*
 * Puts the round's state on screen after a move has been applied. The car named by the change is
 * moved as asked, then the exit signs and the play page are refreshed from the round itself, so
 * the round must already hold the new state. The solver's count of moves left is remembered per
 * board, since the same boards come up again as cars go back and forth.
 */
#include "game/play/BoardView.h"

#include "engine/Node.h"
#include "game/play/CarBlockDesp.h"
#include "game/progress/ApplicationModel.h"
#include "game/solver/LevelSolve.h"
#include "game/screens/PlayPage.h"

using namespace engine;

Tween BoardView::show(const RoundChange& c, Motion how) const {
    Tween t;
    // An empty change moves no car but still refreshes everything below, which callers use after
    // laying out a whole board.
    CarBlockDesp* view = c.done && !c.to.empty() ? car(c.car) : nullptr;
    if (view) {
        switch (how) {
        case Motion::None: break;
        case Motion::Settle: view->settleOn(c.to, false); break;
        case Motion::Flick: view->settleOn(c.to, true); break;
        case Motion::Slide: t = view->MoveCar_Solve(c.distance, c.to); break;
        }
    }
    showEscape();
    showCount();
    return t;
}

void BoardView::showEscape() const {
    const bool lit = round_.state().redCarCanEscape;
    if (CarBlockDesp* red = car(1)) {
        if (lit) red->LightOn();
        else red->LightOff();
    }
    if (arrow_) arrow_->setActive(lit);
}

void BoardView::showCount() const {
    if (!PlayPage::Instance) return;
    PlayPage::Instance->RefreshButtons(round_.state().currMoves, round_.state().canUndo());
    // The solver runs only while the player has the count switched on.
    PlayPage::Instance->ShowMovesToGo(ApplicationModel::movesToGo() ? movesToGo() : std::nullopt);
}

std::optional<int> BoardView::movesToGo() const {
    const PlayState& s = round_.state();
    if (s.map.empty()) return std::nullopt;
    // Kept small: a level's boards, a few hundred at most in any play.
    constexpr size_t kKept = 512;
    // The key holds the cells alone, so answers for another exit must go; a full store is emptied
    // whole.
    if (s.escapeP != toGoExit_ || toGo_.size() >= kKept) {
        toGo_.clear();
        toGoExit_ = s.escapeP;
    }
    if (auto it = toGo_.find(s.map.cells()); it != toGo_.end()) return it->second;
    const auto left = LevelSolve::movesToGo(s.map, s.escapeP);
    // An answer of nullopt is stored too, so that board is not solved twice.
    toGo_.emplace(s.map.cells(), left);
    return left;
}

CarBlockDesp* BoardView::car(int value) const {
    // A car being destroyed can still be listed, so it is passed over.
    for (CarBlockDesp* c : cars_)
        if (c->blockValue == value && !c->node().isDestroying()) return c;
    return nullptr;
}
