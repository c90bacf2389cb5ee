#include "game/play/BoardView.h"

#include "engine/Node.h"
#include "game/play/CarBlockDesp.h"
#include "game/screens/PlayPage.h"

using namespace engine;

Tween BoardView::show(const RoundChange& c, Motion how) const {
    Tween t;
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
    if (PlayPage::Instance) PlayPage::Instance->RefreshButtons(round_.state().currMoves, round_.state().canUndo());
}

CarBlockDesp* BoardView::car(int value) const {
    for (CarBlockDesp* c : cars_)
        if (c->blockValue == value && !c->node().isDestroying()) return c;
    return nullptr;
}
