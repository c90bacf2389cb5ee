#pragma once
// The play controller's input and drag: reads the pointer every frame,
// picks the touched car, lets it follow the finger, and on release turns the
// drag into a move of the round, which the car then animates. A touch
// on the target car while its way out is free starts the drive-out.

#include "engine/Types.h"
#include "game/board/PlayRound.h"

#include <deque>
#include <vector>

class CarBlockDesp;
class GameManager;

class PlayInput {
public:
    explicit PlayInput(GameManager& gm) : gm_(gm) {}

    // How far back the release speed looks: a finger or a mouse lifts a
    // frame or more after its last move, so the release frame's own step
    // is mostly nothing.
    static constexpr double kReleaseWindow = 0.1;

    // The car being dragged; none between drags.
    CarBlockDesp* selectedCar = nullptr;
    Float2 lastFrameTouch;  // board-local pointer of the last frame
    Float2 delta;  // the pointer's last step

    // The pointer's way over the last kReleaseWindow seconds of the drag
    // (all of it when the drag is younger), and the time it took: up to its
    // last move, so frames that came between the last move and the lift (a
    // slow browser's are long) do not water the speed down. A pointer that
    // rested longer than the window before the lift has no way left.
    struct Motion {
        Float2 way;
        float seconds = 0;
    };
    Motion recentMotion() const;

    bool touchDown() const { return selectedCar != nullptr; }

    void checkInput();
    // The drag ends (a level going, the board locked).
    void cancel();
    // A press on a car of the board: the drag starts, or the drive-out when
    // it is the target car and its way is free (the keyboard's Enter too);
    // while a bomb is armed, the bomb's pick instead.
    void pressCar(CarBlockDesp* car);

private:
    bool ifClickedUIButton() const;
    void vibrate();
    void touchDownAt(Float2 screen);
    void OntouchUpLogic(CarBlockDesp* car);
    void settleRelease(CarBlockDesp& car, Motion motion);
    void RecordMove(CarBlockDesp& car);

    // Board-local pointer points of the drag with their events' times, oldest
    // first: the newest at or before the window's start, then those after.
    struct Sample {
        double time;
        Float2 at;
    };
    void track(double time, Float2 at);

    GameManager& gm_;
    std::deque<Sample> path_;
    // The touched car and how far its release moved it: one move when let go.
    Move run_;
};
