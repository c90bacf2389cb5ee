#include "game/play/PlayInput.h"

#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "game/play/CarBlockDesp.h"
#include "game/play/GameManager.h"
#include "game/progress/ApplicationModel.h"
#include "game/screens/MusicController.h"
#include "game/screens/PageBase.h"

#include <algorithm>

using namespace engine;

bool PlayInput::ifClickedUIButton() const { return PageBase::pointerOverButton(Input::mousePosition()); }

void PlayInput::vibrate() {
    if (ApplicationModel::vibrate()) MusicController::SelectionHaptic();
}

void PlayInput::cancel() {
    if (selectedCar) selectedCar->setLifted(false);
    selectedCar = nullptr;
}

void PlayInput::checkInput() {
    if (!gm_.userCanInput()) {
        cancel();
        return;
    }
    // A release that never arrived (the pointer left the window, focus was
    // lost) ends the drag as a release would.
    if (selectedCar && !Input::getMouseButton() && !Input::getMouseButtonUp()) OntouchUpLogic(selectedCar);
    if (Input::getMouseButtonDown()) {
        // A press before the last release: that drag settles first.
        if (selectedCar) OntouchUpLogic(selectedCar);
        if (ifClickedUIButton()) return;
        touchDownAt(Input::mousePosition());
    }
    if (selectedCar) {
        const Float2 p = gm_.boardPoint(Input::mousePosition());
        delta = p - lastFrameTouch;
        selectedCar->Move(delta);
        lastFrameTouch = p;
        for (const Input::PointerSample& s : Input::pointerSamples()) track(s.time, gm_.boardPoint(s.position));
    }
    if (Input::getMouseButtonUp()) OntouchUpLogic(selectedCar);
}

void PlayInput::touchDownAt(Float2 screen) {
    HintDirector& hints = gm_.hints;
    // While an undo slides a car back (busy, no hint step) the board takes no touches.
    if (gm_.isTutorSolving() && !hints.currTutorCar) return;
    lastFrameTouch = gm_.boardPoint(screen);
    Camera* cam = Camera::main();
    BoxCollider* hit = cam ? Physics2D::raycast(cam->screenToWorld(screen)) : nullptr;
    if (!hit || hit->node().isDestroying()) return;
    CarBlockDesp* car = hit->node().getComponent<CarBlockDesp>();
    if (!car || std::find(gm_.allBlocks.begin(), gm_.allBlocks.end(), car) == gm_.allBlocks.end()) return;
    pressCar(car);
}

void PlayInput::pressCar(CarBlockDesp* car) {
    HintDirector& hints = gm_.hints;
    if (!car || (gm_.isTutorSolving() && !hints.currTutorCar)) return;
    // An armed bomb takes the pressed car instead of a drag; the target car
    // only shakes, even with its way free, so the bomb never goes unused
    // under the finish page.
    if (gm_.props.isBombUsing) {
        gm_.props.bombCar(*car);
        return;
    }
    hints.stopIdleTip();
    hints.stopHintAnimator();
    if (gm_.isTutorSolving()) {
        if (car == hints.currTutorCar) car->HideHintArrow(false);
        if (hints.currTutorCar && car != hints.currTutorCar) return;
    }
    run_ = {car->blockValue, {}};
    vibrate();
    selectedCar = car;
    path_.clear();
    track(Input::pointerTime(), lastFrameTouch);
    gm_.touchDown(car);
    if (car->isRedCar() && gm_.play().redCarCanEscape) gm_.escapeMove();
}

void PlayInput::OntouchUpLogic(CarBlockDesp* car) {
    cancel();
    if (!gm_.userCanInput() || !car) return;
    settleRelease(*car, recentMotion());
    car->OnTouchUp();
    gm_.hints.onCarReleased(*car);
    RecordMove(*car);
}

// The car settles: back to its place under half a cell or where the cells
// are not free for it, else on the new cells of the move.
void PlayInput::settleRelease(CarBlockDesp& car, Motion motion) {
    car.finishMoveTween();
    const ReleaseMove m = gm_.round.interpretRelease(
        car.blockValue, {car.node().localPosition() - car.lastPlacedPos, motion.way, motion.seconds, gm_.layout.cellSize});
    if (m.kind == ReleaseMove::Kind::Back) {
        car.settleBack();
        return;
    }
    Log::debug("slide speed is " + std::to_string(m.speed));
    if (m.kind == ReleaseMove::Kind::Flick) Log::debug("the gap between margin is " + std::to_string(m.run.gap));
    if (!m.fits) {
        Log::error("the car " + std::to_string(car.blockValue) + " cannot settle there; it goes back");
        car.settleBack();
        return;
    }
    const bool flick = m.kind == ReleaseMove::Kind::Flick;
    if (m.distance == Int2{}) {
        // A flick with no free cell that way settles where it stands.
        car.settleOn(m.to, flick);
        return;
    }
    const RoundChange c = gm_.round.slide({car.blockValue, m.distance});
    if (!c.done) {
        car.settleBack();
        return;
    }
    if (run_.car == car.blockValue) run_.distance = run_.distance + m.distance;
    gm_.view.show(c, flick ? BoardView::Motion::Flick : BoardView::Motion::Settle);
}

// Timed by the pointer events themselves, each one a point: a step that read
// no event adds none, and a slow or stalled frame does not stretch the drag.
void PlayInput::track(double now, Float2 at) {
    if (!path_.empty() && now <= path_.back().time) {
        if (now == path_.back().time) path_.back().at = at;
        return;
    }
    path_.push_back({now, at});
    while (path_.size() > 1 && path_[1].time <= now - kReleaseWindow) path_.pop_front();
}

PlayInput::Motion PlayInput::recentMotion() const {
    if (path_.size() < 2) return {};
    size_t lastMove = path_.size() - 1;
    while (lastMove > 0 && path_[lastMove].at == path_[lastMove - 1].at) --lastMove;
    if (lastMove == 0) return {{}, static_cast<float>(path_.back().time - path_.front().time)};
    return {path_.back().at - path_.front().at, static_cast<float>(path_[lastMove].time - path_.front().time)};
}

void PlayInput::RecordMove(CarBlockDesp& car) {
    if (run_.car != car.blockValue) return;
    const RoundChange c = gm_.round.record(run_);
    run_ = {};
    if (c.done) gm_.view.showCount();
}
