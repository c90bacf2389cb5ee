#pragma once
// Hints, the idle tip and the first-level tutorial: each solves the live
// board (or follows a solution already found) and points the player through
// it one move at a time, with an arrow on the car and a square where it must
// end. One part of the play controller; GameManager's hint operations land
// here.

#include "engine/Timers.h"
#include "engine/Tween.h"
#include "game/solver/HintPlan.h"
#include "game/solver/SolveStep.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class CarBlockDesp;
class GameManager;
namespace engine {
class SpriteRenderer;
}

class HintDirector {
public:
    explicit HintDirector(GameManager& gm) : gm_(gm) {}

    int currLvAutoTip = 0;  // idle tips left in this level
    engine::TimerHandle HintCor;  // the idle-tip timer
    int hintUsetime = 0;  // walk-throughs started in this level
    std::deque<std::function<void()>> hintSequeue;  // the walk-through's next actions
    CarBlockDesp* currTutorCar = nullptr;  // the car the walk-through points at
    bool isFirstLevel = false;  // the tutorial level: the walk-through ends on the drive-out
    HintPlan hintPlan;  // solutions of this level's boards so far

    void OnHintClick();
    void HintLogic(bool firstLevel);
    engine::TimerHandle HintLight();
    void playHintAnimation();
    void stopHintAnimator();
    bool isCarMovedTutorTarget(const CarBlockDesp* car) const;
    CarBlockDesp* getCarByStep(const Klotski::SolveStep& step) const;

    // A level starts: the idle tip and the hint button, or on the tutorial
    // level the walk-through after a short wait with the board locked.
    void startLevel(bool tutorial);
    // The level goes: every pending step, timer and pointer with it.
    void release();
    // A car was let go: the walk-through goes on, or starts over after a
    // wrong move; the idle tip starts again.
    void onCarReleased(CarBlockDesp& car);
    // A car was taken off the board (the bomb): every pointer goes, a
    // walk-through that was running starts over on the smaller board, and
    // the idle tip's wait starts again.
    void onBoardChanged();
    // The idle tip's wait starts again, with the button's animation stopped.
    // It waits only while the player can act on the board: it stands still
    // while an ad, a popup or a page covers the board or an earned bomb
    // waits for its car, and counts from zero once that is over.
    void restartIdleTip();
    // A bomb was earned: an idle tip on the board goes (it would point at a
    // drag while a tap now takes the car away).
    void onBombArmed();
    void stopIdleTip();
    // The next action of the walk-through, if any.
    void runNext();
    // Every pointer and the mask hidden.
    void hideAll();
    // A shortest solution of the live board: the rest of an earlier one when
    // the player has followed it here, else a fresh search.
    std::optional<std::vector<Klotski::SolveStep>> solveBoard();

private:
    void hintStep(int order, const Klotski::SolveStep& move);
    void endHint();
    void showStepPointer(CarBlockDesp& car, const Klotski::SolveStep& move, bool needOrderUp);
    engine::SpriteRenderer* hintSquare() const;
    std::optional<Float2> maskReach() const;
    // An ad page, or a popup's or page's modal layer, over the board.
    bool boardCovered() const;

    GameManager& gm_;
    int maxSteps_ = 0;
    engine::Tween tutorialStart_;
    engine::Tween hintPause_;  // the short pause before a hint step shows
};
