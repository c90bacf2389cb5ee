#include "game/play/BestReplay.h"

#include "engine/Log.h"
#include "game/board/BoardRules.h"
#include "game/play/CarBlockDesp.h"
#include "game/play/GameManager.h"
#include "game/screens/FinishPage.h"
#include "game/screens/MusicController.h"
#include "game/screens/ReplayPage.h"

using namespace engine;

namespace {
// A look at the start, then a slide (0.3 s) and a pause a move, and a look at
// the empty exit before the finish page comes back.
constexpr float kStartPause = 0.8f;
constexpr float kMovePause = 0.45f;
constexpr float kSlideSeconds = 0.3f;
constexpr float kEndPause = 0.8f;

void showPage(int shown, int total) {
    if (ReplayPage::Instance) ReplayPage::Instance->Show(shown, total);
}
} // namespace

void BestReplay::Start() {
    if (running() || !gm_.success()) return;
    saved_ = gm_.round;
    gm_.round.load(gm_.currLv);
    auto steps = gm_.hints.solveBoard();
    if (!steps || steps->empty()) {
        Log::error("no best solution to show for level " + std::to_string(gm_.currLv.lvid));
        gm_.round = saved_;
        if (FinishPage::Instance) FinishPage::Instance->Show();
        return;
    }
    steps_ = std::move(*steps);
    shown_ = 0;
    const CarBlockDesp* red = gm_.targetCar();
    targetWasOut_ = red && red->node().localPosition() != red->GetPos();
    // A tip's arrow and square left from the level would point at nothing now.
    gm_.hints.hideAll();
    stage_ = Stage::Moves;
    gm_.flow.layCars();
    gm_.view.show({});
    showPage(0, total());
    pause_ = Tweens::sequence().appendInterval(kStartPause).onComplete([this] { playStep(); });
    pause_.setTarget(&gm_.node());
}

void BestReplay::playStep() {
    const Klotski::SolveStep& step = steps_[static_cast<size_t>(shown_)];
    const RoundChange c = gm_.view.car(step.blockId) ? gm_.round.apply({step.blockId, step.distance}) : RoundChange{};
    if (!c.done) {
        Log::error("the best solution moves car " + std::to_string(step.blockId) + ", which is not on the board");
        finish();
        return;
    }
    gm_.view.show(c, BoardView::Motion::Slide);
    MusicController::PlayMusicByName("Move");
    ++shown_;
    showPage(shown_, total());
    const bool last = shown_ == total();
    pause_ = Tweens::sequence().appendInterval(last ? kSlideSeconds : kSlideSeconds + kMovePause).onComplete([this, last] {
        if (last) driveOut();
        else playStep();
    });
    pause_.setTarget(&gm_.node());
}

// The last move brought the target car onto the exit cells: it drives on
// out as after the player's own last move.
void BestReplay::driveOut() {
    CarBlockDesp* red = gm_.targetCar();
    const PlayCar* car = gm_.play().car(1);
    if (!red || !car) {
        finish();
        return;
    }
    stage_ = Stage::DrivingOut;
    // The car's tween may outlive the controller's node; then nothing follows.
    red->moveOut_Success(car->cells, gm_.getCarEndPos(), [this, self = NodeRef(&gm_.node())] {
        if (!self.get()) return;
        pause_ = Tweens::sequence().appendInterval(kEndPause).onComplete([this] { finish(); });
        pause_.setTarget(&gm_.node());
    });
}

void BestReplay::finish() {
    if (!running()) return;
    stop();
    // The player's board again: their cars where they left them (the target
    // car out, unless a video skipped the level), their move count and history.
    gm_.round = saved_;
    gm_.flow.layCars();
    if (CarBlockDesp* red = gm_.targetCar(); red && targetWasOut_) {
        red->moveOut_Success(red->holders, gm_.getCarEndPos());
        Tweens::complete(red->node());
    }
    gm_.view.show({});
    if (FinishPage::Instance) FinishPage::Instance->Show();
}

void BestReplay::stop() {
    stage_ = Stage::Off;
    pause_.kill();
    steps_.clear();
    shown_ = 0;
    if (ReplayPage::Instance) ReplayPage::Instance->Hide();
}

void BestReplay::release() {
    if (running()) stop();
}
